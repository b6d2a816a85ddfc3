// The page's link to the game's module: its entry points by name once it has
// started, and the page's messages (on the page, in the game's log).

export const game = {
  module: null,   // the Emscripten module, once its runtime is ready
  started: false, // the game was launched: its hooks answer
};

const messageBox = document.getElementById('message');

// The page's own texts in every language (the web_ and file_reason_ keys of the game's
// localization files, put in the page when the site is made), for the notes
// that come before the module runs or without it.
const pageTexts = JSON.parse(document.getElementById('page-texts')?.textContent || '{}');

function localeOf(tag) {
  const id = String(tag || '').toLowerCase().replace('-', '_');
  if (pageTexts[id]) return id;
  // Another country's variant takes the one there is (pt_PT reads pt_br).
  const language = id.split('_')[0];
  return Object.keys(pageTexts).find((locale) => locale.split('_')[0] === language) || null;
}

// The game's language once it runs; the browser's before.
function pageLocale() {
  const running = game.started ? localeOf(call('language')) : null;
  if (running) return running;
  for (const tag of navigator.languages || [navigator.language]) {
    const locale = localeOf(tag);
    if (locale) return locale;
  }
  return 'en_us';
}

function fill(text, values) {
  for (const [name, value] of Object.entries(values)) text = text.split('{' + name + '}').join(String(value));
  return text;
}

// A text of the page in the player's language, "{name}" filled in.
export function pageText(key, values = {}) {
  const own = pageTexts[pageLocale()] || {};
  return fill(own[key] ?? pageTexts.en_us?.[key] ?? key, values);
}

// The same in English, for the game's log.
export function logText(key, values = {}) {
  return fill(pageTexts.en_us?.[key] ?? key, values);
}
const pendingLog = [];

// A hook of the module (see frontends/web/Bridge.h): its answer, or null.
export function call(name, argument) {
  if (!game.started) return null;
  const module = game.module;
  const pointer = module.ccall('tarvic_call', 'number', ['string', 'string'],
                               [name, argument === undefined ? '' : String(argument)]);
  if (pointer === 0) return null;
  const text = module.UTF8ToString(pointer);
  module._free(pointer);
  return text;
}

// The page's notes over the game, one of each name: the storage's trouble,
// another tab, lasting storage refused. A note the player may close has a
// close button (thumb-sized), which calls `closed`.
const notes = new Map(); // name -> element

export function showNote(name, text, { closable = false, closed = null } = {}) {
  let note = notes.get(name);
  if (!note) {
    note = document.createElement('div');
    note.className = 'note';
    note.dataset.name = name;
    messageBox.appendChild(note);
    notes.set(name, note);
  }
  note.replaceChildren();
  const words = document.createElement('span');
  words.textContent = text;
  note.appendChild(words);
  if (closable) {
    const close = document.createElement('button');
    close.type = 'button';
    close.className = 'close';
    close.textContent = '\u00D7';
    close.setAttribute('aria-label', pageText('web_close'));
    close.addEventListener('click', function () {
      hideNote(name);
      if (closed) closed();
    });
    note.appendChild(close);
  }
  messageBox.hidden = false;
}

// The notes go under the game's top bar, which stays in sight (its
// population and gear).
export function placeNotes(canvas) {
  const rect = call('rect', 'PopulationBar');
  if (!rect) return;
  const [, y, , h] = rect.split(' ').map(Number);
  const box = canvas.getBoundingClientRect();
  const scale = box.height / canvas.height;
  messageBox.style.setProperty('--notes-top', Math.ceil(box.top + (y + h) * scale + 6) + 'px');
}

export function hideNote(name) {
  const note = notes.get(name);
  if (note) {
    note.remove();
    notes.delete(name);
  }
  messageBox.hidden = notes.size === 0;
}

// A line in the game's log (its file lives in the data directory), and on
// the console; kept until the game has started.
export function logError(text) {
  console.error('tarvic: ' + text);
  if (game.started) call('log-error', text);
  else pendingLog.push(['log-error', text]);
}

// A line of news, not trouble: in the log as information.
export function logInfo(text) {
  console.info('tarvic: ' + text);
  if (game.started) call('log-info', text);
  else pendingLog.push(['log-info', text]);
}

export function flushLog() {
  for (const [hook, text] of pendingLog.splice(0)) call(hook, text);
}
