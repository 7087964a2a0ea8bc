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
// The page driver (page_driver.mjs) taps through the game's own hit-testing and waits on what
// the game shows, never on the clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {
  WAIT, closeToLevels, game, launch, openPage, signUp, site, solve, startServer, stopServer, until,
} from './page_driver.mjs';

let browser;
before(async () => {
  assert.ok(fs.existsSync(path.join(site, 'index.html')), `no page in ${site}: scripts/web --build-only`);
  browser = await launch();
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

    // A screen left alone draws nothing: the loop wakes on animation frames but presents
    // no frame until something changes.
    await g.shown('policy_accept_en');
    await until('the fade over', async () => !(await g.object('scene_transition'))?.visible);
    await page.evaluate(() => _tessaro_probe_frames());
    await new Promise((r) => setTimeout(r, 1000));
    const idle = await page.evaluate(() => JSON.parse(UTF8ToString(_tessaro_probe_frames())));
    assert.equal(idle.presented, 0, JSON.stringify(idle));

    await signUp(page, g, dir);
    const coinsBefore = Number(await g.text('user_coins/text'));

    await g.tap('levels_button');
    await g.inScene('Levels');
    await g.tap('level_1');
    await g.inScene('Level');
    await solve(g, 'juventus');
    await until('the coins paid', async () => Number(await g.text('total_coins')) === coinsBefore + 50);
    // Closing waits for the save's answer: back in Levels, the server has the record.
    await closeToLevels(g);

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

test('storage the browser refuses gives one message and the game plays from memory', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-web-'));
  const server = await startServer(dir);
  const errors = [];
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    // A private window whose IndexedDB refuses every request.
    await context.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('refused', 'SecurityError'); } });
    });
    const page = await context.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(server.url + '/');
    await page.waitForFunction(() => window.tessaroFirstFrame, null, { timeout: WAIT });
    const note = await page.evaluate(() => {
      const n = document.getElementById('note');
      return n.style.display === 'block' ? n.textContent : '';
    });
    assert.match(note, /does not let the game keep its files/);
    const g = game(page);
    await signUp(page, g, dir);  // plays on from memory
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    await stopServer(server);
  }
});

test('a rotation lays the page out anew at the pixel ratio, with no scroll', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-web-'));
  const server = await startServer(dir);
  try {
    const { context, page } = await openPage(browser, server.url + '/', []);
    const g = game(page);
    const before = await g.shown('policy_accept_en');
    await page.setViewportSize({ width: 844, height: 390 });
    await until('the canvas at the new size', () => page.evaluate(() =>
      document.getElementById('canvas').width === 844 * 3 &&
      document.getElementById('canvas').height === 390 * 3));
    const after = await until('the button laid out anew', async () => {
      const o = await g.object('policy_accept_en');
      return o && o.y !== before.y ? o : null;
    });
    assert.ok(after.y + after.h <= 390, 'the button is inside the landscape page');
    const scroll = await page.evaluate(() => [document.documentElement.scrollWidth,
                                              document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [844, 390]);
    await context.close();
  } finally {
    await stopServer(server);
  }
});

test('Thai and Arabic team names break into lines between their words', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaro-web-'));
  const server = await startServer(dir);
  const errors = [];
  try {
    const { context, page } = await openPage(browser, server.url + '/', errors);
    const g = game(page);
    await g.shown('policy_accept_en');
    const wrap = (text, width) => page.evaluate(([t, w]) =>
      JSON.parse(Module.ccall('tessaro_probe_wrap', 'string', ['string', 'number'], [t, w])),
    [text, width]);
    // Thai has no spaces between words: only ICU's rules with its Thai dictionary, loaded from
    // the page's data files, find where a line may end. Without them the first 20-character
    // run would be cut inside a word.
    const thai = 'สโมสรฟุตบอลบุรีรัมย์ ยูไนเต็ด';
    const lines = await wrap(thai, 12);
    assert.ok(lines.length >= 3, JSON.stringify(lines));
    for (const line of lines) {
      assert.equal(line.split, false, JSON.stringify(lines));
      assert.ok([...line.text].length <= 12, JSON.stringify(lines));
    }
    assert.equal(lines.map((l) => l.text).join('').replace(/ /g, ''), thai.replace(/ /g, ''));
    assert.deepEqual(await wrap('نادي الزمالك', 8),
      [{ text: 'نادي', split: false }, { text: 'الزمالك', split: false }]);
    await context.close();
    assert.deepEqual(errors, []);
  } finally {
    await stopServer(server);
  }
});
