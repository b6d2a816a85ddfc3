// The browser build's figures, printed (not tests: they measure, and say how
// each compares with its goal). Run by `scripts/web figures`.
//   - the site's download, gzip-compressed (goal: 1.5 MiB at most)
//   - page load to the first drawn frame, local server, headless chromium
//     (goal: 500 ms at most)
//   - a mid-game frame that redraws, wasm against native on the same save, in
//     this one run (goal: 2x native at most)
//   - an unchanged screen's CPU share (goal: 2 % of a core at most)
//   - what the screen reader's mirror adds to a changed frame (goal: under
//     0.5 ms) and to an unchanged one (goal: nothing)
import { readFileSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { tmpdir } from 'node:os';
import { startServer, launchBrowser, openGame, waitStarted, site, root, PHONE } from './harness.mjs';

const MiB = 1024 * 1024;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const verdict = (ok) => (ok ? 'within the goal' : 'OVER the goal');

function siteSize() {
  const worker = readFileSync(join(site, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\[.*\]);/.exec(worker)[1]).filter((f) => f !== './');
  files.push('sw.js');
  let raw = 0;
  let packed = 0;
  const rows = [];
  for (const file of files) {
    const bytes = readFileSync(join(site, file));
    const gz = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gz;
    rows.push(`    ${file.padEnd(32)} ${String(bytes.length).padStart(9)} B  gzip ${String(gz).padStart(8)} B`);
  }
  console.log('Site download');
  console.log(rows.join('\n'));
  console.log(`  total ${(raw / MiB).toFixed(2)} MiB, gzip ${(packed / MiB).toFixed(3)} MiB ` +
              `(goal <= 1.5 MiB: ${verdict(packed <= 1.5 * MiB)})`);
}

async function loadTimes(browser, url) {
  const firsts = [];
  const parts = [];
  const again = [];
  for (let run = 0; run < 7; run++) {
    // A new context: nothing cached, no offline copy, an empty storage.
    const context = await browser.newContext(PHONE);
    const { page } = await openGame(context, url);
    const marks = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? NaN;
      return { runtime: at('tarvic-runtime'), ready: at('tarvic-ready'),
               storage: at('tarvic-storage'), pictures: at('tarvic-pictures'),
               fonts: at('tarvic-fonts'), first: window.tarvicPage.firstFrameAt };
    });
    firsts.push(marks.first);
    parts.push(marks);
    // A player coming back: the offline copy and the storage are there.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.reload();
    await waitStarted(page);
    again.push(await page.evaluate(() => window.tarvicPage.firstFrameAt));
    await context.close();
  }
  const m = median(firsts);
  const mid = parts[firsts.indexOf(m)];
  console.log('Page load to the first drawn frame (fresh profile each time, 7 loads)');
  console.log(`  median ${m.toFixed(0)} ms (all: ${firsts.map((v) => v.toFixed(0)).join(', ')}); ` +
              `module ready at ${mid.runtime.toFixed(0)} ms, storage, pictures and font at ` +
              `${mid.ready.toFixed(0)} ms (storage ${mid.storage.toFixed(0)}, pictures ` +
              `${mid.pictures.toFixed(0)}, font ${mid.fonts.toFixed(0)}) ` +
              `(goal <= 500 ms: ${verdict(m <= 500)})`);
  console.log(`  coming back (offline copy, storage made): median ${median(again).toFixed(0)} ms ` +
              `(all: ${again.map((v) => v.toFixed(0)).join(', ')})`);
}

function nativeFrame(saveTo) {
  const bench = join(root, 'build', 'release', 'bench', 'bench_draw_list');
  const out = execFileSync(bench, ['--benchmark_format=json', '--benchmark_min_time=0.5',
                                   '--benchmark_filter=BM_MidGameFrameStepAndWalk$'],
                           { env: { ...process.env, TARVIC_FRAME_SAVE_TO: saveTo } }).toString();
  const result = JSON.parse(out).benchmarks[0];
  return { cpu: result.cpu_time, real: result.real_time };
}

async function frameRatio(browser, url) {
  const saveTo = mkdtempSync(join(tmpdir(), 'tarvic-frame-'));
  try {
    const native = nativeFrame(saveTo);
    const context = await browser.newContext({ viewport: { width: 360, height: 640 },
                                               deviceScaleFactor: 2 });
    const { page } = await openGame(context, url);
    // The same save in the browser's data directory, then a new load.
    const files = {};
    for (const name of readdirSync(saveTo)) files[name] = [...readFileSync(join(saveTo, name))];
    await page.evaluate((given) => {
      for (const [name, bytes] of Object.entries(given))
        Module.FS.writeFile('/data/' + name, new Uint8Array(bytes));
      window.tarvicPage.storage.signature = '';
      return window.tarvicPage.flush();
    }, files);
    await page.reload();
    await waitStarted(page);
    await page.evaluate(() => {
      const text = window.tarvic.call('rect', 'TechnologiesButton');
      const [x, y, w, h] = text.split(' ').map(Number);
      Module._tarvic_pointer(0, x + w / 2, y + h / 2);
      Module._tarvic_pointer(2, x + w / 2, y + h / 2);
    });
    await page.waitForTimeout(300);
    await page.evaluate(() => window.tarvic.call('frame-cost', '100'));  // warm
    // Native and wasm in turns, so that both see the same load of the machine.
    const rounds = [];
    for (let round = 0; round < 5; round++) {
      const nativeNow = round === 0 ? native : nativeFrame(saveTo);
      // Five batches: the median one, past the page's own pauses (its
      // garbage collection) that a batch may fall on.
      const batches = [];
      for (let b = 0; b < 5; b++)
        batches.push((await page.evaluate(() => window.tarvic.call('frame-cost', '200'))).split(' ').map(Number));
      const c = [...batches].sort((x, y) => x[0] - y[0])[2];
      rounds.push({ native: nativeNow, cost: c, ratio: c[0] / nativeNow.cpu });
    }
    const mid = [...rounds].sort((x, y) => x.ratio - y.ratio)[Math.floor(rounds.length / 2)];
    const [walk, play, stepAlone, walkAlone] = mid.cost;
    await context.close();
    const ratio = mid.ratio;
    native.cpu = mid.native.cpu;
    native.real = mid.native.real;
    console.log('A mid-game frame that redraws (technology screen, 720 x 1280, same save; ' +
                'the median of 5 rounds, native and wasm in turns, each wasm one the median of 5 batches)');
    console.log(`  rounds (wasm / native us): ${rounds.map((r) => `${r.cost[0].toFixed(0)} / ` +
                `${r.native.cpu.toFixed(0)} = ${r.ratio.toFixed(2)}`).join(', ')}`);
    console.log(`  game step + draw-list walk: wasm ${walk.toFixed(1)} us, native ` +
                `${native.cpu.toFixed(1)} us CPU (${native.real.toFixed(1)} us wall): ` +
                `${ratio.toFixed(2)}x (goal <= 2x: ${verdict(ratio <= 2)})`);
    console.log(`  of which the game's step ${stepAlone.toFixed(1)} us, the walk ${walkAlone.toFixed(1)} us ` +
                `(each alone); playing the list onto the canvas: ${play.toFixed(1)} us more`);
  } finally {
    rmSync(saveTo, { recursive: true, force: true });
  }
}

async function idleShare(browser, url) {
  const context = await browser.newContext(PHONE);
  const { page } = await openGame(context, url);
  for (let i = 0; i < 4; i++) {
    await page.evaluate(() => {
      const text = window.tarvic.call('rect', 'NextButton');
      if (!text) return;
      const [x, y, w, h] = text.split(' ').map(Number);
      Module._tarvic_pointer(0, x + w / 2, y + h / 2);
      Module._tarvic_pointer(2, x + w / 2, y + h / 2);
    });
    await page.waitForTimeout(100);
  }
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const sample = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    const value = (name) => metrics.find((m) => m.name === name).value;
    return { task: value('TaskDuration'), time: value('Timestamp') };
  };
  const measure = async (seconds) => {
    const draws0 = Number(await page.evaluate(() => window.tarvicPage.draws));
    const a = await sample();
    await page.waitForTimeout(seconds * 1000);
    const b = await sample();
    const draws1 = Number(await page.evaluate(() => window.tarvicPage.draws));
    return { share: (b.task - a.task) / (b.time - a.time), draws: draws1 - draws0 };
  };
  const idle = await measure(10);
  // The same screen drawn at every frame, for comparison.
  await page.evaluate(() => {
    window.redrawAll = setInterval(() => window.tarvic.call('redraw'), 16);
  });
  const busy = await measure(5);
  await context.close();
  console.log('An unchanged screen (the main screen, nothing under way), renderer main thread');
  console.log(`  ${(idle.share * 100).toFixed(2)} % of a core, ${idle.draws} drawings in 10 s ` +
              `(goal <= 2 %: ${verdict(idle.share <= 0.02)}); drawn at every frame instead: ` +
              `${(busy.share * 100).toFixed(1)} %`);
}

// A tap in the page by the element's name, as the module places it.
function tapByName(page, name) {
  return page.evaluate((path) => {
    const text = window.tarvic.call('rect', path);
    if (!text) return false;
    const [x, y, w, h] = text.split(' ').map(Number);
    Module._tarvic_pointer(0, x + w / 2, y + h / 2);
    Module._tarvic_pointer(2, x + w / 2, y + h / 2);
    return true;
  }, name);
}

async function mirrorCost(browser, url) {
  const context = await browser.newContext(PHONE);
  const { page } = await openGame(context, url);
  while (await tapByName(page, 'NextButton')) await page.waitForTimeout(100);
  // Nothing moves on the main screen with nothing under way: no walk, no patch.
  await page.waitForTimeout(500);
  const rest = () => page.evaluate(() => [window.tarvicPage.mirrorState.patches, window.tarvicPage.draws]);
  const [patchesBefore, drawsBefore] = await rest();
  await page.waitForTimeout(3000);
  const [patchesAfter, drawsAfter] = await rest();
  await tapByName(page, 'TechnologiesButton');
  await page.waitForTimeout(200);
  await tapByName(page, 'ResearchButton');
  // Two mirrors of the technology screen a second apart: the research's bars
  // and times differ, as from one changed frame to the next.
  await page.waitForTimeout(1100);
  const first = await page.evaluate(() => window.tarvicPage.mirrorState.text);
  await page.waitForTimeout(1100);
  const second = await page.evaluate(() => window.tarvicPage.mirrorState.text);
  const module = [];
  for (let batch = 0; batch < 5; batch++)
    module.push((await page.evaluate(() => window.tarvic.call('mirror-cost', '200'))).split(' ').map(Number));
  const mid = [...module].sort((a, b) => (a[0] - a[1]) - (b[0] - b[1]))[2];
  const [withIt, without, text, nodes, length] = mid;
  // The page's patch of one into the other, back and forth.
  const patches = [];
  for (let batch = 0; batch < 5; batch++) {
    patches.push(await page.evaluate(([a, b]) => {
      const start = performance.now();
      for (let i = 0; i < 100; i++) window.tarvicPage.mirror(i % 2 ? a : b);
      return (performance.now() - start) * 1000 / 100;
    }, [first, second]));
  }
  const patch = median(patches);
  await context.close();
  const walk = withIt - without;
  const total = walk + text + patch;
  console.log(`The screen reader's mirror on a changed frame (technology screen, a research under way, ` +
              `${nodes} nodes, ${length} B of text; medians of 5 batches)`);
  console.log(`  the walk with it ${withIt.toFixed(1)} us, without ${without.toFixed(1)} us: ` +
              `+${walk.toFixed(1)} us; its text ${text.toFixed(1)} us; the page's patch ` +
              `${patch.toFixed(1)} us: ${total.toFixed(0)} us in all (goal < 500 us: ${verdict(total < 500)})`);
  const patched = patchesAfter - patchesBefore;
  console.log(`  an unchanged screen (the main screen at rest, ${drawsAfter - drawsBefore} drawings in 3 s): ` +
              `${patched} patches, no walk for it (goal: none: ${verdict(patched === 0)})`);
}

async function exceptionsNote() {
  const cache = join(root, 'build', 'web', 'CMakeCache.txt');
  try {
    const line = readFileSync(cache, 'utf8').split('\n').find((l) => l.startsWith('TARVIC_WEB_EXCEPTIONS'));
    console.log(`Built with exceptions: ${line.split('=')[1]}`);
  } catch {
    // no cache: nothing to say
  }
}

const server = await startServer();
const browser = await launchBrowser();
try {
  await exceptionsNote();
  siteSize();
  await loadTimes(browser, server.url);
  await frameRatio(browser, server.url);
  await idleShare(browser, server.url);
  await mirrorCost(browser, server.url);
} finally {
  await browser.close();
  await server.stop();
}
