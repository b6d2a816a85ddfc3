// The data directory on the browser's storage: IndexedDB, mounted in the
// module's file system at /data, read once before the game starts and
// written through whenever the game has written a file (tarvic_page_store,
// at the end of each save) and when the page goes out of sight.
import { game, call, showNote, hideNote, logError, logInfo, pageText, logText } from './game.js';

const DATA = '/data';

export const storage = {
  readable: false,  // the stored data directory was read: it may be written back
  exclusive: true,  // no other tab of the game holds the storage
  writing: false,
  again: false,
  failed: false,
  lasting: null,    // whether the browser granted lasting storage, once asked
  waiters: [],
};

// The player reads the class of the browser's refusal, in their language;
// the log keeps the browser's own words.
function reasonKey(error) {
  const name = error && error.name;
  if (name === 'QuotaExceededError') return 'file_reason_no_space';
  if (name === 'SecurityError' || name === 'NotAllowedError') return 'file_reason_no_permission';
  return 'file_reason_other';
}

function storageFailure(key, error) {
  storage.failed = true;
  showNote('storage', pageText(key, { error: pageText(reasonKey(error)) }));
  logError(logText(key, { error: (error && error.message) || String(error) }));
}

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

export function mountStorage() {
  return earlyDatabase.then(function (db) {
    /* global IDBFS */
    if (db && IDBFS.DB_VERSION === IDB_VERSION && IDBFS.DB_STORE_NAME === IDB_STORE)
      IDBFS.dbs[DATA] = db;
    else if (db)
      db.close();
    return readStorage();
  });
}

// The module's file system keeps a file that a rename replaced findable
// under its name (it stays in the name table), so that once the new file is
// removed the old one comes back: a save removed, and its backup of long ago
// read instead. The replaced file is taken out of the table.
function mendRename(FS) {
  const rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    let replaced = null;
    try {
      replaced = FS.lookupPath(newPath).node;
    } catch (error) {
      // nothing there to replace
    }
    rename(oldPath, newPath);
    if (replaced && replaced !== FS.lookupPath(newPath).node)
      FS.hashRemoveNode(replaced);
  };
}

function readStorage() {
  return new Promise(function (resolve) {
    const FS = game.module.FS;
    mendRename(FS);
    try {
      FS.mkdir(DATA);
      FS.mount(IDBFS, {}, DATA);
    } catch (error) {
      storageFailure('web_storage_refused', error);
      resolve();
      return;
    }
    try {
      FS.syncfs(true, function (error) {
        if (error) {
          storageFailure('web_storage_refused_private', error);
        } else {
          storage.readable = true;
        }
        resolve();
      });
    } catch (error) {
      storageFailure('web_storage_refused', error);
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
        showNote('tab', pageText('web_other_tab'), { closable: true });
        resolve();
        return undefined;
      }
      resolve();
      // Held while the page lives.
      return new Promise(function () {});
    });
  });
}

// Asked for at once, while the module loads.
export const storageClaimed = claimStorage();

function settle(ok) {
  const waiters = storage.waiters;
  storage.waiters = [];
  for (const resolve of waiters) resolve(ok);
}

// Writes the data directory back; never when it could not be read (what
// is in memory then would replace a good stored save with a new game).
export function store() {
  if (!storage.readable || !storage.exclusive) {
    settle(false);
    return;
  }
  if (storage.writing) {
    storage.again = true;
    return;
  }
  storage.writing = true;
  game.module.FS.syncfs(false, function (error) {
    storage.writing = false;
    if (error) {
      storageFailure('web_save_not_kept', error);
    } else if (storage.failed) {
      storage.failed = false;
      hideNote('storage');
    }
    if (storage.again) {
      storage.again = false;
      store();
      return;
    }
    settle(!error);
  });
}

// Resolves once what the data directory holds now is in the browser's storage.
export function flush() {
  return new Promise(function (resolve) {
    storage.waiters.push(resolve);
    store();
  });
}

// A browser may clear a site's storage when space runs short, unless it
// grants the site lasting storage: asked once the game runs, and when it is
// refused the page says so (until the player closes the note).
const NOT_LASTING_CLOSED = 'tarvic-storage-note-closed';

export function askLastingStorage() {
  if (!storage.readable || !storage.exclusive || !navigator.storage || !navigator.storage.persist)
    return Promise.resolve(null);
  return navigator.storage.persist().then(function (granted) {
    storage.lasting = granted;
    if (granted) {
      hideNote('lasting');
      return true;
    }
    logInfo('the browser did not grant lasting storage: it may clear the saves when space ' +
            'runs short');
    let closed = false;
    try {
      closed = localStorage.getItem(NOT_LASTING_CLOSED) === 'yes';
    } catch (error) {
      // no local storage: the note shows
    }
    if (!closed) {
      showNote('lasting', pageText('web_storage_not_lasting'), {
        closable: true,
        closed: function () {
          try {
            localStorage.setItem(NOT_LASTING_CLOSED, 'yes');
          } catch (error) {
            // it shows again next time
          }
        },
      });
    }
    return false;
  }, function (error) {
    logError('the browser could not be asked for lasting storage: ' + error);
    return null;
  });
}
