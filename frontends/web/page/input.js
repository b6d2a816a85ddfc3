// The page's input into the module: the pointer, the wheel and the keys on
// the canvas, its size, and the page's visibility (out of sight the game
// quits as the desktop program does; back in sight it is launched again and
// credits the time away).
import { game, call, placeNotes } from './game.js';
import { canvas } from './canvas.js';

export function resize() {
  const ratio = window.devicePixelRatio || 1;
  const box = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(box.width * ratio));
  const height = Math.max(1, Math.round(box.height * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  if (!game.started) return;
  game.module._tarvic_resize(width, height);
  placeNotes(canvas);
}

export function setVisible(visible) {
  if (game.started) game.module._tarvic_visibility(visible ? 1 : 0);
}

function canvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  return [(event.clientX - box.left) * canvas.width / box.width,
          (event.clientY - box.top) * canvas.height / box.height];
}

// The window's keys, named as its settings name them.
const KEY_NAMES = {
  ' ': 'Space', Enter: 'Return', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
  ArrowDown: 'Down', Esc: 'Escape',
};

function keyName(event) {
  return KEY_NAMES[event.key] || event.key;
}

function key(down, event) {
  const modified = event.ctrlKey || event.altKey || event.metaKey;
  return game.module.ccall('tarvic_key', 'number',
                           ['number', 'string', 'number', 'number', 'number'],
                           [down, keyName(event), down && event.shiftKey ? 1 : 0,
                            down && event.repeat ? 1 : 0, down && modified ? 1 : 0]);
}

function installPointer() {
  let pointer = null;
  const send = function (kind, event) {
    if (!game.started) return;
    const at = canvasPoint(event);
    game.module._tarvic_pointer(kind, at[0], at[1]);
  };
  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || event.button !== 0 || pointer !== null) return;
    pointer = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    canvas.focus({ preventScroll: true });
    send(0, event);
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerId === pointer) send(1, event);
    // A mouse resting on a picture shows its name.
    else if (pointer === null && event.pointerType === 'mouse') send(4, event);
  });
  canvas.addEventListener('pointerleave', function (event) {
    if (pointer === null && event.pointerType === 'mouse') send(5, event);
  });
  canvas.addEventListener('pointerup', function (event) {
    if (event.pointerId !== pointer) return;
    pointer = null;
    send(2, event);
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (event.pointerId !== pointer) return;
    pointer = null;
    send(3, event);
  });
  canvas.addEventListener('wheel', function (event) {
    event.preventDefault();
    if (!game.started) return;
    const at = canvasPoint(event);
    const perNotch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
    game.module._tarvic_wheel(at[0], at[1], -event.deltaY / perNotch);
  }, { passive: false });
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });
  // No zooming or scrolling of the page while playing.
  for (const name of ['gesturestart', 'gesturechange', 'dblclick']) {
    document.addEventListener(name, function (event) {
      event.preventDefault();
    }, { passive: false });
  }
  document.addEventListener('touchmove', function (event) {
    event.preventDefault();
  }, { passive: false });
}

function installKeys() {
  window.addEventListener('keydown', function (event) {
    if (!game.started) return;
    if (event.key === 'F11') {
      event.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else if (document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function () {});
      return;
    }
    if (key(1, event)) event.preventDefault();
  });
  window.addEventListener('keyup', function (event) {
    if (game.started) key(0, event);
  });
  window.addEventListener('blur', function () {
    if (game.started) game.module._tarvic_blur();
  });
}

// A gamepad through the Gamepad API, polled on animation frames while one is
// connected: its buttons by the standard mapping's places, named as the
// shared pad rule names them, and the left stick; the rule itself (dead zone,
// repeat, what each button does) is the module's, the window's own.
const PAD_BUTTONS = {
  0: 'A', 1: 'B', 2: 'X', 3: 'Y', 4: 'LeftShoulder', 5: 'RightShoulder', 8: 'Back', 9: 'Start',
  12: 'DpadUp', 13: 'DpadDown', 14: 'DpadLeft', 15: 'DpadRight',
};

function installPad() {
  const held = new Map(); // pad index -> { buttons: Set of names, x, y }
  let polling = false;
  const pads = function () {
    const list = navigator.getGamepads ? navigator.getGamepads() : [];
    return Array.from(list || []).filter(function (pad) { return pad && pad.connected; });
  };
  const poll = function () {
    const now = performance.now() / 1000;
    const connected = pads();
    if (game.started) {
      for (const pad of connected) {
        const state = held.get(pad.index) || { buttons: new Set(), x: 0, y: 0 };
        held.set(pad.index, state);
        for (const [place, name] of Object.entries(PAD_BUTTONS)) {
          const button = pad.buttons[place];
          const down = !!button && (button.pressed || button.value > 0.5);
          if (down === state.buttons.has(name)) continue;
          if (down) state.buttons.add(name);
          else state.buttons.delete(name);
          game.module.ccall('tarvic_pad_button', null, ['string', 'number', 'number'],
                            [name, down ? 1 : 0, now]);
        }
        const x = pad.axes.length > 1 ? pad.axes[0] : 0;
        const y = pad.axes.length > 1 ? pad.axes[1] : 0;
        if (x !== state.x || y !== state.y) {
          state.x = x;
          state.y = y;
          game.module._tarvic_pad_stick(x, y, now);
        }
      }
      game.module._tarvic_pad_frame(now);
    }
    for (const index of Array.from(held.keys())) {
      if (!connected.some(function (pad) { return pad.index === index; })) {
        held.delete(index);
        if (game.started) game.module._tarvic_pad_gone();
      }
    }
    polling = connected.length > 0;
    if (polling) requestAnimationFrame(poll);
  };
  const start = function () {
    if (polling) return;
    polling = true;
    requestAnimationFrame(poll);
  };
  window.addEventListener('gamepadconnected', start);
  // A pad pulled out: the next poll lets go of what it held.
  window.addEventListener('gamepaddisconnected', start);
  // A pad already known before the page listened.
  if (pads().length > 0) start();
}

function installPage() {
  window.addEventListener('resize', resize);
  if (window.ResizeObserver) new ResizeObserver(resize).observe(canvas);
  document.addEventListener('visibilitychange', function () {
    setVisible(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () {
    setVisible(false);
  });
  window.addEventListener('pageshow', function (event) {
    if (event.persisted) setVisible(document.visibilityState === 'visible');
  });
  const redraw = function () {
    if (game.started) call('redraw');
  };
  canvas.addEventListener('contextlost', redraw);
  canvas.addEventListener('contextrestored', redraw);
}

export function installInput() {
  installPointer();
  installKeys();
  installPad();
  installPage();
}
