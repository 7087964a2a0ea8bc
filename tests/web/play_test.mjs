// The web page in a real browser: Debian's Chromium, driven by playwright-core, at a phone's
// size with touch, against a real tessaro-server on loopback serving the built page.
//
//   node --test tests/web/play_test.mjs
// Needs the page (scripts/web --build-only) and the server (build-web/host); TESSARO_WEB_SITE,
// TESSARO_SERVER and TESSARO_CHROMIUM name others. A player taps through consent, language and
// the e-mail sign-up (the code read from the server's outbox), solves level 1 by tapping its
// letters, reloads the page and finds the level solved and the coins kept. Any console error
// fails it. With the server gone, the page shows the game's own error and its Try again.
//
// Objects are found through the page's probe (app/web/probe.cpp) and tapped with the
// touchscreen at their place on the page, so every tap goes through the game's hit-testing.
// Waits are on what the game shows, never on the clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const { chromium } = require('playwright-core');

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const site = process.env.TESSARO_WEB_SITE || path.join(root, 'build-web', 'site');
const serverExe = process.env.TESSARO_SERVER || path.join(root, 'build-web', 'host', 'app', 'tessaro-server');
const crests = process.env.TESSARO_CRESTS || path.join(root, 'build-web', 'host', 'generated', 'crests');
const WAIT = 60_000;  // the longest any one thing the game shows may take on a busy machine

function chromiumPath() {
  if (process.env.TESSARO_CHROMIUM) return process.env.TESSARO_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

// A tessaro-server on a free loopback port, serving the page; resolves once it listens.
function startServer(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn(serverExe, [
      '--listen', '127.0.0.1:0', '--db', path.join(dir, 'server.db'), '--crest-dir', crests,
      '--outbox', path.join(dir, 'outbox'), '--web', site,
    ], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const seen = (chunk) => {
      out += chunk;
      const m = out.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
      if (m) resolve({ child, url: m[1] });
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', seen);
    child.on('exit', (code) => reject(new Error(`tessaro-server exited (${code}): ${out}`)));
  });
}

function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve();
    server.child.removeAllListeners('exit');
    server.child.on('exit', () => resolve());
    server.child.kill('SIGTERM');
  });
}

// The newest validation code in the outbox.
function latestCode(dir) {
  const box = path.join(dir, 'outbox');
  if (!fs.existsSync(box)) return null;
  const files = fs.readdirSync(box).map((f) => path.join(box, f))
    .sort((a, b) => fs.statSync(a).mtimeMs - fs.statSync(b).mtimeMs);
  for (const f of files.reverse()) {
    const m = fs.readFileSync(f, 'utf8').match(/\b(\d{6})\b/);
    if (m) return m[1];
  }
  return null;
}

async function until(what, fn) {
  const end = Date.now() + WAIT;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

function game(page) {
  const scene = () => page.evaluate(() => UTF8ToString(_tessaro_probe_scene()));
  const object = (name) => page.evaluate((n) => {
    const p = stringToNewUTF8(n);
    const answer = JSON.parse(UTF8ToString(_tessaro_probe_object(p)));
    _free(p);
    return answer;
  }, name);
  const visible = async (name) => {
    const o = await object(name);
    return o && o.visible && o.w > 0 ? o : null;
  };
  return {
    scene,
    object,
    inScene: (name) => until(`scene ${name}`, async () => (await scene()) === name),
    shown: (name) => until(`${name} shown`, () => visible(name)),
    text: async (name) => (await object(name))?.text,
    // Taps the object when it is shown now; false when it is not.
    tapIfShown: async (name) => {
      const o = await visible(name);
      if (o) await page.touchscreen.tap(o.x + o.w / 2, o.y + o.h / 2);
      return !!o;
    },
    // Taps the middle of the object once it is shown.
    tap: async (name) => {
      const o = await until(`${name} shown`, () => visible(name));
      await page.touchscreen.tap(o.x + o.w / 2, o.y + o.h / 2);
    },
  };
}

async function openPage(browser, url, errors) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.tessaroFirstFrame, null, { timeout: WAIT });
  return { context, page };
}

let browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no page in ${site}: scripts/web --build-only`);
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
  });
});
after(async () => { if (browser) await browser.close(); });

test('a player signs up, solves level 1 by taps, reloads and finds it solved with the coins', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-web-'));
  const server = await startServer(dir);
  const errors = [];
  try {
    const { context, page } = await openPage(browser, server.url + '/', errors);
    const g = game(page);
    // The page fills the phone's screen and does not scroll.
    const fit = await page.evaluate(() => ({
      w: document.documentElement.scrollWidth, h: document.documentElement.scrollHeight,
      canvas: document.getElementById('canvas').width,
    }));
    assert.deepEqual([fit.w, fit.h, fit.canvas], [390, 844, 390 * 3]);

    await g.inScene('LoadingData');
    await g.tap('policy_accept_en');
    await g.tap('allow_en');
    await g.tap('en');
    // Sign-up by e-mail: the phone's keyboard types into the page's real input.
    await g.shown('email_input');
    await page.tap('#email');
    await page.fill('#email', 'web-player@example.org');
    await until('the typed address in the game', async () =>
      (await g.text('email_input/Text')) === 'web-player@example.org');
    await g.tap('email_button');
    const code = await until('a validation code in the outbox', () => latestCode(dir));
    await page.tap('#email');
    await page.fill('#email', code);
    await until('the code in the game', async () => (await g.text('email_input/Text')) === code);
    await g.tap('email_button');
    await g.inScene('MainMenu');
    const coinsBefore = Number(await g.text('user_coins/text'));

    await g.tap('levels_button');
    await g.inScene('Levels');
    await g.tap('level_1');
    await g.inScene('Level');
    await g.shown('sol1');
    for (const letter of 'juventus') await g.tap(letter);
    await g.shown('message_completed');
    await until('the coins paid', async () => Number(await g.text('total_coins')) === coinsBefore + 50);
    // Closing waits for the save's answer: back in Levels, the server has the record.
    // The interstitial that the completion may ask for comes over the panel: closed first.
    await until('back in Levels', async () => {
      if ((await g.scene()) === 'Levels') return true;
      if (!(await g.tapIfShown('ads_interstitial_close'))) await g.tapIfShown('close_level');
      await new Promise((r) => setTimeout(r, 300));
      return false;
    });

    await page.reload();
    await page.waitForFunction(() => window.tessaroFirstFrame, null, { timeout: WAIT });
    await g.inScene('MainMenu');
    assert.equal(Number(await g.text('user_coins/text')), coinsBefore + 50);
    await g.tap('levels_button');
    await g.inScene('Levels');
    await g.tap('level_1');
    await g.inScene('LevelCompleted');  // a solved level opens its team screen
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    await stopServer(server);
  }
});

test('with the server gone the page shows the game\'s own error with Try again', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-web-'));
  const server = await startServer(dir);
  const errors = [];
  const { context, page } = await openPage(browser, server.url + '/', errors);
  await stopServer(server);
  const g = game(page);
  await g.tap('policy_accept_en');
  await g.tap('allow_en');
  await g.tap('en');
  await g.shown('retry_button');
  assert.notEqual(await g.text('text_message'), '');
  assert.equal(await g.scene(), 'LoadingData');
  await context.close();
  // Only the refused connections themselves, nothing of the page.
  assert.deepEqual(errors.filter((e) => !/ERR_CONNECTION_REFUSED|Failed to fetch|Failed to load resource/.test(e)), []);
});
