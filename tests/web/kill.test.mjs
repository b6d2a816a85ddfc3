// The browser killed at random moments, as a phone ends a background page
// without warning: Debian's chromium on a profile of its own, its whole
// process group SIGKILLed, then opened again on that profile, 300 times over
// four lanes side by side (about four minutes; TARVIC_WEB_KILLS and
// TARVIC_WEB_KILL_LANES change the counts, TARVIC_WEB_KILL_TRACE=1 prints
// every cycle). Every save the browser kept must load, its moment
// must never go back nor lie past the kill, and once the game has played a
// save interval the kept save must be at most one save interval (and the
// moment its write takes) older than the kill: the time the kill cost.
// Run by `scripts/web test` after the other browser tests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startServer, findChromium, browserArguments, PHONE } from './harness.mjs';

const KILLS = Number(process.env.TARVIC_WEB_KILLS || 300);
const LANES = Number(process.env.TARVIC_WEB_KILL_LANES || 4);
// The game saves every five seconds of play, counted from its first frame.
const SAVE_INTERVAL = 5000;
// From a save in the module to its being in IndexedDB, on a loaded machine.
const WRITE_MARGIN = 500;
// Most kills come while the browser starts, the page loads and the game
// begins; the rest just after the first periodic save, while it is written.
const EARLY_SHARE = 0.8;
const EARLY_MS = 1500;
const LATE_FROM_MS = SAVE_INTERVAL - 100;
const LATE_SPREAD_MS = 1500;

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A seeded generator, so that a failing lane can be run again as it was.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6D2B79F5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Chromium on `profile`, as playwright-core starts it (in a process group
// of its own), and the browser process's id.
async function startChromium(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args: browserArguments(),
    viewport: PHONE.viewport, deviceScaleFactor: PHONE.deviceScaleFactor,
  });
  const pid = browserProcess(profile);
  if (pid === null) throw new Error('no chromium process on ' + profile);
  return { context, pid };
}

// The chromium child of this process that runs on `profile`.
function browserProcess(profile) {
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === process.pid &&
          readFileSync(`/proc/${name}/cmdline`, 'utf8').includes(profile))
        return Number(name);
    } catch {
      // gone meanwhile
    }
  }
  return null;
}

// SIGKILL to the browser and every process of its group, at once.
async function kill({ context, pid }) {
  const closed = new Promise((done) => context.once('close', done));
  try {
    process.kill(-pid, 'SIGKILL');
  } catch {
    // already gone
  }
  await closed;
}

// What the browser kept of the save, read from IndexedDB on a page of the
// site that runs no game: base64, or null when there is none.
function keptSave(page) {
  return page.evaluate(() => new Promise((done, fail) => {
    indexedDB.databases().then((found) => {
      if (!found.some((db) => db.name === '/data')) return done(null);
      const open = indexedDB.open('/data');
      open.onerror = () => fail(new Error('IndexedDB: ' + open.error));
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains('FILE_DATA')) {
          db.close();
          return done(null);
        }
        const read = db.transaction('FILE_DATA', 'readonly').objectStore('FILE_DATA')
          .get('/data/game_model.dat');
        read.onerror = () => fail(new Error('IndexedDB: ' + read.error));
        read.onsuccess = () => {
          db.close();
          const record = read.result;
          if (!record || !record.contents) return done(null);
          const bytes = new Uint8Array(record.contents);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          done(btoa(text));
        };
      };
    }, fail);
  }));
}

// One lane: kills on one profile, each kill's kept save checked by the next
// page of the game that gets to start.
async function lane(number, url, kills) {
  const profile = mkdtempSync(join(tmpdir(), `tarvic-kill-${number}-`));
  const next = random(7919 * (number + 1));
  const runs = [];
  const unchecked = []; // runs whose kept save is read but not yet decoded
  const decode = async (page) => {
    while (unchecked.length > 0) {
      const run = unchecked[0];
      run.verdict = run.kept === null ? 'none'
        : await page.evaluate((bytes) => window.tarvic.call('save-check', bytes), run.kept);
      unchecked.shift();
    }
  };
  try {
    let previous = null;
    for (let n = 0; n <= kills; n++) {
      const cycleBegan = Date.now();
      const browser = await startChromium(profile);
      const page = browser.context.pages()[0] || await browser.context.newPage();
      browser.context.setDefaultTimeout(20000);
      // What the last kill left, before any game runs.
      await page.goto(url + 'icon.svg');
      if (previous) {
        previous.kept = await keptSave(page);
        unchecked.push(previous);
      }
      if (n === kills) {
        // The last opening only checks.
        await page.goto(url);
        await page.waitForFunction(() => window.tarvicPage && window.tarvicPage.started);
        await decode(page);
        await browser.context.close();
        break;
      }
      const run = { lane: number, n, early: next() < EARLY_SHARE, kept: null, verdict: null,
                    firstFrame: null, killedAt: null };
      const opened = Date.now();
      const loading = page.goto(url).catch(() => {});
      let killAt = opened + next() * EARLY_MS;
      if (!run.early || Date.now() < killAt) {
        const started = page.waitForFunction(() => window.tarvicPage && window.tarvicPage.started &&
                                             window.tarvicPage.draws > 0, null, { polling: 20 })
          .then(() => true, () => false);
        const waited = run.early ? await Promise.race([started, sleep(killAt - Date.now())])
          : await started;
        if (waited === true) {
          run.firstFrame = await page.evaluate(() => performance.timeOrigin +
                                                     window.tarvicPage.firstFrameAt).catch(() => null);
          if (!run.early) killAt = run.firstFrame + LATE_FROM_MS + next() * LATE_SPREAD_MS;
          if (Date.now() < killAt - 200) await decode(page).catch(() => {});
        }
      }
      await sleep(killAt - Date.now());
      run.killedAt = Date.now();
      await kill(browser);
      await loading;
      if (process.env.TARVIC_WEB_KILL_TRACE)
        console.log(`lane ${number} kill ${n}: ${run.early ? 'early' : 'late'}, opened after ` +
                    `${opened - cycleBegan} ms, killed ${run.killedAt - opened} ms later, ` +
                    `cycle ${Date.now() - cycleBegan} ms`);
      runs.push(run);
      previous = run;
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
  return runs;
}

test(`the browser killed ${KILLS} times keeps a save that loads and is at most one save ` +
     'interval old', { timeout: 40 * 60 * 1000 }, async () => {
  const server = await startServer();
  const began = Date.now();
  let runs;
  try {
    const perLane = Math.ceil(KILLS / LANES);
    runs = (await Promise.all(Array.from({ length: LANES },
                                         (_, i) => lane(i, server.url, Math.min(perLane, KILLS - i * perLane)))))
      .flat();
  } finally {
    await server.stop();
  }
  const seconds = (Date.now() - began) / 1000;
  assert.equal(runs.length, KILLS);
  const failures = [];
  let unreadable = 0;
  let oldest = 0;
  let bounded = 0;
  const lastMoment = new Map();
  for (const run of runs) {
    const where = `lane ${run.lane}, kill ${run.n} (${run.early ? 'early' : 'late'})`;
    const played = run.firstFrame === null ? 0 : run.killedAt - run.firstFrame;
    const bound = played >= SAVE_INTERVAL + WRITE_MARGIN;
    if (run.verdict === null) {
      failures.push(`${where}: its kept save was never checked`);
      continue;
    }
    if (run.verdict === 'none') {
      // Nothing kept: only before the lane's first save.
      if (bound || lastMoment.has(run.lane))
        failures.push(`${where}: no save kept, after ${played} ms of play`);
      continue;
    }
    const found = /^ok (-?\d+)$/.exec(run.verdict);
    if (!found) {
      unreadable++;
      failures.push(`${where}: the kept save does not load: ${run.verdict}`);
      continue;
    }
    const moment = Number(found[1]);
    if (moment > run.killedAt + 50) failures.push(`${where}: the save's moment is after the kill`);
    if (moment < (lastMoment.get(run.lane) ?? -Infinity))
      failures.push(`${where}: the kept save went back ${lastMoment.get(run.lane) - moment} ms`);
    lastMoment.set(run.lane, moment);
    if (bound) {
      const age = run.killedAt - moment;
      bounded++;
      oldest = Math.max(oldest, age);
      if (age > SAVE_INTERVAL + WRITE_MARGIN)
        failures.push(`${where}: the kept save is ${age} ms older than the kill, after ` +
                      `${played} ms of play`);
    }
  }
  assert.ok(bounded >= runs.length / 20, `only ${bounded} kills came after a save interval of play`);
  console.log(`${runs.length} kills in ${seconds.toFixed(0)} s (${LANES} lanes, ` +
              `${(seconds * LANES / runs.length).toFixed(2)} s a kill): ${unreadable} unreadable ` +
              `saves; after a save interval of play (${bounded} kills) the kept save was at most ` +
              `${(oldest / 1000).toFixed(2)} s older than the kill`);
  assert.deepEqual(failures, []);
});
