// Figures of the web page in Debian's Chromium against a real tessaro-server on loopback, at
// a phone's size (1080x1920 device pixels: 360x640 at 3x, touch):
//   - bytes transferred (compressed, as the server sent them) from navigation to the first
//     playable level: consent, language, sign-up, level 1 with its crest on screen;
//   - time from navigation to the game's first frame on the canvas;
//   - the level frame's cost while the boxes shake after a wrong answer (time inside the
//     game's frame, per frame that ran), against a 60 fps frame.
// A benchmark, not a test: it prints figures and fails only when the page does not play.
// Beside them, the desktop game's level frame at the same size from its own benchmark, when
// TESSARO_GAME_BENCH names a built game_bench (bench/game).
//   node bench/web/web_bench.mjs [RUNS]      (after scripts/web --build-only)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  game, launch, openPage, signUp, startServer, stopServer, until,
} from '../../tests/web/page_driver.mjs';

const runs = Number(process.argv[2] || 3);
const device = { width: 360, height: 640, scale: 3 };
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function once(browser) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-bench-'));
  const server = await startServer(dir);
  try {
    const context = await browser.newContext({
      viewport: { width: device.width, height: device.height }, deviceScaleFactor: device.scale,
      isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(server.url + '/');
    await page.waitForFunction(() => window.tessaroFirstFrame, null, { timeout: 60_000 });
    const firstFrame = await page.evaluate(() => window.tessaroFirstFrame);
    const g = game(page);
    await signUp(page, g, dir);
    await g.tap('levels_button');
    await g.inScene('Levels');
    await g.tap('level_1');
    await g.inScene('Level');
    await g.shown('sol1');
    const firstLevelBytes = bytes;

    // A complete wrong answer shakes the boxes; the frames of the shake are counted.
    await page.evaluate(() => _tessaro_probe_frames());
    for (const letter of 'aaaaaaaa') await g.tap(letter);
    await page.waitForTimeout(1000);  // the shake lasts about half a second
    const frames = await page.evaluate(() => JSON.parse(UTF8ToString(_tessaro_probe_frames())));
    await context.close();
    return { bytes: firstLevelBytes, firstFrame, frameMs: frames.sum_ms / Math.max(1, frames.frames),
             maxMs: frames.max_ms, frames: frames.frames };
  } finally {
    await stopServer(server);
  }
}

const browser = await launch();
const results = [];
try {
  for (let i = 0; i < runs; ++i) results.push(await once(browser));
} finally {
  await browser.close();
}
const mb = median(results.map((r) => r.bytes)) / 1e6;
const ff = median(results.map((r) => r.firstFrame));
const fm = median(results.map((r) => r.frameMs));
const fx = median(results.map((r) => r.maxMs));
console.log(`web page, ${device.width * device.scale}x${device.height * device.scale} device pixels, median of ${runs}:`);
console.log(`  first visit to a playable level: ${mb.toFixed(2)} MB transferred (goal <= 8 MB)`);
console.log(`  navigation to first frame:       ${ff.toFixed(0)} ms (loopback)`);
console.log(`  level frame while shaking:       ${fm.toFixed(2)} ms mean, ${fx.toFixed(2)} ms max ` +
            `= ${(100 * fm / (1000 / 60)).toFixed(1)} % of a 60 fps frame (goal <= 25 %)`);

const desktop = process.env.TESSARO_GAME_BENCH;
if (desktop && fs.existsSync(desktop)) {
  const out = execFileSync(desktop, ['--benchmark_filter=LevelFrameSoftware1080x1920'], {
    env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'pipe', 'ignore'],
  }).toString();
  const line = out.split('\n').find((l) => l.startsWith('BM_LevelFrameSoftware1080x1920'));
  const ms = line ? Number(line.trim().split(/\s+/)[1]) : NaN;
  console.log(`desktop (${desktop}), software renderer, 1080x1920:`);
  console.log(`  level frame while shaking:       ${ms.toFixed(2)} ms ` +
              `= ${(100 * ms / (1000 / 60)).toFixed(1)} % of a 60 fps frame`);
}
