// The page around the game's module: the canvas it draws on, the pointer and
// keys it takes, the browser's storage its data directory lives in, and the
// messages it shows. The module calls window.tarvicPage (see library.js); the
// page calls the module's tarvic_* entry points and its hooks by name
// (window.tarvic.call).
'use strict';

(function () {
  const canvas = document.getElementById('screen');
  const ctx = canvas.getContext('2d', { alpha: false });
  const messageBox = document.getElementById('message');
  const FONT_FAMILY = '"DejaVu Sans"';
  const DATA = '/data';
  const ASSETS = '/assets';
  // How often the data directory is looked at for changes to store.
  const STORE_CHECK_MS = 1000;

  let module = null;
  let started = false;
  let picturesLoading = true;
  const pictures = new Map(); // file -> {image, ok}
  const rasters = new Map(); // picture at a size and tint -> {canvas, used}
  const lineMetrics = new Map(); // font -> {ascent, height}
  const pendingLog = [];
  const storage = {
    readable: false,  // the stored data directory was read: it may be written back
    exclusive: true,  // no other tab of the game holds the storage
    writing: false,
    again: false,
    failed: false,
    signature: '',
    waiters: [],
  };

  function rgba(colour) {
    return 'rgba(' + (colour >>> 24) + ',' + ((colour >>> 16) & 255) + ',' +
           ((colour >>> 8) & 255) + ',' + ((colour & 255) / 255) + ')';
  }

  function font(bold, size) {
    return (bold ? 'bold ' : '') + size + 'px ' + FONT_FAMILY;
  }

  function metrics(bold, size) {
    const key = font(bold, size);
    let found = lineMetrics.get(key);
    if (!found) {
      ctx.font = key;
      const m = ctx.measureText('Hg');
      const ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.93;
      const descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.24;
      found = { ascent: ascent, height: Math.ceil(ascent + descent) };
      lineMetrics.set(key, found);
    }
    return found;
  }

  function widthOf(text) {
    return ctx.measureText(text).width;
  }

  // The lines of a text: a line break always breaks; with a wrap width, words
  // go on the line while they fit, and a word wider than a line is cut.
  function lines(text, bold, size, wrap) {
    ctx.font = font(bold, size);
    const out = [];
    for (const paragraph of text.split('\n')) {
      if (wrap <= 0 || widthOf(paragraph) <= wrap) {
        out.push(paragraph);
        continue;
      }
      let line = '';
      for (const word of paragraph.split(' ')) {
        const candidate = line === '' ? word : line + ' ' + word;
        if (widthOf(candidate) <= wrap) {
          line = candidate;
          continue;
        }
        if (line !== '') out.push(line);
        line = word;
        while (line.length > 1 && widthOf(line) > wrap) {
          let cut = line.length - 1;
          while (cut > 1 && widthOf(line.slice(0, cut)) > wrap) cut--;
          out.push(line.slice(0, cut));
          line = line.slice(cut);
        }
      }
      out.push(line);
    }
    return out;
  }

  function roundedPath(x, y, w, h, radius) {
    const r = Math.max(0, Math.min(radius, Math.floor(Math.min(w, h) / 2)));
    ctx.beginPath();
    if (r === 0) ctx.rect(x, y, w, h);
    else ctx.roundRect(x, y, w, h, r);
  }

  function raster(file, width, height, tint) {
    const key = file + '|' + width + 'x' + height + '|' + (tint >>> 8);
    let entry = rasters.get(key);
    if (!entry) {
      const picture = pictures.get(file);
      const surface = document.createElement('canvas');
      surface.width = width;
      surface.height = height;
      const c = surface.getContext('2d');
      c.drawImage(picture.image, 0, 0, width, height);
      if ((tint >>> 8) !== 0xFFFFFF) {
        // The tint multiplies the picture's colours; its shape stays.
        c.globalCompositeOperation = 'multiply';
        c.fillStyle = rgba((tint | 255) >>> 0);
        c.fillRect(0, 0, width, height);
        c.globalCompositeOperation = 'destination-in';
        c.drawImage(picture.image, 0, 0, width, height);
      }
      entry = { canvas: surface, used: true };
      rasters.set(key, entry);
    }
    entry.used = true;
    return entry.canvas;
  }

  let clipped = false;
  let firstFrameAt = 0;

  const page = window.tarvicPage = {
    hooks: {},
    draws: 0,

    measure: function (text, bold, size, wrap) {
      const found = lines(text, bold, size, wrap);
      let width = 0;
      for (const line of found) width = Math.max(width, widthOf(line));
      return [Math.ceil(width), found.length * metrics(bold, size).height];
    },
    pictureReady: function (file) {
      const picture = pictures.get(file);
      return !!(picture && picture.ok);
    },
    // 0 none (or undrawable), 1 ready, 2 still loading.
    pictureState: function (file) {
      const picture = pictures.get(file);
      if (!picture) return picturesLoading ? 2 : 0;
      return picture.ok ? 1 : picture.failed ? 0 : 2;
    },
    begin: function (width, height, letterboxed, letterbox) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      if (letterboxed) {
        ctx.fillStyle = rgba((letterbox | 255) >>> 0);
        ctx.fillRect(0, 0, width, height);
      }
      for (const entry of rasters.values()) entry.used = false;
      ctx.save();
      clipped = false;
    },
    clip: function (on, x, y, w, h) {
      ctx.restore();
      ctx.save();
      clipped = on;
      if (on) {
        ctx.beginPath();
        ctx.rect(x, y, w, h);
        ctx.clip();
      }
    },
    fill: function (x, y, w, h, radius, colour) {
      ctx.fillStyle = rgba(colour);
      if (radius <= 0) {
        ctx.fillRect(x, y, w, h);
        return;
      }
      roundedPath(x, y, w, h, radius);
      ctx.fill();
    },
    stroke: function (x, y, w, h, radius, thickness, colour) {
      // Inside the rectangle, as the window draws it.
      const t = Math.min(thickness, Math.floor(Math.min(w, h) / 2));
      if (t <= 0) return;
      ctx.strokeStyle = rgba(colour);
      ctx.lineWidth = t;
      roundedPath(x + t / 2, y + t / 2, w - t, h - t, Math.max(0, radius - t / 2));
      ctx.stroke();
    },
    picture: function (file, pw, ph, sx, sy, sw, sh, x, y, w, h, tint) {
      if (!page.pictureReady(file) || pw <= 0 || ph <= 0) return;
      const source = raster(file, pw, ph, tint);
      ctx.globalAlpha = (tint & 255) / 255;
      ctx.drawImage(source, sx, sy, Math.min(sw, pw - sx), Math.min(sh, ph - sy), x, y, w, h);
      ctx.globalAlpha = 1;
    },
    text: function (text, bold, size, wrap, align, colour, x, y, w) {
      const found = lines(text, bold, size, wrap);
      const m = metrics(bold, size);
      ctx.fillStyle = rgba(colour);
      ctx.textBaseline = 'alphabetic';
      found.forEach(function (line, i) {
        const lw = widthOf(line);
        let at = x;
        if (align === 1) at = x + (w - lw) / 2;
        else if (align === 2) at = x + w - lw;
        ctx.fillText(line, at, y + i * m.height + m.ascent);
      });
    },
    line: function (x1, y1, x2, y2, colour) {
      ctx.strokeStyle = rgba(colour);
      ctx.lineWidth = 1;
      ctx.beginPath();
      ctx.moveTo(x1 + 0.5, y1 + 0.5);
      ctx.lineTo(x2 + 0.5, y2 + 0.5);
      ctx.stroke();
    },
    end: function () {
      ctx.restore();
      for (const [key, entry] of rasters) {
        if (!entry.used) rasters.delete(key);
      }
      page.draws++;
      if (firstFrameAt === 0) {
        performance.mark('tarvic-first-frame');
        firstFrameAt = performance.now();
        page.firstFrameAt = firstFrameAt;
        document.documentElement.dataset.drawn = 'yes';
      }
    },
    store: function () {
      store();
    },
    callHook: function (name, argument) {
      const hook = page.hooks[name];
      return hook ? hook(argument) : null;
    },
    // Resolves once what the data directory holds now is in the browser's storage.
    flush: function () {
      return new Promise(function (resolve) {
        storage.waiters.push(resolve);
        store();
      });
    },
    storage: storage,
  };

  // The module's hooks, by name (see frontends/web/Bridge.h).
  window.tarvic = {
    call: function (name, argument) {
      if (!started) return null;
      const pointer = module.ccall('tarvic_call', 'number', ['string', 'string'],
                                   [name, argument === undefined ? '' : String(argument)]);
      if (pointer === 0) return null;
      const text = module.UTF8ToString(pointer);
      module._free(pointer);
      return text;
    },
    hooks: page.hooks,
  };

  // ---- saves the player carries: a download out, a picked or dropped file in

  function bytesToBase64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  page.hooks.download = function (named) {
    const cut = named.indexOf('\n');
    const name = named.slice(0, cut);
    const text = atob(named.slice(cut + 1));
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
    return name + ' (the browser\'s downloads)';
  };

  function offerFile(file) {
    return file.arrayBuffer().then(function (buffer) {
      window.tarvic.call('offer-file', file.name + '\n' + bytesToBase64(new Uint8Array(buffer)));
    }).catch(function (error) {
      logError('the file ' + file.name + ' could not be read: ' + error);
    });
  }

  page.hooks['pick-file'] = function () {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = '.tarvic,.txt,application/octet-stream,text/plain';
    input.addEventListener('change', function () {
      if (input.files && input.files[0]) offerFile(input.files[0]);
    });
    input.click();
    return 'asked';
  };

  canvas.addEventListener('dragover', function (event) {
    event.preventDefault();
  });
  canvas.addEventListener('drop', function (event) {
    event.preventDefault();
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file && started) offerFile(file);
  });

  function showMessage(text) {
    messageBox.textContent = text;
    messageBox.hidden = false;
  }

  function hideMessage() {
    messageBox.hidden = true;
  }

  // A line in the game's log (its file lives in the data directory), and on
  // the console.
  function logError(text) {
    console.error('tarvic: ' + text);
    if (started) window.tarvic.call('log-error', text);
    else pendingLog.push(text);
  }

  function storageFailure(text) {
    storage.failed = true;
    showMessage(text);
    logError(text);
  }

  // ---- storage: the data directory on IndexedDB -------------------------

  // The database is opened while the module loads (the way the module's
  // file system opens it), and handed over to it.
  const IDB_VERSION = 21;
  const IDB_STORE = 'FILE_DATA';
  const earlyDatabase = new Promise(function (resolve) {
    try {
      const request = indexedDB.open(DATA, IDB_VERSION);
      request.onupgradeneeded = function (event) {
        const db = event.target.result;
        const store = db.objectStoreNames.contains(IDB_STORE)
          ? event.target.transaction.objectStore(IDB_STORE) : db.createObjectStore(IDB_STORE);
        if (!store.indexNames.contains('timestamp'))
          store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function (event) {
        event.preventDefault();
        resolve(null);
      };
    } catch (error) {
      resolve(null);
    }
  });

  function mountStorage() {
    return earlyDatabase.then(function (db) {
      /* global IDBFS */
      if (db && IDBFS.DB_VERSION === IDB_VERSION && IDBFS.DB_STORE_NAME === IDB_STORE)
        IDBFS.dbs[DATA] = db;
      else if (db)
        db.close();
      return readStorage();
    });
  }

  function readStorage() {
    return new Promise(function (resolve) {
      const FS = module.FS;
      try {
        FS.mkdir(DATA);
        FS.mount(IDBFS, {}, DATA);
      } catch (error) {
        storageFailure('The browser refused its storage (' + error + '): this game plays, ' +
                       'but nothing of it will be kept.');
        resolve();
        return;
      }
      try {
        FS.syncfs(true, function (error) {
          if (error) {
            storageFailure('The browser refused its storage (' + (error.message || error) +
                           '; private browsing?): this game plays, but nothing of it will ' +
                           'be kept.');
          } else {
            storage.readable = true;
            storage.signature = signature();
          }
          resolve();
        });
      } catch (error) {
        storageFailure('The browser refused its storage (' + error + '): this game plays, ' +
                       'but nothing of it will be kept.');
        resolve();
      }
    });
  }

  // Only one tab may write the storage: two would overwrite each other's saves.
  function claimStorage() {
    if (!navigator.locks) return Promise.resolve();
    return new Promise(function (resolve) {
      navigator.locks.request('tarvic-data', { ifAvailable: true }, function (lock) {
        if (!lock) {
          storage.exclusive = false;
          showMessage('Tarvic is open in another tab or window: this one plays without ' +
                      'keeping anything. Close it and go on in the other.');
          resolve();
          return undefined;
        }
        resolve();
        // Held while the page lives.
        return new Promise(function () {});
      });
    });
  }

  const storageClaimed = claimStorage();

  function signature() {
    const FS = module.FS;
    const parts = [];
    (function walk(path) {
      let names;
      try {
        names = FS.readdir(path);
      } catch (error) {
        return;
      }
      for (const name of names) {
        if (name === '.' || name === '..') continue;
        const full = path + '/' + name;
        const stat = FS.stat(full);
        if (FS.isDir(stat.mode)) walk(full);
        else parts.push(full + ':' + stat.size + ':' + stat.mtime.getTime());
      }
    })(DATA);
    return parts.sort().join('|');
  }

  function settle(ok) {
    const waiters = storage.waiters;
    storage.waiters = [];
    for (const resolve of waiters) resolve(ok);
  }

  // Writes the data directory back; never when it could not be read (what
  // is in memory then would replace a good stored save with a new game).
  function store() {
    if (!storage.readable || !storage.exclusive) {
      settle(false);
      return;
    }
    if (storage.writing) {
      storage.again = true;
      return;
    }
    storage.writing = true;
    storage.signature = signature();
    module.FS.syncfs(false, function (error) {
      storage.writing = false;
      if (error) {
        storageFailure('The browser did not keep the last save (' + (error.message || error) +
                       '; storage full?). The game goes on and tries again at the next save.');
      } else if (storage.failed) {
        storage.failed = false;
        hideMessage();
      }
      if (storage.again) {
        storage.again = false;
        store();
        return;
      }
      settle(!error);
    });
  }

  function watchStorage() {
    setInterval(function () {
      if (!storage.readable || storage.writing) return;
      if (signature() !== storage.signature) store();
    }, STORE_CHECK_MS);
  }

  // ---- pictures and the font ----------------------------------------------

  function loadPictures() {
    const FS = module.FS;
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
      const entry = { image: image, ok: false };
      pictures.set(file, entry);
      return image.decode().then(function () {
        entry.ok = true;
      }, function () {
        entry.failed = true;
        logError('picture ' + file + ' cannot be drawn');
      });
    })).then(function () {
      picturesLoading = false;
      // Drawn where they were left out.
      if (started) window.tarvic.call('redraw');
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

  // ---- the canvas and input -----------------------------------------------

  function resize() {
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    if (started) module._tarvic_resize(width, height);
  }

  function canvasPoint(event) {
    const box = canvas.getBoundingClientRect();
    return [(event.clientX - box.left) * canvas.width / box.width,
            (event.clientY - box.top) * canvas.height / box.height];
  }

  let pointer = null;

  function pointerEvent(kind, event) {
    if (!started) return;
    const at = canvasPoint(event);
    module._tarvic_pointer(kind, at[0], at[1]);
  }

  canvas.addEventListener('pointerdown', function (event) {
    if (!event.isPrimary || event.button !== 0 || pointer !== null) return;
    pointer = event.pointerId;
    canvas.setPointerCapture(event.pointerId);
    canvas.focus({ preventScroll: true });
    pointerEvent(0, event);
    event.preventDefault();
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerId === pointer) pointerEvent(1, event);
  });
  canvas.addEventListener('pointerup', function (event) {
    if (event.pointerId !== pointer) return;
    pointer = null;
    pointerEvent(2, event);
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (event.pointerId !== pointer) return;
    pointer = null;
    pointerEvent(3, event);
  });
  canvas.addEventListener('wheel', function (event) {
    event.preventDefault();
    if (!started) return;
    const at = canvasPoint(event);
    const perNotch = event.deltaMode === 1 ? 3 : event.deltaMode === 2 ? 1 : 100;
    module._tarvic_wheel(at[0], at[1], -event.deltaY / perNotch);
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

  // The window's keys, named as its settings name them.
  const KEY_NAMES = {
    ' ': 'Space', Enter: 'Return', ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up',
    ArrowDown: 'Down', Esc: 'Escape',
  };

  function keyName(event) {
    return KEY_NAMES[event.key] || event.key;
  }

  window.addEventListener('keydown', function (event) {
    if (!started) return;
    if (event.key === 'F11') {
      event.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else if (document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function () {});
      return;
    }
    const modified = event.ctrlKey || event.altKey || event.metaKey;
    const taken = module.ccall('tarvic_key', 'number',
                               ['number', 'string', 'number', 'number', 'number'],
                               [1, keyName(event), event.shiftKey ? 1 : 0,
                                event.repeat ? 1 : 0, modified ? 1 : 0]);
    if (taken) event.preventDefault();
  });
  window.addEventListener('keyup', function (event) {
    if (!started) return;
    module.ccall('tarvic_key', 'number', ['number', 'string', 'number', 'number', 'number'],
                 [0, keyName(event), 0, 0, 0]);
  });
  window.addEventListener('blur', function () {
    if (started) module._tarvic_blur();
  });
  window.addEventListener('resize', resize);
  if (window.ResizeObserver) new ResizeObserver(resize).observe(canvas);

  // Out of sight, the game quits as the desktop program does; back in
  // sight it is launched again and credits the time away.
  function setVisible(visible) {
    if (started) module._tarvic_visibility(visible ? 1 : 0);
  }
  document.addEventListener('visibilitychange', function () {
    setVisible(document.visibilityState === 'visible');
  });
  window.addEventListener('pagehide', function () {
    setVisible(false);
  });
  window.addEventListener('pageshow', function (event) {
    if (event.persisted) setVisible(document.visibilityState === 'visible');
  });
  canvas.addEventListener('contextlost', function () {
    if (started) window.tarvic.call('redraw');
  });
  canvas.addEventListener('contextrestored', function () {
    if (started) window.tarvic.call('redraw');
  });

  // ---- start ----------------------------------------------------------------

  function boot() {
    module = window.Module;
    performance.mark('tarvic-runtime');
    resize();
    const marked = function (name, promise) {
      return promise.then(function (value) {
        performance.mark('tarvic-' + name);
        return value;
      });
    };
    // The pictures come while the game runs; what shows them is drawn again then.
    marked('pictures', loadPictures());
    Promise.all([marked('storage', storageClaimed.then(mountStorage)),
                 marked('fonts', loadFonts())]).then(function () {
      performance.mark('tarvic-ready');
      started = true;
      module._tarvic_resize(canvas.width, canvas.height);
      module._tarvic_start();
      for (const text of pendingLog.splice(0)) window.tarvic.call('log-error', text);
      watchStorage();
      if (document.visibilityState !== 'visible') setVisible(false);
      page.started = true;
    }).catch(function (error) {
      showMessage('The game could not start: ' + error);
      console.error(error);
    });
  }

  window.Module = {
    postRun: [boot],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    onAbort: function (what) {
      showMessage('The game stopped on an error (' + what + '). Reload the page to go on ' +
                  'from the last save.');
    },
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('tarvic: no offline copy: ' + error);
      });
    });
  }
})();
