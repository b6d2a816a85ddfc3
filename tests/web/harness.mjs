// What the browser tests and the figures share: the built site served on
// 127.0.0.1 by a server started here, and Debian's chromium (headless) driven
// by playwright-core, each with a fresh profile.
import { spawn } from 'node:child_process';
import { existsSync, accessSync, constants } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createServer } from 'node:net';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const site = process.env.TARVIC_SITE || join(root, 'build', 'web', 'site');

// The browser: $TARVIC_CHROMIUM, else chromium on PATH.
export function findChromium() {
  const candidates = [process.env.TARVIC_CHROMIUM];
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome'])
      candidates.push(join(dir, name));
  }
  for (const candidate of candidates) {
    if (!candidate) continue;
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // next one
    }
  }
  throw new Error('no chromium found: install Debian\'s chromium or set TARVIC_CHROMIUM');
}

function freePort() {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once('error', fail);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
}

// Debian's python3 serves the site, as `scripts/web` does. The port found free
// may be taken before the server binds it: a server that stops at once is
// started again on another one.
export async function startServer() {
  if (!existsSync(join(site, 'index.html')))
    throw new Error(`no site at ${site}: build it with scripts/web build`);
  for (let attempt = 1; ; attempt++) {
    const port = await freePort();
    const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1',
                                     '--directory', site], { stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    server.stderr.on('data', (chunk) => { log += chunk; });
    const url = `http://127.0.0.1:${port}/`;
    const stopped = () => server.exitCode !== null || server.signalCode !== null;
    let ready = false;
    // A loaded two-core machine may take seconds to start python.
    for (let waited = 0; waited < 30000 && !ready && !stopped(); waited += 50) {
      try {
        ready = (await fetch(url)).ok;
      } catch {
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    if (!ready) {
      if (!stopped()) server.kill('SIGKILL');
      if (attempt < 3) continue;
      throw new Error(`the site's server did not answer on ${url}: ${log}`);
    }
    return {
      url,
      stop: () => new Promise((done) => {
        if (stopped()) return done();
        server.once('exit', done);
        server.kill('SIGTERM');
      }),
    };
  }
}

// Each context has its own storage (IndexedDB, offline copy), as a fresh
// browser profile would; the browser itself starts on an empty profile too.
export function browserArguments() {
  const args = ['--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: findChromium(), headless: true,
                           args: browserArguments() });
}

// A phone held upright, and a desktop window.
export const PHONE = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, hasTouch: true,
                       isMobile: true };
export const DESKTOP = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// A page of the game, loaded and started: the module drew its first frame.
// The browser grants the page lasting storage unless told otherwise (a
// headless one without a grant refuses every site).
export async function openGame(context, url, { lasting = true } = {}) {
  context.setDefaultTimeout(20000);
  const page = await context.newPage();
  if (lasting) await grantLastingStorage(page, url);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await waitStarted(page);
  return { page, errors };
}

// Chromium's grant of lasting storage (playwright-core has no name for it),
// held while the session that gave it stays open: the context's life.
export async function grantLastingStorage(page, url) {
  const session = await page.context().newCDPSession(page);
  const { targetInfo } = await session.send('Target.getTargetInfo');
  await session.detach();
  const browser = await page.context().browser().newBrowserCDPSession();
  await browser.send('Browser.grantPermissions', {
    permissions: ['durableStorage'], origin: new URL(url).origin,
    browserContextId: targetInfo.browserContextId,
  });
}

export async function waitStarted(page) {
  await page.waitForFunction(() => window.tarvicPage && window.tarvicPage.started &&
                                    window.tarvicPage.draws > 0, null, { timeout: 20000 });
}

export function screen(page) {
  return page.evaluate(() => window.tarvic.call('screen'));
}

// Where an element is on the page, in CSS pixels, or null.
export async function elementBox(page, name) {
  return page.evaluate((path) => {
    const text = window.tarvic.call('rect', path);
    if (!text) return null;
    const [x, y, w, h] = text.split(' ').map(Number);
    const box = document.getElementById('screen').getBoundingClientRect();
    const scale = box.width / document.getElementById('screen').width;
    return { x: box.left + x * scale, y: box.top + y * scale, width: w * scale, height: h * scale };
  }, name);
}
