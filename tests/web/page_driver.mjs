// What the browser test and the screenshots share: a real tessaro-server on loopback serving
// the built page, Debian's Chromium through playwright-core, and a driver that finds the
// game's objects through the page's probe (app/web/probe.cpp) and taps them with the
// touchscreen at their place on the page, so every tap goes through the game's hit-testing.
// Waits are on what the game shows, never on the clock.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
export const { chromium } = require('playwright-core');

const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
export const site = process.env.TESSARO_WEB_SITE || path.join(root, 'build-web', 'site');
const serverExe = process.env.TESSARO_SERVER || path.join(root, 'build-web', 'host', 'app', 'tessaro-server');
const crests = process.env.TESSARO_CRESTS || path.join(root, 'build-web', 'host', 'generated', 'crests');
export const WAIT = 60_000;  // the longest any one thing the game shows may take on a busy machine

export function chromiumPath() {
  if (process.env.TESSARO_CHROMIUM) return process.env.TESSARO_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
    .toString().trim();
}

// A tessaro-server on a free loopback port, serving the page; resolves once it listens.
export function startServer(dir) {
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

export function stopServer(server) {
  return new Promise((resolve) => {
    if (server.child.exitCode !== null) return resolve();
    server.child.removeAllListeners('exit');
    server.child.on('exit', () => resolve());
    server.child.kill('SIGTERM');
  });
}

// The newest validation code in the outbox.
export function latestCode(dir) {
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

export async function until(what, fn) {
  const end = Date.now() + WAIT;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

export function game(page) {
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

export async function openPage(browser, url, errors, device = { width: 390, height: 844, scale: 3 }) {
  const context = await browser.newContext({
    viewport: { width: device.width, height: device.height }, deviceScaleFactor: device.scale,
    isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.tessaroFirstFrame, null, { timeout: WAIT });
  return { context, page };
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
  });
}

// First start on a phone: consent, English, sign-up by e-mail with the code from the outbox,
// up to the main menu.
export async function signUp(page, g, dir, email = 'web-player@example.org') {
  await g.inScene('LoadingData');
  await g.tap('policy_accept_en');
  await g.tap('allow_en');
  await g.tap('en');
  await g.shown('email_input');
  await page.tap('#email');
  await page.fill('#email', email);
  await until('the typed address in the game', async () => (await g.text('email_input/Text')) === email);
  await g.tap('email_button');
  const code = await until('a validation code in the outbox', () => latestCode(dir));
  await page.tap('#email');
  await page.fill('#email', code);
  await until('the code in the game', async () => (await g.text('email_input/Text')) === code);
  await g.tap('email_button');
  await g.inScene('MainMenu');
}

// Solves the open level shown by tapping the letters of `answer`, then closes the panel
// (and the interstitial that may come over it) back to Levels.
export async function solve(g, answer) {
  await g.shown('sol1');
  for (const letter of answer) await g.tap(letter);
  await g.shown('message_completed');
}

export async function closeToLevels(g) {
  await until('back in Levels', async () => {
    if ((await g.scene()) === 'Levels') return true;
    if (!(await g.tapIfShown('ads_interstitial_close'))) await g.tapIfShown('close_level');
    await new Promise((r) => setTimeout(r, 300));
    return false;
  });
}
