// The page around the game: its keyboard, its canvas, the world it plays,
// and the buttons. The module (velmor.js) calls into this through
// page_library.js as Module.velmorPage.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var view = VelmorScreenView.create(canvas, null);
  var statusLine = document.getElementById('status');
  var messagePanel = document.getElementById('message');
  var module = null;
  var worldCount = 0;
  var keysBeforeRun = 0;
  var waitedBefore = false;  // the game has waited for a key since the page opened
  var settingsProblem = '';  // what the panel says of the settings, if it does
  var kLoading = 'Loading velmor…';

  // The keys as the window gives them, by the key script's names of them
  // (the module turns a name into its code, hosts/run_files/key_script.cpp).
  // The arrows go by the physical key, so the keypad's walk the hero
  // whatever Num Lock says; the other named keys go by what the key means.
  var kArrows = {
    ArrowUp: 'up', Numpad8: 'up', ArrowDown: 'down', Numpad2: 'down',
    ArrowLeft: 'left', Numpad4: 'left', ArrowRight: 'right', Numpad6: 'right',
  };
  var kNamed = {
    Enter: 'enter', Escape: 'esc', Backspace: 'backspace', Tab: 'tab',
    F1: 'f1', F2: 'f2', F3: 'f3', F4: 'f4', F5: 'f5', F6: 'f6', F7: 'f7', F8: 'f8', F9: 'f9',
    F10: 'f10', Home: 'home', End: 'end', PageUp: 'pgup', PageDown: 'pgdn', Insert: 'ins',
    Delete: 'del',
  };

  var page = {
    canvas: canvas,
    view: view,
    module: null,
    keys: [],
    // The world being played ({drive, name}) and the one chosen to follow
    // it, already unpacked onto a drive of its own.
    world: null,
    nextWorld: null,
    worldReplaced: false,
    wakeUp: null,
    // Read by the browser tests and the benchmark.
    stats: {keysTaken: 0, presents: 0, waiting: false, ended: false, runs: 0, failed: false,
            firstPresentTime: 0, lastKeyTime: 0, lastPresentTime: 0, kept: 0, lastKept: ''},
    // A snapshot file the player chose, waiting for the game to load it
    // (progress_store.js).
    snapshotChosen: false,

    keyTaken: function () { page.stats.keysTaken += 1; },

    sayWords: VelmorScreenWords.say,

    // The world's settings.ini and the player's own after it
    // (page_settings.cpp): keys bound by physical key, and what in the files
    // cannot be understood, over the picture until settings without a
    // fault take its place.
    boundKeys: {},
    takeSettings: function (keyBindings, problems) {
      page.boundKeys = {};
      keyBindings.split('\n').forEach(function (line) {
        var parts = line.split(' ');
        if (parts.length === 2) page.boundKeys[parts[0]] = parts[1];
      });
      var said = problems ? problems.trim().split('\n').join('; ') + '.' : '';
      if (said) showProblem(said);
      else if (settingsProblem && messagePanel.querySelector('p').textContent === settingsProblem) clearProblem();
      settingsProblem = said;
    },

    // A controller's key (page_gamepads.cpp); a held direction's repeat
    // waits, as a held key's does, until the keys before it are taken.
    // Queued once the module's call that gives it has returned: the game
    // must not be woken inside another of its calls.
    padKey: function (key, repeat) {
      var time = performance.now();
      setTimeout(function () {
        if (repeat && page.keys.length > 0) return;
        queueKey(key, time);
      }, 0);
    },

    // The game's error report: the panel names the file a world lacks.
    errorReported: function (errorText, missingFile) {
      var world = page.world ? page.world.name : 'The world';
      // After what the panel already says of this world (names left out).
      var before = messagePanel.hidden ? '' : messagePanel.querySelector('p').textContent + ' ';
      showProblem(before + (missingFile ? world + ' cannot be played: it has no ' + missingFile + ' ("' + errorText + '").'
                              : world + ' stopped with the error "' + errorText + '".'));
    },

    sleep: function (wakeUp) {
      page.wakeUp = wakeUp;
      page.stats.waiting = true;
      // What the game's first picture and key do without comes now: the
      // snapshot codec, and the service worker's copies of the page's files.
      if (!waitedBefore) {
        waitedBefore = true;
        page.progress.loadCodecSoon();
        VelmorOffline.keep();
      }
      if (page.keys.length > 0 || page.worldReplaced || page.snapshotChosen) setTimeout(wake, 0);
    },

    show: function (image) {
      view.show(image);
      page.stats.presents += 1;
      page.stats.lastPresentTime = performance.now();
      if (page.stats.presents === 1) {
        page.stats.firstPresentTime = page.stats.lastPresentTime;
        if (statusLine.textContent === kLoading) say('');
      }
    },

    // The drive of the run that starts now. A world chosen since the last
    // run takes over here, once the game before it has ended: the old
    // world's drive goes whole, with every file the game wrote on it.
    takeDrive: function () {
      page.stats.runs += 1;
      keysBeforeRun = page.stats.keysTaken;
      if (page.nextWorld) {
        if (page.world) removeTree(page.world.drive);
        page.world = page.nextWorld;
        page.nextWorld = null;
        page.worldReplaced = false;
      }
      return page.world ? page.world.drive : '/worlds/none';
    },

    gameEnded: function (status, wakeUp) {
      if (page.worldReplaced) {
        page.keys = [];
        setTimeout(wakeUp, 0);
        return;
      }
      page.stats.ended = true;
      say(status === 0 ? 'The game has ended. Press a key to start it again.'
                       : 'The game stopped with an error. Press a key to start it again.');
      // The key that starts it again is not the game's.
      page.sleep(function () {
        page.keys = [];
        page.stats.ended = false;
        if (!page.worldReplaced) say('');
        page.worldReplaced = false;
        wakeUp();
      });
    },
  };

  function wake() {
    var wakeUp = page.wakeUp;
    if (!wakeUp) return;
    page.wakeUp = null;
    page.stats.waiting = false;
    wakeUp();
  }

  function say(text) {
    statusLine.textContent = text;
    // In full screen a message stands over the picture a while (page.css).
    statusLine.classList.remove('fresh');
    if (text) {
      void statusLine.offsetWidth;  // the animation starts again
      statusLine.classList.add('fresh');
    }
  }

  // A problem the player must see, over the picture until dismissed or
  // until a world plays.
  function showProblem(text) {
    messagePanel.querySelector('p').textContent = text;
    messagePanel.hidden = false;
  }
  function clearProblem() { messagePanel.hidden = true; }
  messagePanel.querySelector('button').addEventListener('click', function () {
    clearProblem();
    canvas.focus();
  });

  // The key's name or typed character, or null for a key the game is not
  // given.
  function keyOf(event) {
    if (event.metaKey) return null;
    if (page.boundKeys[event.code] && !event.ctrlKey && !event.altKey) return page.boundKeys[event.code];
    if (kArrows[event.code]) return kArrows[event.code];
    if (event.key === 'Enter') return 'enter';
    // With Num Lock off the keypad's other keys give nothing, as in the window.
    var keypad = event.code.indexOf('Numpad') === 0;
    if (kNamed[event.key] && !keypad) return kNamed[event.key];
    if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
      return 'ctrl+' + event.key.toLowerCase();
    }
    // A layout without Latin letters (Cyrillic, Greek) opens the menu by
    // the key where M lies.
    if (event.code === 'KeyM' && !/^[ -~]$/.test(event.key) && !event.ctrlKey && !event.altKey) {
      return 'm';
    }
    // Only printable ASCII reaches the game, as in the window.
    if (event.key.length === 1 && event.key >= ' ' && event.key <= '~' && !event.ctrlKey &&
        !event.altKey) {
      return event.key;
    }
    return null;
  }

  function queueKey(key, timeStamp) {
    page.keys.push(key);
    page.stats.lastKeyTime = timeStamp;
    wake();
  }

  // The on-screen pad and buttons of a touch screen: each touch one key.
  if (navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches) {
    document.body.classList.add('touch');
  }
  document.querySelectorAll('#touch [data-key]').forEach(function (button) {
    button.addEventListener('pointerdown', function (event) {
      event.preventDefault();
      queueKey(button.dataset.key, event.timeStamp);
    });
  });

  window.addEventListener('keydown', function (event) {
    if (event.key === 'Enter' && event.altKey) {
      event.preventDefault();
      toggleFullscreen();
      return;
    }
    // The window's own keys.
    if (event.key === 'F11' || event.key === 'F12') {
      event.preventDefault();
      if (!event.repeat) event.key === 'F11' ? toggleFullscreen() : saveScreenshot();
      return;
    }
    // A control with the focus takes its own keys; from the game's screen
    // Shift+Tab leads to the controls (Tab is the game's).
    if (event.target instanceof Element && event.target.closest('button, input, label, textarea')) return;
    if (event.key === 'Tab' && event.shiftKey) {
      event.preventDefault();
      document.getElementById('fullscreen').focus();
      return;
    }
    var key = keyOf(event);
    if (key === null) return;
    // The page keeps every key the game takes: Tab must not move the focus,
    // nor space or the arrows scroll, nor F5 reload.
    event.preventDefault();
    // A held key repeats, but not while keys are still waiting: the hero
    // stops when the key is let go. F5 and F9 held save or load once.
    if (event.repeat && (page.keys.length > 0 || key === 'f5' || key === 'f9')) return;
    queueKey(key, event.timeStamp);
  });

  // --- The picture -------------------------------------------------------

  // Whatever changes the canvas's size (the window, full screen, the bar
  // coming or going) draws the picture again at the new size.
  new ResizeObserver(function (entries) {
    var exact = entries[0].devicePixelContentBoxSize;
    view.fit(exact ? {width: exact[0].inlineSize, height: exact[0].blockSize} : null);
  }).observe(canvas, {box: 'device-pixel-content-box'});

  // The module's rule of where the picture goes (velmor_sharp_layout).
  function sharpLayoutOf(instance) {
    return function (width, height) {
      var at = instance._velmor_sharp_layout(width, height) >> 2;
      var numbers = instance.HEAP32.subarray(at, at + 6);
      return {x: numbers[0], y: numbers[1], width: numbers[2], height: numbers[3],
              scaleAcross: numbers[4], scaleDown: numbers[5]};
    };
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
  }

  async function saveScreenshot() {
    if (!module) return;
    var path = '/screenshot.png';  // where velmor_screenshot writes it
    if (module._velmor_screenshot() !== 0) {
      say('The screenshot could not be made.');
      return;
    }
    var bytes = module.FS.readFile(path);
    try {
      bytes = await VelmorPng.pack(bytes);
    } catch (error) {
      // The stored image data is as good a PNG, only larger.
      console.error('screenshot left unpacked: ' + error.message);
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'image/png'}));
    var now = new Date();
    var stamp = now.getFullYear() + pad(now.getMonth() + 1) + pad(now.getDate()) + '-' +
                pad(now.getHours()) + pad(now.getMinutes()) + pad(now.getSeconds());
    link.download = 'velmor-' + stamp + '.png';
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }
  function pad(n) { return (n < 10 ? '0' : '') + n; }

  // --- Worlds ------------------------------------------------------------

  // Every world is unpacked onto a drive of its own, while the game before
  // it still runs on its drive, so that a zip that cannot be played changes
  // nothing; the old drive is removed when the new world takes over.
  function newDrive() {
    worldCount += 1;
    return '/worlds/' + worldCount;
  }

  function removeTree(path) {
    var FS = module.FS;
    if (!FS.analyzePath(path).exists) return;
    if (!FS.isDir(FS.lstat(path).mode)) {
      FS.unlink(path);
      return;
    }
    FS.readdir(path).forEach(function (name) {
      if (name !== '.' && name !== '..') removeTree(path + '/' + name);
    });
    FS.rmdir(path);
  }

  // The world in `bytes` on a new drive, {drive, name, skipped}; throws
  // with the reason when it cannot be played, leaving no drive behind.
  async function unpackWorld(bytes, name) {
    return placeWorld(await VelmorZip.read(bytes), name);
  }

  // The same for the entries of a zip already read.
  function placeWorld(entries, name) {
    var drive = newDrive();
    try {
      var skipped = VelmorZip.place(module.FS, drive, entries);
      return {drive: drive, name: name, skipped: skipped};
    } catch (error) {
      removeTree(drive);
      throw error;
    }
  }

  function worldNote(world) {
    var note = '';
    if (world.skipped.outside.length > 0) {
      note += ' Left out, as names outside the game directory: ' + world.skipped.outside.join(', ') + '.';
    }
    if (world.skipped.links.length > 0) {
      note += ' Left out, as symbolic links: ' + world.skipped.links.join(', ') + '.';
    }
    return note;
  }

  // The world follows the running game, which ends at once (its front end
  // answers as a closed window). A zip that is not a world leaves the game
  // as it is.
  async function chooseWorld(file) {
    if (!module) return;
    var world;
    try {
      world = await unpackWorld(await file.arrayBuffer(), file.name);
    } catch (error) {
      showProblem(file.name + ' cannot be played: ' + error.message + '. The game goes on.');
      return;
    }
    if (page.nextWorld) removeTree(page.nextWorld.drive);
    page.nextWorld = world;
    var note = worldNote(world);
    if (note) showProblem('Playing ' + file.name + '.' + note);
    else clearProblem();
    say('Playing ' + file.name + '.');
    page.worldReplaced = true;
    wake();
  }

  document.getElementById('world-file').addEventListener('change', function (event) {
    var file = event.target.files[0];
    event.target.value = '';
    if (file) chooseWorld(file);
    canvas.focus();
  });
  window.addEventListener('dragover', function (event) { event.preventDefault(); });
  window.addEventListener('drop', function (event) {
    event.preventDefault();
    var file = event.dataTransfer.files[0];
    // A snapshot dropped is loaded as "Load from file…" loads it.
    if (file && /\.snapshot$/i.test(file.name)) page.progress.loadFile(file);
    else if (file) chooseWorld(file);
  });

  // Buttons do their work and hand the keyboard straight back.
  document.querySelectorAll('button, label.button').forEach(function (control) {
    control.addEventListener('mousedown', function (event) { event.preventDefault(); });
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('touch-fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', saveScreenshot);

  // The game's progress in the browser's storage (progress_store.js).
  page.progress = VelmorProgress.attach(page, {
    say: say, showProblem: showProblem, wake: wake, bar: document.getElementById('bar'),
    focusGame: function () { canvas.focus(); },
  });

  // The player's own keys (player_settings.js).
  VelmorPlayerSettings.attach(page, {
    showProblem: showProblem, button: document.getElementById('keys'),
    focusGame: function () { canvas.focus(); },
  });

  // Where the browser keeps no progress, leaving or reloading the page loses
  // a game that has begun: the browser asks first.
  window.addEventListener('beforeunload', function (event) {
    if (page.progress.kept()) return;
    if (page.stats.ended || page.stats.keysTaken === keysBeforeRun) return;
    event.preventDefault();
    event.returnValue = '';
  });

  // --- Start -------------------------------------------------------------

  // The name a file of the page has on its site: index.html names the
  // module, the bundled world and the snapshot codec by their contents'
  // digest (the build, page/name_by_content.cmake), in a meta of its own
  // each.
  function siteName(meta, plain) {
    var named = document.querySelector('meta[name="' + meta + '"]');
    return named ? named.content : plain;
  }
  var moduleFile = siteName('velmor-module', 'velmor.wasm');

  // The world the page starts with: world.zip, or the zip beside the page
  // that ?world=NAME.zip names (a plain file name, so only the page's own
  // site is asked); null for a name that is not one.
  function firstWorldName() {
    var asked = new URLSearchParams(location.search).get('world');
    if (asked === null) return 'world.zip';  // fetched under index.html's name for it (velmorEarly)
    return /^[A-Za-z0-9][A-Za-z0-9_.-]*\.zip$/.test(asked) ? asked : null;
  }

  function failedToStart(why) {
    page.stats.failed = true;
    say('');
    showProblem('velmor could not be started: ' + why);
  }

  view.fit();
  canvas.focus();
  say(kLoading);
  if (location.protocol === 'file:') {
    // A browser loads neither the module nor the world from files.
    failedToStart('the page must be opened from a web server, not as a file ' +
                  '(scripts/web.sh --serve serves it at http://localhost:8019/).');
  } else if (typeof createVelmor !== 'function') {
    failedToStart('velmor.js did not load.');
  } else {
    // The world downloads and is read while the module compiles; both
    // began in index.html's head (velmorEarly) where the browser could.
    var early = window.velmorEarly || {};
    var firstWorld = Promise.resolve(firstWorldName())
      .then(function (name) {
        if (name === null) throw new Error('?world= names a .zip beside the page, such as ?world=world.zip');
        var asked = early.world && !new URLSearchParams(location.search).has('world') ? early.world : fetch(name);
        return asked.then(function (response) {
          if (!response.ok) throw new Error(name + ' did not load (' + response.status + ')');
          return response.arrayBuffer();
        }).then(function (bytes) {
          return VelmorZip.read(bytes).catch(function (error) {
            throw new Error(name + ' cannot be played: ' + error.message);
          });
        });
      });
    firstWorld.catch(function () {});  // said once the module runs
    createVelmor({
      velmorPage: page,
      locateFile: function (file) { return file === 'velmor.wasm' ? moduleFile : file; },
      // The module compiled from the download begun in the head; its
      // failure said as emscripten's own would be.
      instantiateWasm: early.module && function (imports, receiveInstance) {
        early.module.then(function (compiled) {
          return WebAssembly.instantiate(compiled, imports).then(function (instance) {
            receiveInstance(instance, compiled);
          });
        }).catch(moduleFailed);
        return {};
      },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.error(text); },
      // Before the first picture the module's promise fails too and says
      // more (below).
      onAbort: function (what) {
        if (page.stats.presents > 0) {
          page.stats.failed = true;
          showProblem('velmor stopped: ' + what + '. Reloading the page starts it again.');
        }
      },
      preRun: [function (instance) {
        module = instance;
        page.module = instance;
        view.setLayoutRule(sharpLayoutOf(instance));
        VelmorPlayerSettings.placeKept(instance.FS);
        instance.addRunDependency('world');
        var name = firstWorldName();
        firstWorld
          .then(function (entries) {
            try {
              return placeWorld(entries, name);
            } catch (error) {
              throw new Error(name + ' cannot be played: ' + error.message);
            }
          })
          .then(function (world) {
            page.nextWorld = world;
            var note = worldNote(world);
            if (note) showProblem('Playing ' + name + '.' + note);
          }, function (error) {
            showProblem(error.message + '. Another world can be chosen below.');
          })
          .then(function () { instance.removeRunDependency('world'); });
      }],
    }).then(function (instance) {
      module = instance;
      VelmorGamepads.attach(instance);
    }, moduleFailed);
  }

  // The module's own reason names no file: the module's file is asked for
  // again to tell a missing one from a damaged one.
  function moduleFailed(error) {
    var detail = (error && error.message ? error.message : String(error))
        .replace(/ Build with -s ASSERTIONS=1 for more info\.$/, '');
    fetch(moduleFile, {method: 'HEAD'}).then(function (response) {
      failedToStart(response.ok ? 'velmor.wasm cannot be run (' + detail + ').'
                                : 'velmor.wasm did not load (' + response.status + ').');
    }, function () { failedToStart('velmor.wasm did not load (' + detail + ').'); });
  }

  // For the live preview (live_preview.js).
  page.unpackWorld = unpackWorld;
  page.removeTree = removeTree;
  page.wake = wake;
  window.velmorPage = page;
})();
