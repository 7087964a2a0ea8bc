// Screenshots of the web page from the real browser (Debian's Chromium) at two phones'
// sizes in device pixels: 390x844 (1x) and 1080x1920 (360x640 at 3x). Three screens each: the
// consent, a level, and the team screen of a club with a non-Latin name (level 26,
// Olympiacos). Run by hand after scripts/web --build-only:
//   node tests/web/screenshots.mjs [OUT_DIR]     (default docs/screenshots)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  closeToLevels, game, launch, openPage, signUp, solve, startServer, stopServer, until,
} from './page_driver.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const out = path.resolve(process.argv[2] || path.join(here, '..', '..', 'docs', 'screenshots'));
const devices = [
  { name: '390x844', width: 390, height: 844, scale: 1 },
  { name: '1080x1920', width: 360, height: 640, scale: 3 },
];

// Once the fade of a scene change is over.
const settled = (g) => until('the fade over', async () => {
  const fade = await g.object('scene_transition');
  return !fade || !fade.visible;
});

const browser = await launch();
try {
  for (const device of devices) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-shots-'));
    const server = await startServer(dir);
    try {
      const { context, page } = await openPage(browser, server.url + '/', [], device);
      const g = game(page);
      await g.shown('policy_accept_en');
      await settled(g);
      await page.screenshot({ path: path.join(out, `web_${device.name}_consent.png`) });
      await signUp(page, g, dir);
      await g.tap('levels_button');
      await g.inScene('Levels');
      await g.tap('level_1');
      await g.inScene('Level');
      await g.shown('sol1');
      await settled(g);
      await g.tap('j');
      await g.tap('u');
      await page.screenshot({ path: path.join(out, `web_${device.name}_level.png`) });
      await solve(g, 'ventus');
      await closeToLevels(g);
      // Level 26 is the second button of the second page of 24.
      const secondPage = async () => {
        await settled(g);
        if (!(await g.text('page_number')).startsWith('2 /')) await g.tap('right_button');
        await until('page 2', async () => (await g.text('page_number')).startsWith('2 /'));
      };
      await secondPage();
      await g.tap('level_2');
      await g.inScene('Level');
      await solve(g, 'olympiacos');
      await closeToLevels(g);
      await secondPage();
      await g.tap('level_2');
      await g.inScene('LevelCompleted');
      await settled(g);
      await page.waitForTimeout(500);  // the flag and crest are in; let the last frame land
      await page.screenshot({ path: path.join(out, `web_${device.name}_team.png`) });
      await context.close();
    } finally {
      await stopServer(server);
    }
  }
} finally {
  await browser.close();
}
