// The game's languages in a real browser: the same table of language rules
// the desktop's tests read, answered by the browser's Intl through the module;
// the browser's language chosen at the first start; and every letter of every
// language in the page's cut-down font.
import { test as nodeTest, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, launchBrowser, openGame, screen, PHONE, root, site } from './harness.mjs';

let server;
let browser;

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

test('the language rules answer the shared table of cases through the module', async () => {
  const context = await browser.newContext(PHONE);
  const { page, errors } = await openGame(context, server.url);
  const cases = JSON.parse(readFileSync(join(root, 'tests', 'platform', 'data',
                                             'language_rules.json'), 'utf8'));
  const questions = [];
  for (const what of ['upper', 'plural', 'integer', 'compact'])
    for (const c of cases[what]) questions.push({ what, ...c });
  const answers = await page.evaluate((asked) => asked.map(
    (q) => window.tarvic.call('language-rules', JSON.stringify(q))), questions);
  questions.forEach((q, i) => assert.equal(answers[i], q.expected, JSON.stringify(q)));
  assert.deepEqual(errors, []);
  await context.close();
});

test('a first start takes the browser\'s language, and an unknown one gives English', async () => {
  const cases = [
    { locale: 'de-DE', tag: 'de-DE' },
    { locale: 'pt-PT', tag: 'pt-BR' },
    { locale: 'ja-JP', tag: 'en-US' },
  ];
  for (const c of cases) {
    const context = await browser.newContext({ ...PHONE, locale: c.locale });
    const { page, errors } = await openGame(context, server.url);
    assert.equal(await page.evaluate(() => window.tarvic.call('language')), c.tag, c.locale);
    assert.ok(!(await screen(page)).includes('--'), `${c.locale}: every text is there`);
    assert.deepEqual(errors, []);
    await context.close();
  }
});

test('every letter of every language has a glyph in the page\'s fonts', () => {
  const fonts = readdirSync(join(site, 'fonts')).filter((name) => /\.(woff2|ttf)$/.test(name))
    .map((name) => join(site, 'fonts', name));
  assert.ok(fonts.length >= 2, 'the regular and the bold font');
  // Debian's python3, whose fontTools reads the fonts.
  execFileSync('/usr/bin/python3', [join(root, 'tests', 'assets', 'check_glyphs.py'),
                                    join(root, 'assets'), ...fonts], { stdio: 'pipe' });
});

test('the page\'s own notes speak the player\'s language, before the game and after', async () => {
  const context = await browser.newContext({ ...PHONE, locale: 'de-DE' });
  await openGame(context, server.url);
  // A second tab is told before its game starts, from the page's own texts.
  const second = await openGame(context, server.url);
  const note = second.page.locator('#message .note[data-name=tab]');
  assert.match(await note.textContent(), /Tarvic ist in einem anderen Tab/);
  assert.match(await note.locator('button').getAttribute('aria-label'), /Schließen/);
  // The game's log keeps the English words.
  await context.close();
});
