// The player's progress on the page: the module's snapshots (the desktop's
// format, hosts/web/page_snapshots.h) kept in the browser's IndexedDB, one
// record per snapshot, found by the world it belongs to (the first 16
// hexadecimal digits of the world's digest, as the desktop names a world's
// folder). Every F5 save is kept; a run has one automatic snapshot,
// replaced as the run goes on, and the module says how many runs' ones to
// keep. Also: the offer to go on, a snapshot downloaded or loaded as a
// file, and the automatic snapshot written once the player pauses after a
// step (kPause) and when the page is hidden or closed.
// page.js attaches it as page.progress; page_library.js calls it.
'use strict';

var VelmorProgress = (function () {
  var kDatabase = 'velmor';
  var kStore = 'snapshots';
  // A step is kept after this long without another: walking writes
  // nothing, a pause does, long before a phone may end a page left alone.
  var kPause = 1000;

  function pad(n) { return (n < 10 ? '0' : '') + n; }

  // "frst1, 12:40:05 on 2027-01-03", as the window's title says it.
  function timeAndPlace(record) {
    var when = new Date(record.takenAt);
    var date = when.getFullYear() + '-' + pad(when.getMonth() + 1) + '-' + pad(when.getDate());
    var time = pad(when.getHours()) + ':' + pad(when.getMinutes()) + ':' + pad(when.getSeconds());
    return (record.place ? record.place + ', ' : '') + time + ' on ' + date;
  }

  // The window's name for a save taken now on `place`
  // (hosts/sdl/snapshot_slots.h), so that a downloaded file put in its
  // folder is found there as a save.
  function fileName(place) {
    var now = new Date();
    var stamp = now.getFullYear() + '-' + pad(now.getMonth() + 1) + '-' + pad(now.getDate()) + '-' +
                pad(now.getHours()) + '-' + pad(now.getMinutes()) + '-' + pad(now.getSeconds());
    return 'save-' + stamp + '-' + place.replace(/[^A-Za-z0-9_]/g, '') + '.snapshot';
  }

  // Oldest first: a run's automatic snapshot keeps its record as it is
  // replaced, so the time it was taken orders them, and the record's number
  // where two share a time.
  function byAge(a, b) { return a.takenAt - b.takenAt || a.id - b.id; }

  function request(operation) {
    return new Promise(function (resolve, reject) {
      operation.onsuccess = function () { resolve(operation.result); };
      operation.onerror = function () { reject(operation.error); };
    });
  }

  function attach(page, ui) {
    var opened = null;
    var refused = null;  // why the browser keeps nothing, once known
    // The writes, one after the other; and the run whose automatic
    // snapshot lies in the record `id`.
    var writes = Promise.resolve();
    var automaticOf = {run: 0, id: null};
    var pauseTimer = null;
    // Why the module is asked to keep the game now (the browser tests read
    // it back as stats.lastKept): 'pause', 'hidden', 'closed', or the run's
    // end when the module keeps it of itself.
    var keepingFor = 'end';

    // The database, opened once; fails with the browser's reason.
    function database() {
      if (!opened) {
        opened = new Promise(function (resolve, reject) {
          if (!window.indexedDB) throw new Error('this browser has no IndexedDB');
          var opening = indexedDB.open(kDatabase, 1);
          opening.onupgradeneeded = function () {
            opening.result.createObjectStore(kStore, {keyPath: 'id', autoIncrement: true})
              .createIndex('world', 'world');
          };
          opening.onsuccess = function () { resolve(opening.result); };
          opening.onerror = function () { reject(opening.error); };
          opening.onblocked = function () { reject(new Error('another page of this site holds the storage')); };
        }).catch(function (error) {
          storageRefused(error);
          throw error;
        });
      }
      return opened;
    }

    function reason(error) { return (error && (error.message || error.name)) || String(error); }

    function storageRefused(error) {
      if (refused) return;
      refused = reason(error);
      ui.showProblem('Progress cannot be kept: the browser refuses this page its storage (' + refused +
                     '; a private window may do so). Leaving or reloading the page ends the game.');
    }

    function notSaved(error) {
      var full = error && error.name === 'QuotaExceededError';
      ui.showProblem(full ? 'Not saved: the browser\'s storage for this page is full. ' +
                            'Free some in the browser\'s site settings, or download the game as a file.'
                          : 'Not saved: ' + reason(error) + '.');
    }

    // The records of `world`, oldest first.
    function recordsOf(db, world) {
      var index = db.transaction(kStore).objectStore(kStore).index('world');
      return request(index.getAll(world)).then(function (records) { return records.sort(byAge); });
    }

    function newest(records, savesOnly) {
      for (var i = records.length - 1; i >= 0; --i) {
        if (!savesOnly || records[i].kind === 'save') return records[i];
      }
      return null;
    }

    // The snapshot codec (snapshot_codec.js, named by index.html's meta
    // velmor-snapshot-codec): loaded once the game waits for its first
    // key, or sooner when the storage keeps snapshots, so that a first
    // visit does without it.
    var codecLoading = null;
    var codecRefused = false;
    function codecLoaded() { return typeof window.VelmorCodec !== 'undefined'; }
    function loadCodec() {
      if (codecLoaded()) return Promise.resolve();
      if (!codecLoading) {
        var named = document.querySelector('meta[name="velmor-snapshot-codec"]');
        var file = named ? named.content : 'snapshot_codec.js';
        codecLoading = new Promise(function (resolve, reject) {
          var script = document.createElement('script');
          script.src = file;
          script.onload = function () {
            if (codecLoaded()) resolve();
            else reject(new Error(file + ' is damaged'));
          };
          script.onerror = function () { reject(new Error(file + ' did not load')); };
          document.head.appendChild(script);
        }).catch(function (error) {
          // Asked again at the next need: the line may be back.
          codecLoading = null;
          if (!codecRefused) {
            codecRefused = true;
            ui.showProblem('The game cannot be kept: ' + error.message + '.');
          }
          throw error;
        });
      }
      return codecLoading;
    }
    function anyKept() {
      return database().then(function (db) {
        return request(db.transaction(kStore).objectStore(kStore).count());
      }).then(function (count) { return count > 0; }, function () { return false; });
    }

    function takeFile(path) {
      var bytes = page.module.FS.readFile(path);
      page.module.FS.unlink(path);
      return bytes;
    }

    var progress = {
      // Whether a game left now is kept (the browser gives storage).
      kept: function () { return refused === null; },

      // For the module (velmor_page_load_codec): 1 once the codec is
      // there, 0 when it could not be loaded, or with `onlyIfKept` when the
      // storage keeps no snapshot.
      codecLoaded: codecLoaded,
      loadCodec: function (onlyIfKept) {
        var needed = onlyIfKept ? anyKept() : Promise.resolve(true);
        return needed.then(function (load) {
          if (!load) return 0;
          return loadCodec().then(function () { return 1; }, function () { return 0; });
        });
      },
      // The game waits for its first key: the codec comes while the player
      // looks.
      loadCodecSoon: function () {
        var load = function () { loadCodec().catch(function () {}); };
        if (window.requestIdleCallback) requestIdleCallback(load, {timeout: 1000});
        else setTimeout(load, 0);
      },

      say: function (text, detail) {
        ui.say(text + '.');
        if (detail) console.log(text + ': ' + detail);
      },

      // 1 to go on from the newest snapshot of `world`, 0 for a new game;
      // the player is asked only when there is one.
      offerContinue: function (world) {
        return database().then(function (db) { return recordsOf(db, world); }).then(function (records) {
          var last = newest(records, false);
          if (!last) return 0;
          return ask('A game of this world is kept: ' + timeAndPlace(last) + '.');
        }, function () { return 0; });
      },

      fetch: function (world, savesOnly, path) {
        return database().then(function (db) { return recordsOf(db, world); }).then(function (records) {
          var found = newest(records, savesOnly);
          if (!found) return 0;
          page.module.FS.writeFile(path, found.bytes);
          return 1;
        }).catch(function (error) {
          if (!refused) ui.showProblem('Not loaded: the browser\'s storage cannot be read (' + reason(error) + ').');
          return -1;
        });
      },

      loadFile: function (file) { loadFile(file); },

      moved: function () {
        clearTimeout(pauseTimer);
        pauseTimer = setTimeout(function () { keepNow('pause'); }, kPause);
      },

      keep: function (path, automatic, world, place, automaticKept) {
        var record = {world: world, kind: automatic ? 'auto' : 'save', place: place,
                      takenAt: Date.now(), bytes: takeFile(path)};
        var run = page.stats.runs;
        var why = automatic ? keepingFor : 'save';
        writes = writes.then(function () { return database(); }).then(function (db) {
          return new Promise(function (resolve, reject) {
            var transaction = db.transaction(kStore, 'readwrite');
            var store = transaction.objectStore(kStore);
            if (automatic && automaticOf.run === run && automaticOf.id !== null) record.id = automaticOf.id;
            store.put(record).onsuccess = function (event) {
              if (automatic) automaticOf = {run: run, id: event.target.result};
            };
            if (automatic) {
              // The newest few automatic ones stay (this one among them).
              store.index('world').getAll(world).onsuccess = function (event) {
                var old = event.target.result.filter(function (r) { return r.kind === 'auto'; })
                  .sort(byAge);
                old.slice(0, Math.max(0, old.length - automaticKept))
                  .forEach(function (r) { store.delete(r.id); });
              };
            }
            transaction.oncomplete = resolve;
            transaction.onabort = function () { reject(transaction.error); };
            transaction.onerror = function (event) { event.preventDefault(); };
          });
        }).then(function () {
          page.stats.kept += 1;
          page.stats.lastKept = why;
          if (!automatic) ui.say('Saved ' + timeAndPlace(record) + '.');
        }, function (error) { if (!refused) notSaved(error); });
      },
    };

    // --- Going on or starting anew ---------------------------------------

    var offer = document.createElement('div');
    offer.id = 'progress-offer';
    offer.setAttribute('role', 'dialog');
    offer.setAttribute('aria-label', 'Continue the kept game');
    offer.hidden = true;
    offer.innerHTML = '<p></p><button type="button" data-answer="1">Continue</button>' +
                      '<button type="button" data-answer="0">New game</button>';
    document.body.appendChild(offer);

    function ask(text) {
      offer.querySelector('p').textContent = text;
      offer.hidden = false;
      offer.querySelector('button').focus();
      return new Promise(function (resolve) {
        offer.querySelectorAll('button').forEach(function (button) {
          button.onclick = function () {
            offer.hidden = true;
            ui.focusGame();
            resolve(Number(button.dataset.answer));
          };
        });
      });
    }

    // While the question stands, keys answer it and reach no game: Enter or
    // Space presses the button that has the focus, Tab and the arrows move it.
    // What is typed in a box of text (the player's keys) is the box's.
    window.addEventListener('keydown', function (event) {
      if (offer.hidden || event.target instanceof HTMLTextAreaElement) return;
      event.stopImmediatePropagation();
      if (/^Arrow/.test(event.key)) {
        event.preventDefault();
        var buttons = offer.querySelectorAll('button');
        (document.activeElement === buttons[0] ? buttons[1] : buttons[0]).focus();
      } else if (event.key !== 'Enter' && event.key !== ' ' && event.key !== 'Tab') {
        event.preventDefault();
      }
    }, true);

    // --- Files -------------------------------------------------------------

    function download() {
      if (!page.module) return;
      if (!codecLoaded()) {
        loadCodec().then(download, function () {});
        return;
      }
      var path = page.module._velmor_progress_file();
      if (!path) {
        ui.say('Nothing to save yet: the game is kept while the hero explores.');
        return;
      }
      var bytes = takeFile(page.module.UTF8ToString(path));
      var link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = fileName(page.module.UTF8ToString(page.module._velmor_progress_place()));
      link.click();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }

    // The game loads it at its next exploration wait (at once when the hero
    // stands exploring), as F9 would.
    function loadFile(file) {
      if (!page.module) return;
      file.arrayBuffer().then(function (bytes) {
        var FS = page.module.FS;
        if (!FS.analyzePath('/snapshots').exists) FS.mkdir('/snapshots');
        FS.writeFile('/snapshots/chosen.snapshot', new Uint8Array(bytes));
        page.snapshotChosen = true;
        ui.wake();
      });
    }

    var saveButton = document.createElement('button');
    saveButton.type = 'button';
    saveButton.id = 'save-file';
    saveButton.title = 'Download the game as a .snapshot file, which the desktop velmor loads too';
    saveButton.textContent = 'Save to file';
    saveButton.addEventListener('click', download);
    // As the world chooser: a label for the pointer, the chooser itself out
    // of sight but reachable by the keyboard.
    var loadLabel = document.createElement('label');
    loadLabel.className = 'button';
    loadLabel.htmlFor = 'snapshot-file';
    loadLabel.title = 'Go on from a .snapshot file of this world (from the page or the desktop)';
    loadLabel.textContent = 'Load from file…';
    var loadInput = document.createElement('input');
    loadInput.type = 'file';
    loadInput.id = 'snapshot-file';
    loadInput.className = 'unseen';
    loadInput.accept = '.snapshot';
    loadInput.setAttribute('aria-label', 'Load the game from a .snapshot file');
    loadInput.addEventListener('change', function () {
      var file = loadInput.files[0];
      loadInput.value = '';
      if (file) loadFile(file);
      ui.focusGame();
    });
    [saveButton, loadLabel].forEach(function (control) {
      control.addEventListener('mousedown', function (event) { event.preventDefault(); });
    });
    var status = ui.bar.querySelector('#status');
    ui.bar.insertBefore(saveButton, status);
    ui.bar.insertBefore(loadLabel, status);
    ui.bar.insertBefore(loadInput, status);

    // --- Leaving -----------------------------------------------------------

    // A page hidden may never be shown again (a phone ends it, a tab is
    // closed): the game held at its last exploration wait is kept.
    function keepNow(why) {
      clearTimeout(pauseTimer);
      if (!page.module || !page.module._velmor_keep_progress) return;
      // A game left before the codec has come is kept once it has (a page
      // being closed may be gone by then), and once the module, which may
      // have waited for it too, has gone on to its key wait.
      if (!codecLoaded()) {
        loadCodec().then(function () { setTimeout(function () { keepNow(why); }, 0); }, function () {});
        return;
      }
      keepingFor = why;
      try {
        page.module._velmor_keep_progress();
      } finally {
        keepingFor = 'end';
      }
    }
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') keepNow('hidden');
    });
    window.addEventListener('pagehide', function () { keepNow('closed'); });

    // The storage is asked for at once, so that a page that can keep
    // nothing says so before the player has played.
    database().catch(function () {});
    return progress;
  }

  return {attach: attach};
})();
