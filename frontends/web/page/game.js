// The page's link to the game's module: its entry points by name once it has
// started, and the page's messages (on the page, in the game's log).

export const game = {
  module: null,   // the Emscripten module, once its runtime is ready
  started: false, // the game was launched: its hooks answer
};

const messageBox = document.getElementById('message');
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

export function showMessage(text) {
  messageBox.textContent = text;
  messageBox.hidden = false;
}

export function hideMessage() {
  messageBox.hidden = true;
}

// A line in the game's log (its file lives in the data directory), and on
// the console; kept until the game has started.
export function logError(text) {
  console.error('tarvic: ' + text);
  if (game.started) call('log-error', text);
  else pendingLog.push(text);
}

export function flushLog() {
  for (const text of pendingLog.splice(0)) call('log-error', text);
}
