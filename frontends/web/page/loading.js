// Loading: the module (tarvic.js, which runs after these scripts and calls
// back through window.Module), the game's pictures and font, the storage
// read, then the game's start; and the offline copy's worker.
import { game, call, showNote, placeNotes, logError, flushLog, pageText } from './game.js';
import { canvas, FONT_FAMILY, addPicture, picturesLoaded } from './canvas.js';
import { storageClaimed, mountStorage, askLastingStorage } from './storage.js';
import { resize, setVisible } from './input.js';

const ASSETS = '/assets';

function loadPictures() {
  const FS = game.module.FS;
  const files = [];
  (function walk(path) {
    for (const name of FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const full = path + '/' + name;
      if (FS.isDir(FS.stat(full).mode)) walk(full);
      else if (/\.(svg|png)$/i.test(name)) files.push(full);
    }
  })(ASSETS);
  return Promise.all(files.map(function (file) {
    const type = /\.svg$/i.test(file) ? 'image/svg+xml' : 'image/png';
    const url = URL.createObjectURL(new Blob([FS.readFile(file)], { type: type }));
    const image = new Image();
    image.src = url;
    const entry = addPicture(file, image);
    return image.decode().then(function () {
      entry.ok = true;
    }, function () {
      entry.failed = true;
      logError('picture ' + file + ' cannot be drawn');
    });
  })).then(function () {
    picturesLoaded();
    // Drawn where they were left out.
    if (game.started) call('redraw');
  });
}

// Asked for at once, while the module loads.
const fontsLoaded = !document.fonts ? Promise.resolve([[1], [1]]) :
  Promise.all([document.fonts.load('16px ' + FONT_FAMILY),
               document.fonts.load('bold 16px ' + FONT_FAMILY)]);

function loadFonts() {
  return fontsLoaded.then(function (faces) {
    if (faces[0].length === 0 || faces[1].length === 0)
      logError('the game\'s font did not load; texts are measured in another one');
  });
}

function marked(name, promise) {
  return promise.then(function (value) {
    performance.mark('tarvic-' + name);
    return value;
  });
}

// The module's runtime is ready: the game starts once its storage and font
// are; the pictures come while it runs, and what shows them is drawn again.
function boot(started) {
  const module = game.module = window.Module;
  performance.mark('tarvic-runtime');
  resize();
  marked('pictures', loadPictures());
  Promise.all([marked('storage', storageClaimed.then(mountStorage)),
               marked('fonts', loadFonts())]).then(function () {
    performance.mark('tarvic-ready');
    game.started = true;
    module._tarvic_resize(canvas.width, canvas.height);
    module._tarvic_start();
    placeNotes(canvas);
    flushLog();
    askLastingStorage();
    if (document.visibilityState !== 'visible') setVisible(false);
    started();
  }).catch(function (error) {
    // The details are the developer's: the console has them.
    showNote('start', pageText('web_start_failed', { error: pageText('file_reason_other') }));
    console.error(error);
  });
}

// Set before tarvic.js runs (a deferred script after this module); `started`
// is called once the game runs.
export function load(started) {
  window.Module = {
    postRun: [function () { boot(started); }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) {
      showNote('abort', pageText('web_aborted', { error: pageText('file_reason_other') }));
      console.error('tarvic: aborted: ' + what);
    },
  };
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('tarvic: no offline copy: ' + error);
      });
    });
  }
}
