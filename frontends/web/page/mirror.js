// The scene as a screen reader reads it, beside the canvas (which readers
// skip): the module sends its mirror whenever what it reads changed (see
// WebApp::MirrorText), and the page patches its elements by key, never
// making again one that stays. Each lies over what it stands for, visually
// hidden, so that touch exploration finds it where the finger is. Its focus
// is the game's: the game's focus moving focuses its element, a reader
// moving to a button moves the game's focus there, and pressing it taps it.
import { game, call } from './game.js';
import { canvas } from './canvas.js';

const root = document.getElementById('mirror');
const polite = document.getElementById('said');
const urgent = document.getElementById('said-urgent');

const known = new Map(); // key -> { el, role, fields }
const said = new Map(); // an announcement's key -> what it said last
let language = '';

// What the page's tests and figures read.
export const mirrorState = { patches: 0, announced: [] };

const TAGS = { d: 'div', t: 'span', b: 'button', p: 'div' };

function make(role, key) {
  const el = document.createElement(TAGS[role]);
  el.dataset.key = key;
  if (role === 'd') {
    el.setAttribute('role', 'dialog');
    el.tabIndex = -1;
  } else {
    el.className = 'leaf';
  }
  if (role === 'b') el.type = 'button';
  if (role === 'p') {
    el.setAttribute('role', 'progressbar');
    el.setAttribute('aria-valuemin', '0');
    el.setAttribute('aria-valuemax', '100');
  }
  return el;
}

function attribute(el, name, value) {
  if (value === null || value === '') el.removeAttribute(name);
  else el.setAttribute(name, value);
}

// Only what differs from the last patch is written.
function update(entry, role, fields, left, top, scale) {
  const el = entry.el;
  const [, , , , w, h, name, state, value, flags] = fields;
  const last = entry.fields || [];
  const style = el.style;
  const x = left.toFixed(1) + 'px';
  const y = top.toFixed(1) + 'px';
  if (style.left !== x) style.left = x;
  if (style.top !== y) style.top = y;
  if (last[4] !== w || last[5] !== h || entry.scale !== scale) {
    style.width = (w * scale).toFixed(1) + 'px';
    style.height = (h * scale).toFixed(1) + 'px';
  }
  if (last[6] !== name) {
    if (role === 'd') attribute(el, 'aria-label', name);
    else if (role === 'p') attribute(el, 'aria-valuetext', name);
    else el.textContent = name;
  }
  if (last[7] !== state) {
    if (role === 'p') attribute(el, 'aria-label', state);
    else attribute(el, 'aria-description', state);
  }
  if (role === 'p' && last[8] !== value) el.setAttribute('aria-valuenow', value);
  if (last[9] !== flags) {
    const bits = Number(flags);
    if (role === 'd') attribute(el, 'aria-modal', bits & 1 ? 'true' : null);
    if (role === 'b') attribute(el, 'aria-disabled', bits & 2 ? 'true' : null);
  }
  entry.fields = fields;
  entry.scale = scale;
}

function announce(text, isUrgent) {
  mirrorState.announced.push(text);
  if (mirrorState.announced.length > 50) mirrorState.announced.shift();
  const region = isUrgent ? urgent : polite;
  // A new node each time: the same words said twice are said again.
  const line = document.createElement('p');
  line.textContent = text;
  region.replaceChildren(line);
}

export function patch(text) {
  mirrorState.patches++;
  mirrorState.text = text;
  const box = canvas.getBoundingClientRect();
  const scale = canvas.width > 0 ? box.width / canvas.width : 1;
  const seen = new Set();
  const children = new Map(); // container -> its elements in order
  const origins = new Map(); // key -> its canvas corner, for its children
  const announcing = new Set();
  let focused = null;
  const opened = [];
  for (const record of text === '' ? [] : text.split('\x1e')) {
    const fields = record.split('\x1f');
    const [key, parent] = fields;
    const role = key[0];
    const flags = Number(fields[9]);
    if (role === 'a') {
      announcing.add(key.slice(1));
      if (said.get(key) !== fields[6]) announce(fields[6], (flags & 8) !== 0);
      said.set(key, fields[6]);
      seen.add(key);
      continue;
    }
    let entry = known.get(key);
    if (!entry) {
      entry = { el: make(role, key), role: role, fields: null };
      known.set(key, entry);
    }
    // A pop-up that comes, or turns a page (the guide's next step).
    if (role === 'd' && flags & 1 && (!entry.fields || entry.fields[6] !== fields[6]))
      opened.push(entry);
    seen.add(key);
    const x = Number(fields[2]);
    const y = Number(fields[3]);
    const origin = parent ? origins.get(parent) : null;
    origins.set(key, [x, y]);
    update(entry, role, fields, (x - (origin ? origin[0] : 0)) * scale,
           (y - (origin ? origin[1] : 0)) * scale, scale);
    const container = parent && known.has(parent) ? known.get(parent).el : root;
    if (!children.has(container)) children.set(container, []);
    children.get(container).push(entry.el);
    if (role === 'b' && flags & 4) focused = entry.el;
  }
  for (const [key, entry] of known) {
    if (!seen.has(key)) {
      entry.el.remove();
      known.delete(key);
    }
  }
  for (const key of said.keys()) {
    if (!seen.has(key)) said.delete(key);
  }
  for (const [container, wanted] of children) {
    let at = container.firstElementChild;
    for (const el of wanted) {
      if (at !== el) container.insertBefore(el, at);
      else at = at.nextElementSibling;
    }
  }
  // A pop-up that comes says its title (unless it says more itself), and
  // takes the reader in.
  for (const entry of opened) {
    const title = entry.fields[6];
    if (title && !announcing.has(entry.el.dataset.key.slice(1))) announce(title, false);
  }
  if (focused) {
    if (document.activeElement !== focused) focused.focus({ preventScroll: true });
  } else if (opened.length > 0) {
    const active = document.activeElement;
    if (!active || active === document.body || active === canvas || root.contains(active))
      opened[opened.length - 1].el.focus({ preventScroll: true });
  }
  const tag = call('language');
  if (tag && tag !== language) {
    language = tag;
    document.documentElement.lang = tag;
  }
}

function keyOf(el) {
  const key = el && el.dataset ? el.dataset.key : null;
  return key && key[0] === 'b' ? Number(key.slice(1)) : null;
}

export function installMirror() {
  // A reader (or Tab, through the game) moved to a button: the game's focus too.
  root.addEventListener('focusin', function (event) {
    const key = keyOf(event.target);
    if (key !== null && game.started) game.module._tarvic_mirror_focus(key);
  });
  // A reader's press: the game's tap of that element.
  root.addEventListener('click', function (event) {
    const key = keyOf(event.target.closest('button'));
    if (key === null || !game.started) return;
    event.preventDefault();
    game.module._tarvic_mirror_press(key);
  });
}
