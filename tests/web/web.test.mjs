// The game in a real browser: Debian's chromium, headless, against the built
// site served on 127.0.0.1 by a server these tests start. Run by
// `scripts/web test` (and so by CI).
import { test as nodeTest, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, launchBrowser, openGame, waitStarted, screen, elementBox, PHONE, DESKTOP,
         root } from './harness.mjs';

let server;
let browser;

// No test waits forever: a hang fails it.
function test(name, body) {
  return nodeTest(name, { timeout: 90000 }, body);
}

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// Waits for the page to run that many animation frames.
function frames(page, count = 3) {
  return page.evaluate((n) => new Promise((done) => {
    const next = () => (--n <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), count);
}

// A tap where a person would put a finger (or click a mouse): the middle of
// the element as the canvas shows it.
async function tap(page, name, { touch = false } = {}) {
  const box = await elementBox(page, name);
  assert.ok(box, `${name} is on screen`);
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  if (touch) await page.touchscreen.tap(x, y);
  else await page.mouse.click(x, y);
  await frames(page);
}

// The texts the page draws, as its mirror for screen readers has them: the
// terminal's text that `screen` reads leaves out what changes nothing there.
async function drawn(page) {
  await frames(page);
  return page.evaluate(() => window.tarvicPage.mirrorState.text ?? '');
}

// The canvas's colour at a CSS point, as drawn.
function pixel(page, x, y) {
  return page.evaluate(([cx, cy]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const scale = canvas.width / box.width;
    const data = canvas.getContext('2d').getImageData(Math.floor((cx - box.left) * scale),
                                                      Math.floor((cy - box.top) * scale), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, [x, y]);
}

const GUIDE = ['Seek Knowledge', 'Raise Buildings', 'Send Out the Tribe', 'Feed Your People'];

async function throughTheGuide(page, touch) {
  for (const title of GUIDE) {
    assert.match(await screen(page), new RegExp(title));
    await tap(page, 'NextButton', { touch });
  }
  const after = await screen(page);
  for (const title of GUIDE) assert.doesNotMatch(after, new RegExp(title));
  assert.match(after, /\[\d+\] TECHNOLOGIES/);
}

// The research bar's progress as the text view shows it ("[###-------] 4/10").
function researchPoints(text) {
  const found = /Gathering \[[#-]+\] (\d+)\/10/.exec(text);
  if (found) return Number(found[1]);
  return /Gathering .*\(done\)/.test(text) ? 10 : null;
}

// Resolves once the game has saved `count` times since `since` (page time,
// ms): the save file's time moved on that often.
function savesSince(page, since, count) {
  return page.evaluate(([from, wanted]) => new Promise((done) => {
    const seen = new Set();
    const look = setInterval(() => {
      try {
        const at = Module.FS.stat('/data/game_model.dat').mtime.getTime();
        if (at >= from) seen.add(at);
      } catch (error) {
        // not written yet
      }
      if (seen.size >= wanted) {
        clearInterval(look);
        done();
      }
    }, 50);
  }), [since, count]);
}

async function readFile(page, path) {
  return page.evaluate((p) => {
    try {
      return new TextDecoder().decode(Module.FS.readFile(p));
    } catch (error) {
      return null;
    }
  }, path);
}

// The settings' import, through the file picker, confirmed: the download of
// the game it replaced, once the imported game plays.
async function importThroughThePicker(page, file) {
  await tap(page, 'SettingsButton', { touch: true });
  const chooser = page.waitForEvent('filechooser');
  await tap(page, 'ImportButton', { touch: true });
  await (await chooser).setFiles(file);
  await page.waitForFunction(() => /PLAY THE IMPORTED GAME/.test(window.tarvic.call('screen')),
                             null, { timeout: 10000 });
  const replaced = page.waitForEvent('download');
  await tap(page, 'ConfirmButton', { touch: true });
  const kept = await replaced;
  await frames(page, 5);
  return kept;
}

// The pop-ups an import leaves (its notice, the away report), closed.
async function closeAll(page) {
  for (let i = 0; i < 3 && /CLOSE/.test(await screen(page)); i++)
    await tap(page, 'CloseButton', { touch: true });
}

test('at a phone size the page draws the guide, and touches go through it', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url);
    // Drawn sharp: the canvas has the screen's pixels, not the page's.
    const size = await page.evaluate(() => [document.getElementById('screen').width,
                                            document.getElementById('screen').height]);
    assert.deepEqual(size, [720, 1280]);
    const box = await elementBox(page, 'NextButton');
    assert.ok(box.width > 100 && box.width < 360, 'the guide\'s button fits the phone');
    // Its orange, where the layout put it (the window's colours).
    const [r, g, b] = await pixel(page, box.x + 4, box.y + box.height / 2);
    assert.ok(r > 140 && r > g + 60 && g > b, `the button is drawn orange (${r}, ${g}, ${b})`);
    await page.screenshot({ path: await screenshotPath('phone-guide.png') });
    await throughTheGuide(page, true);
    await page.screenshot({ path: await screenshotPath('phone-main.png') });
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('at a desktop size the screen is letterboxed, and clicks and keys work as in the window',
     async () => {
  const context = await browser.newContext(DESKTOP);
  try {
    const { page, errors } = await openGame(context, server.url);
    // Bars at the sides, in the letterbox colour; the screen between them.
    assert.deepEqual(await pixel(page, 5, 400), [0x1B, 0x12, 0x0A]);
    const button = await elementBox(page, 'NextButton');
    assert.ok(button.x > 400 && button.x + button.width < 880, 'the screen is in the middle');
    await throughTheGuide(page, false);
    // The window's keys: T opens the technologies, Escape closes them.
    await page.keyboard.press('t');
    await frames(page);
    assert.match(await screen(page), /RESEARCH/);
    await page.keyboard.press('Escape');
    await frames(page);
    assert.doesNotMatch(await screen(page), /RESEARCH/);
    // Tab walks the focus in the order of the text view's numbers; Enter taps it.
    const number = Number(/\[(\d+)\] TECHNOLOGIES/.exec(await screen(page))[1]);
    for (let i = 0; i < number; i++) await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await frames(page);
    assert.match(await screen(page), /RESEARCH/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// A pad the page's Gamepad API hands over, scripted: the standard mapping's
// buttons and sticks, changed by the test between animation frames.
function scriptPad() {
  window.testPad = {
    index: 0, id: 'Test pad', connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null];
}

async function padButton(page, place, down) {
  await page.evaluate(([at, pressed]) => {
    window.testPad.buttons[at] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
  }, [place, down]);
  await frames(page);
}

async function padPress(page, place) {
  await padButton(page, place, true);
  await padButton(page, place, false);
}

test('a gamepad plays the page by the window\'s rule: it opens, closes, moves, taps and starts',
     async () => {
  const context = await browser.newContext(DESKTOP);
  try {
    const page = await context.newPage();
    await page.addInitScript(scriptPad);
    const { errors } = await (async () => {
      const seen = [];
      page.on('pageerror', (error) => seen.push(String(error)));
      await page.goto(server.url);
      await waitStarted(page);
      return { errors: seen };
    })();
    await throughTheGuide(page, false);
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    // Start opens the settings; B closes them as Escape does.
    await padPress(page, 9);
    assert.match(await screen(page), /EXPORT THE GAME/);
    await padPress(page, 1);
    assert.doesNotMatch(await screen(page), /EXPORT THE GAME/);
    // On the technologies, the D-pad brings the focus in (the close button) and
    // moves it down to a tab; A taps it.
    await page.keyboard.press('t');
    await frames(page);
    await padPress(page, 13);
    await padPress(page, 13);
    await padPress(page, 0);
    assert.match(await screen(page), /\* ENGINEERING/);
    // The left shoulder goes to the tab before.
    await padPress(page, 4);
    assert.match(await screen(page), /\* SOCIAL/);
    await padPress(page, 4);
    // X starts the research of the card shown.
    assert.match(await screen(page), /RESEARCH/);
    await padPress(page, 2);
    assert.match(await screen(page), /Gathering \[[#-]+\]/);
    // Pulled out while A is held: nothing is tapped, and the page plays on.
    await padButton(page, 0, true);
    await page.evaluate(() => {
      window.testPad.connected = false;
      window.dispatchEvent(new Event('gamepaddisconnected'));
    });
    await frames(page);
    assert.match(await screen(page), /TECHNOLOGIES/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a research moves on the canvas and in the text, and a reload keeps it', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url);
    await throughTheGuide(page, true);
    await tap(page, 'TechnologiesButton', { touch: true });
    const started = await page.evaluate(() => Date.now());
    await tap(page, 'ResearchButton', { touch: true });
    await page.waitForTimeout(1500);
    const first = researchPoints(await screen(page));
    assert.ok(first !== null && first < 10, 'the research is under way');
    const bar = await elementBox(page, 'Progressbar');
    assert.ok(bar, 'its bar is shown');
    const before = await page.screenshot({ clip: bar });
    await page.waitForTimeout(2500);
    const later = researchPoints(await screen(page));
    assert.ok(later > first, `the text moves (${first} then ${later})`);
    const after = await page.screenshot({ clip: bar });
    assert.notDeepEqual(after, before, 'the bar on the canvas moves');
    await page.screenshot({ path: await screenshotPath('phone-research.png') });

    // Into the browser's storage, then a new load of the page. (The game
    // saves every five seconds.)
    await savesSince(page, started, 1);
    assert.equal(await page.evaluate(() => window.tarvicPage.flush()), true);
    await page.reload();
    await waitStarted(page);
    await tap(page, 'TechnologiesButton', { touch: true });
    const again = researchPoints(await screen(page));
    assert.ok(again !== null && again >= later, `the research goes on (${later} then ${again})`);
    assert.doesNotMatch(await screen(page), /Seek Knowledge/, 'no guide the second time');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

// The browser's prefers-reduced-motion is the first start's choice; the
// player's choices in the settings (motion, text size) take at once and are
// what the next load keeps, whatever the browser wishes.
test('a first start takes the browser\'s wish for less motion; the settings\' choices are kept',
     async () => {
  for (const [motion, shown] of [['no-preference', 'off'], ['reduce', 'on']]) {
    const context = await browser.newContext({ ...PHONE, reducedMotion: motion });
    try {
      const { page, errors } = await openGame(context, server.url);
      await throughTheGuide(page, true);
      await tap(page, 'SettingsButton', { touch: true });
      assert.match(await drawn(page), new RegExp(`Reduce motion: ${shown}`), motion);
      if (motion === 'reduce') {
        const before = await page.screenshot();
        await tap(page, 'MotionButton', { touch: true });
        await tap(page, 'TextSizeButton', { touch: true });
        const chosen = await drawn(page);
        assert.match(chosen, /Reduce motion: off/);
        assert.match(chosen, /Text size: larger/);
        assert.notDeepEqual(await page.screenshot(), before, 'the larger text is drawn at once');
        assert.equal(await page.evaluate(() => window.tarvicPage.flush()), true);
        await page.reload();
        await waitStarted(page);
        await tap(page, 'SettingsButton', { touch: true });
        const kept = await drawn(page);
        assert.match(kept, /Reduce motion: off/);
        assert.match(kept, /Text size: larger/);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

// A game under way, past its first save in the page: the research's points
// as that save holds them (at least).
async function researchPastASave(page) {
  await throughTheGuide(page, true);
  await tap(page, 'TechnologiesButton', { touch: true });
  const started = await page.evaluate(() => Date.now());
  await tap(page, 'ResearchButton', { touch: true });
  await savesSince(page, started, 1);
  const points = researchPoints(await screen(page));
  assert.ok(points !== null && points >= 4, `the research is under way (${points})`);
  // The page's own write of it, a few milliseconds, on its way by itself.
  await page.waitForFunction(() => !window.tarvicPage.storage.writing);
  return points;
}

// Its own writes through to the browser's storage, and nothing else: no
// flush by hand, no scan (the planted fault "the page never writes its
// storage" fails both).
test('a reload with no flush by hand keeps the game of the last save', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url);
    const saved = await researchPastASave(page);
    await page.reload();
    await waitStarted(page);
    assert.doesNotMatch(await screen(page), /Seek Knowledge/, 'no guide the second time');
    await tap(page, 'TechnologiesButton', { touch: true });
    const again = researchPoints(await screen(page));
    assert.ok(again !== null && again >= saved, `the research goes on (${saved} then ${again})`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a closed page, opened again, goes on with the game', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const first = await openGame(context, server.url);
    const saved = await researchPastASave(first.page);
    await first.page.close();
    const { page, errors } = await openGame(context, server.url);
    assert.doesNotMatch(await screen(page), /Seek Knowledge/, 'no guide the second time');
    await tap(page, 'TechnologiesButton', { touch: true });
    const again = researchPoints(await screen(page));
    assert.ok(again !== null && again >= saved, `the research goes on (${saved} then ${again})`);
    assert.deepEqual([...first.errors, ...errors], []);
  } finally {
    await context.close();
  }
});

test('a browser that grants no lasting storage is said to, until the player closes the note',
     async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url, { lasting: false });
    const note = page.locator('#message .note[data-name=lasting]');
    await note.waitFor();
    assert.match(await note.textContent(), /not granted the game lasting storage/);
    // Under the top bar: the population and the gear stay in sight.
    const bar = await elementBox(page, 'PopulationBar');
    const box = await note.boundingBox();
    assert.ok(box.y >= bar.y + bar.height - 1, `the note (y ${box.y}) is under the top bar`);
    const close = await note.locator('button.close').boundingBox();
    assert.ok(close.width >= 44 && close.height >= 44, 'its close button is thumb-sized');
    await page.mouse.click(close.x + close.width / 2, close.y + close.height / 2);
    assert.equal(await page.locator('#message').isVisible(), false);
    assert.match(await readFile(page, '/data/tarvic.log'), /page: the browser did not grant lasting storage/);
    await page.reload();
    await waitStarted(page);
    await page.waitForFunction(() => window.tarvicPage.storage.lasting === false);
    assert.equal(await page.locator('#message').isVisible(), false, 'closed for good');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a broken stored save is recovered from its backup, as on the desktop', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page } = await openGame(context, server.url);
    await throughTheGuide(page, true);
    await tap(page, 'TechnologiesButton', { touch: true });
    const started = await page.evaluate(() => Date.now());
    await tap(page, 'ResearchButton', { touch: true });
    // A save comes every five seconds and keeps the one before as the
    // backup: after two, the backup has the research too.
    await savesSince(page, started, 2);
    await page.evaluate(() => {
      Module.FS.writeFile('/data/game_model.dat', new Uint8Array([1, 2, 3, 4, 5, 6, 7, 8]));
      window.tarvicPage.storage.signature = '';
      return window.tarvicPage.flush();
    });
    await page.reload();
    await waitStarted(page);
    const log = await readFile(page, '/data/tarvic.log');
    assert.match(log, /the save file could not be used \(.*\); continuing from its backup/);
    // Told on the screen too, as on the desktop.
    assert.match(await screen(page), /last save could not be read/);
    await tap(page, 'CloseButton', { touch: true });
    await tap(page, 'TechnologiesButton', { touch: true });
    const shown = await screen(page);
    assert.notEqual(researchPoints(shown), null, `the research is still there:\n${shown}`);
  } finally {
    await context.close();
  }
});

// In the player's language, with the class of the refusal; the browser's own
// words go to the log alone.
test('a browser that refuses its storage says so, and the game plays on without it', async () => {
  const cases = [
    { locale: 'en-US', says: /refused its storage \(the game has no permission there.*nothing of it will be kept/ },
    { locale: 'de-DE', says: /Der Browser verweigert seinen Speicher \(das Spiel hat dort keine Berechtigung/ },
    { locale: 'ru-RU', says: /Браузер отказал в хранилище \(у игры нет туда доступа/ },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ ...PHONE, locale: c.locale });
    try {
      await context.addInitScript(() => {
        Object.defineProperty(window, 'indexedDB', {
          get() {
            return { open() { throw new DOMException('refused here', 'SecurityError'); } };
          },
        });
      });
      const { page } = await openGame(context, server.url);
      const message = await page.locator('#message').textContent();
      assert.match(message, c.says, c.locale);
      assert.doesNotMatch(message, /refused here/, c.locale);
      assert.equal(await page.locator('#message').isVisible(), true);
      if (c.locale !== 'en-US') continue;
      await throughTheGuide(page, true);
      assert.equal(await page.evaluate(() => window.tarvicPage.flush()), false, 'nothing stored');
      assert.match(await readFile(page, '/data/tarvic.log'),
                   /page: The browser refused its storage \(refused here/);
    } finally {
      await context.close();
    }
  }
});

test('the offline copy serves the page with the network cut', async () => {
  const context = await browser.newContext(PHONE);
  const own = await startServer();
  try {
    const { page } = await openGame(context, own.url);
    // Installable: a manifest with the game's icon, upright, on its own.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.orientation, 'portrait');
    assert.ok(manifest.icons.some((icon) => icon.sizes === '512x512'), 'a large icon');
    // Installed, with every file in its cache, and in charge of the page.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null,
                               { timeout: 20000, polling: 200 });
    await own.stop();
    // Nothing answers at that address any more.
    await assert.rejects(fetch(own.url));
    await page.reload();
    await waitStarted(page);
    assert.match(await screen(page), /Seek Knowledge/);
  } finally {
    await own.stop();
    await context.close();
  }
});

test('the stored time is the desktop\'s for the same instant, across daylight saving', async () => {
  const context = await browser.newContext({ ...PHONE, timezoneId: 'Europe/Berlin' });
  try {
    const { page } = await openGame(context, server.url);
    const instants = ['2026-03-29T00:59:59Z', '2026-03-29T01:00:00Z', '2026-07-01T12:00:00Z',
                      '2026-10-25T00:59:59Z', '2026-10-25T01:00:00Z', '2026-12-24T18:30:15Z'];
    for (const instant of instants) {
      const ms = Date.parse(instant);
      const [binary, local] = (await page.evaluate((m) => window.tarvic.call('time-at', String(m)),
                                                   ms)).split(' ');
      // The desktop reads the zone from tzdata through the C library.
      const desktop = execFileSync('date', ['-d', '@' + ms / 1000, '+%Y-%m-%dT%H:%M:%S'],
                                   { env: { ...process.env, TZ: 'Europe/Berlin' } }).toString().trim();
      assert.equal(local, desktop, instant);
      // Local values are stored as their instant, marked local.
      const ticks = 621355968000000000n + BigInt(ms) * 10000n;
      const expected = BigInt.asIntN(64, ticks | (1n << 63n));
      assert.equal(binary, expected.toString(), instant);
    }
    // What the game itself stored is an instant of this very run.
    await throughTheGuide(page, true);
    await page.waitForTimeout(5500);
    const settings = JSON.parse(await readFile(page, '/data/settings.json'));
    const stored = BigInt.asUintN(62, BigInt(settings.points_processor_last_tick));
    const at = Number((stored - 621355968000000000n) / 10000n);
    assert.ok(Math.abs(at - await page.evaluate(() => Date.now())) < 10000, 'stored now');
  } finally {
    await context.close();
  }
});

test('a game carried out as a download comes back in through the file picker', async () => {
  const context = await browser.newContext({ ...PHONE, acceptDownloads: true });
  const folder = mkdtempSync(join(tmpdir(), 'tarvic-carry-'));
  try {
    const { page, errors } = await openGame(context, server.url);
    await throughTheGuide(page, true);
    await tap(page, 'SettingsButton', { touch: true });
    // A page cannot warn while it is closed: no switch for it.
    assert.doesNotMatch(await screen(page), /WARNINGS WHILE AWAY/i);
    const download = page.waitForEvent('download');
    await tap(page, 'ExportButton', { touch: true });
    const file = join(folder, (await download).suggestedFilename());
    await (await download).saveAs(file);
    assert.match(file, /tarvic-\d{4}-\d\d-\d\d\.tarvic$/);
    assert.match(await screen(page), /carved into tarvic-.*downloads/);
    await tap(page, 'CloseButton', { touch: true });
    // The game moves on: a research the export does not hold.
    await tap(page, 'TechnologiesButton', { touch: true });
    await tap(page, 'ResearchButton', { touch: true });
    assert.notEqual(researchPoints(await screen(page)), null);
    await tap(page, 'CloseButton', { touch: true });
    // Back in, through the picker: checked, confirmed, and the game as exported.
    // The game it replaces comes out as a download at once, and stays stored.
    const kept = await importThroughThePicker(page, file);
    assert.match(kept.suggestedFilename(), /^before-import-.*\.tarvic$/);
    await kept.saveAs(join(folder, kept.suggestedFilename()));
    assert.match(await screen(page), /previous game .* offered as a download, before-import-/);
    await closeAll(page);
    await tap(page, 'TechnologiesButton', { touch: true });
    assert.equal(researchPoints(await screen(page)), null, 'the research was not in the export');
    await page.reload();
    await waitStarted(page);
    const stored = await page.evaluate(() => Module.FS.readdir('/data'));
    assert.ok(stored.includes(kept.suggestedFilename()), `kept in storage: ${stored}`);
    // The game it replaced, as carried out, goes back in: the research again.
    await importThroughThePicker(page, join(folder, kept.suggestedFilename()));
    await closeAll(page);
    await tap(page, 'TechnologiesButton', { touch: true });
    assert.notEqual(researchPoints(await screen(page)), null, 'the replaced game came back');
    assert.deepEqual(errors, []);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('a new tribe offers the old one as a download that comes back in', async () => {
  const context = await browser.newContext({ ...PHONE, acceptDownloads: true });
  const folder = mkdtempSync(join(tmpdir(), 'tarvic-tribe-'));
  try {
    const { page, errors } = await openGame(context, server.url);
    await throughTheGuide(page, true);
    await tap(page, 'TechnologiesButton', { touch: true });
    await tap(page, 'ResearchButton', { touch: true });
    assert.notEqual(researchPoints(await screen(page)), null);
    await tap(page, 'CloseButton', { touch: true });
    // Asked first: the page says the old tribe comes out as a download.
    await tap(page, 'SettingsButton', { touch: true });
    await tap(page, 'NewTribeButton', { touch: true });
    assert.match(await screen(page), /offered as a download/);
    const download = page.waitForEvent('download');
    await tap(page, 'ConfirmButton', { touch: true });
    const kept = await download;
    assert.match(kept.suggestedFilename(), /^before-new-tribe-.*\.tarvic$/);
    const file = join(folder, kept.suggestedFilename());
    await kept.saveAs(file);
    await frames(page, 5);
    // A new world in the same page: the guide again, nothing researched.
    await throughTheGuide(page, true);
    await tap(page, 'TechnologiesButton', { touch: true });
    assert.equal(researchPoints(await screen(page)), null, 'a new world');
    await tap(page, 'CloseButton', { touch: true });
    // The download goes back in: the old tribe with its research.
    await importThroughThePicker(page, file);
    await closeAll(page);
    await tap(page, 'TechnologiesButton', { touch: true });
    assert.notEqual(researchPoints(await screen(page)), null, 'the old tribe came back');
    assert.deepEqual(errors, []);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

// The page's visibility as the browser would report it, and its event.
function setVisibility(page, state) {
  return page.evaluate((wanted) => {
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => wanted });
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => wanted !== 'visible' });
    document.dispatchEvent(new Event('visibilitychange'));
  }, state);
}

test('a hidden page stops the game as a quit does, and credits the time away when shown', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url);
    await throughTheGuide(page, true);
    await tap(page, 'TechnologiesButton', { touch: true });
    await tap(page, 'ResearchButton', { touch: true });
    const before = researchPoints(await screen(page));
    await setVisibility(page, 'hidden');
    assert.equal(await screen(page), '', 'nothing runs while hidden');
    const draws = await page.evaluate(() => window.tarvicPage.draws);
    await page.waitForTimeout(3000);
    assert.equal(await page.evaluate(() => window.tarvicPage.draws), draws, 'nothing drawn');
    await setVisibility(page, 'visible');
    await frames(page);
    // Launched again: the main screen, and the research on by the time away.
    assert.doesNotMatch(await screen(page), /RESEARCH|TECHNOLOGIES\n/);
    await tap(page, 'TechnologiesButton', { touch: true });
    const shown = await screen(page);
    const after = researchPoints(shown);
    assert.ok(after >= before + 3, `the time away counted (${before} then ${after}):\n${shown}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a second tab of the game plays without keeping anything, and says so', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const first = await openGame(context, server.url);
    const second = await openGame(context, server.url);
    const note = second.page.locator('#message .note[data-name=tab]');
    assert.match(await note.textContent(), /open in another tab/);
    assert.equal(await second.page.evaluate(() => window.tarvicPage.flush()), false);
    assert.equal(await first.page.evaluate(() => window.tarvicPage.flush()), true);
    assert.equal(await first.page.locator('#message').isVisible(), false);
    // The top bar stays in sight, and the gear works under the note.
    const bar = await elementBox(second.page, 'PopulationBar');
    const box = await note.boundingBox();
    assert.ok(box.y >= bar.y + bar.height - 1, `the note (y ${box.y}) is under the top bar`);
    await throughTheGuide(second.page, true);
    await tap(second.page, 'SettingsButton', { touch: true });
    assert.match(await screen(second.page), /EXPORT/);
    await tap(second.page, 'CloseButton', { touch: true });
    // And it goes when the player closes it.
    const close = await note.locator('button.close').boundingBox();
    assert.ok(close.width >= 44 && close.height >= 44, 'its close button is thumb-sized');
    await second.page.mouse.click(close.x + close.width / 2, close.y + close.height / 2);
    assert.equal(await second.page.locator('#message').isVisible(), false);
  } finally {
    await context.close();
  }
});

// The page as a screen reader reads it: chromium's own accessibility tree
// (the CDP Accessibility domain), the nodes it does not leave out.
async function reader(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Accessibility.enable');
  const nodes = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes
    .filter((node) => !node.ignored);
  const named = (node, name) => (name instanceof RegExp ? name.test(node.name?.value ?? '')
                                                         : node.name?.value === name);
  const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
  const find = async (role, name) => (await nodes()).filter((node) => node.role?.value === role &&
                                                                       named(node, name));
  const one = async (role, name) => {
    const found = await find(role, name);
    if (found.length !== 1) {
      const all = (await nodes()).filter((n) => ['button', 'dialog'].includes(n.role?.value))
        .map((n) => `${n.role.value} "${n.name?.value}"`).join(', ');
      assert.fail(`one ${role} named ${name}, found ${found.length}: ${all}`);
    }
    return found[0];
  };
  return {
    nodes, find, one, property,
    // A reader's press: the node's default action, a click on its element.
    press: async (role, name) => {
      const node = await one(role, name);
      const { object } = await cdp.send('DOM.resolveNode', { backendNodeId: node.backendDOMNodeId });
      await cdp.send('Runtime.callFunctionOn', { objectId: object.objectId,
                                                 functionDeclaration: 'function () { this.click(); }' });
      await frames(page);
    },
    // What the live regions said, as the tree has them.
    said: async () => {
      const all = await nodes();
      const regions = all.filter((node) => ['polite', 'assertive'].includes(property(node, 'live')));
      assert.equal(regions.length, 2, 'a polite and an assertive live region');
      const byId = new Map(all.map((node) => [node.nodeId, node]));
      const words = (node) => (node.role?.value === 'StaticText' ? node.name.value : '') +
        (node.childIds || []).map((id) => (byId.has(id) ? words(byId.get(id)) : '')).join('');
      return regions.map(words).join(' ');
    },
  };
}

test('a screen reader plays the guide and a research from the accessibility tree alone', async () => {
  const context = await browser.newContext(PHONE);
  try {
    const { page, errors } = await openGame(context, server.url);
    const ax = await reader(page);
    // Readers skip the canvas and read the mirror.
    assert.equal(await page.getAttribute('#screen', 'aria-hidden'), 'true');
    assert.deepEqual(await ax.find('canvas', /.*/), []);
    // Each element lies over what it stands for: touch exploration finds it.
    const drawn = await elementBox(page, 'NextButton');
    const mirrored = await page.evaluate(() => {
      const box = [...document.querySelectorAll('#mirror button')][0].getBoundingClientRect();
      return { x: box.x, y: box.y, width: box.width, height: box.height };
    });
    for (const side of ['x', 'y', 'width', 'height'])
      assert.ok(Math.abs(mirrored[side] - drawn[side]) <= 1, `${side}: ${mirrored[side]} ${drawn[side]}`);
    for (const [index, title] of GUIDE.entries()) {
      // Each step is a modal dialog with its title, said when it comes;
      // nothing under it can be reached.
      const dialog = await ax.one('dialog', title);
      assert.equal(ax.property(dialog, 'modal'), true);
      assert.match(await ax.said(), new RegExp(title));
      const buttons = (await ax.find('button', /.*/)).map((node) => node.name.value);
      assert.deepEqual(buttons, [index === GUIDE.length - 1 ? 'BEGIN' : 'NEXT']);
      await ax.press('button', /^(NEXT|BEGIN)$/);
    }
    assert.doesNotMatch(await screen(page), /Seek Knowledge|Feed Your People/);
    await ax.press('button', /^TECHNOLOGIES/);
    await ax.one('dialog', 'TECHNOLOGIES');
    // A locked technology says what it needs.
    const fire = await ax.one('button', /^Fire/);
    assert.equal(fire.description?.value, 'locked: needs Gathering');
    // The card's button says what it starts, and for how long.
    await ax.press('button', 'Research Gathering, 10 seconds');
    assert.notEqual(researchPoints(await screen(page)), null, 'the research is under way');
    assert.match(await ax.said(), /Research of Gathering has begun/);
    // Its progress is a bar of the tree, moving.
    await page.waitForTimeout(1200);
    const bars = await ax.find('progressbar', 'Gathering');
    assert.ok(bars.length >= 1, 'a bar named after the research');
    assert.ok(bars.every((bar) => bar.value.value > 0 && bar.value.value < 100),
              `the bars move: ${bars.map((bar) => bar.value.value)}`);
    assert.match(await page.getAttribute(`[data-key="${(await page.evaluate(() =>
      document.querySelector('[role=progressbar][aria-label=Gathering]').dataset.key))}"]`,
      'aria-valuetext'), /^\d+\/10\b/);
    // Not rebuilt: the bar's element stays while it fills.
    const bar = await page.evaluate(() => {
      window.watchedBar = document.querySelector('[role=progressbar][aria-label=Gathering]');
      return window.watchedBar.getAttribute('aria-valuenow');
    });
    await page.waitForFunction((was) => window.watchedBar.getAttribute('aria-valuenow') !== was,
                               bar, { timeout: 3000 });
    assert.equal(await page.evaluate(() => window.watchedBar.isConnected), true);
    // Its end is said too, over the screen the player is on.
    const finished = /Research of Gathering is complete/;
    for (const started = Date.now(); !finished.test(await ax.said()); await page.waitForTimeout(250))
      assert.ok(Date.now() - started < 20000, `the end is said; said: ${await ax.said()}`);
    await ax.one('dialog', 'TECHNOLOGIES');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the mirror\'s focus is the game\'s, and a pop-up hides all under it', async () => {
  const context = await browser.newContext(DESKTOP);
  try {
    const { page, errors } = await openGame(context, server.url);
    const ax = await reader(page);
    for (let step = 0; step < GUIDE.length; step++) await ax.press('button', /^(NEXT|BEGIN)$/);
    // Tab moves the game's focus, and the reader's with it, one button at a
    // time (the ring may already sit where the guide's last button handed it).
    let focused = [];
    for (let i = 0; i < 40; i++) {
      await page.keyboard.press('Tab');
      await frames(page);
      focused = (await ax.find('button', /.*/)).filter((node) => ax.property(node, 'focused'));
      assert.equal(focused.length, 1, 'one button has the focus');
      if (/^TECHNOLOGIES/.test(focused[0].name.value)) break;
    }
    assert.match(focused[0].name.value, /^TECHNOLOGIES/);
    // So do the arrows: the nearest button that way.
    await page.keyboard.press('ArrowRight');
    await frames(page);
    const moved = (await ax.find('button', /.*/)).filter((node) => ax.property(node, 'focused'));
    assert.deepEqual(moved.map((node) => node.name.value), ['BUILDINGS']);
    // The reader moves to another button: the game's focus goes there, and
    // Enter taps it.
    await page.evaluate(() => [...document.querySelectorAll('#mirror button')]
      .find((button) => button.textContent === 'Settings').focus());
    await page.keyboard.press('Enter');
    await frames(page, 5);
    const settings = (await ax.find('dialog', /.*/)).filter((node) => ax.property(node, 'modal'));
    assert.equal(settings.length, 1, 'the settings pop-up is a modal dialog');
    assert.match(settings[0].name.value, /SETTINGS|Settings/);
    // Only its own buttons can be reached.
    assert.deepEqual(await ax.find('button', /^TECHNOLOGIES/), []);
    await ax.press('button', /^close$/i);
    await ax.one('button', /^TECHNOLOGIES/);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

async function screenshotPath(name) {
  const directory = join(root, 'build', 'web', 'screenshots');
  mkdirSync(directory, { recursive: true });
  const path = join(directory, name);
  // The README's picture, when asked for.
  if (name === 'phone-research.png' && process.env.TARVIC_WEB_SCREENSHOT) {
    process.on('exit', () => copyFileSync(path, process.env.TARVIC_WEB_SCREENSHOT));
  }
  return path;
}
