// The page around the game's module, put together from its parts: the canvas
// back end (canvas.js), the storage sync (storage.js), the saves carried in
// and out (carry.js), the input (input.js), the screen reader's mirror
// (mirror.js) and the loading (loading.js). The
// module calls window.tarvicPage (see library.js); the page calls the
// module's tarvic_* entry points and its hooks by name (window.tarvic.call).
import { call } from './game.js';
import { backend, drawing } from './canvas.js';
import { storage, store, flush } from './storage.js';
import { installCarry } from './carry.js';
import { installInput } from './input.js';
import { load } from './loading.js';
import { installMirror, patch, mirrorState } from './mirror.js';

const hooks = {};

const page = window.tarvicPage = Object.assign({
  hooks: hooks,
  started: false,
  get draws() { return drawing.draws; },
  get firstFrameAt() { return drawing.firstFrameAt; },
  mirror: patch,
  mirrorState: mirrorState,
  store: store,
  // Resolves once what the data directory holds now is in the browser's storage.
  flush: flush,
  storage: storage,
  callHook: function (name, argument) {
    const hook = hooks[name];
    return hook ? hook(argument) : null;
  },
}, backend);

// The module's hooks, by name (see frontends/web/Bridge.h).
window.tarvic = { call: call, hooks: hooks };

installCarry(hooks);
// The game's "reduce motion" until the player chooses: the browser's own.
hooks['prefers-reduced-motion'] = function () {
  return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? '1' : '0';
};
installInput();
installMirror();
load(function () {
  page.started = true;
});
