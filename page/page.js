// The page around the game: its keyboard, its canvas, the world it plays,
// and the buttons. The module (velmor.js) calls into this through
// page_library.js as Module.velmorPage.
'use strict';

(function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', {alpha: false});
  var statusLine = document.getElementById('status');
  var module = null;
  var worldCount = 0;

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
    keys: [],
    drive: '',
    worldReplaced: false,
    wakeUp: null,
    // Read by the browser tests and the benchmark.
    stats: {keysTaken: 0, presents: 0, waiting: false, ended: false, runs: 0,
            firstPresentTime: 0, lastKeyTime: 0, lastPresentTime: 0},

    keyTaken: function () { page.stats.keysTaken += 1; },

    sleep: function (wakeUp) {
      page.wakeUp = wakeUp;
      page.stats.waiting = true;
      if (page.keys.length > 0 || page.worldReplaced) setTimeout(wake, 0);
    },

    show: function (image, x, y) {
      context.putImageData(image, x, y);
      page.stats.presents += 1;
      page.stats.lastPresentTime = performance.now();
      if (page.stats.presents === 1) page.stats.firstPresentTime = page.stats.lastPresentTime;
    },

    gameEnded: function (status, wakeUp) {
      if (page.worldReplaced) {
        page.worldReplaced = false;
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

  function say(text) { statusLine.textContent = text; }

  // The key's name or typed character, or null for a key the game is not
  // given.
  function keyOf(event) {
    if (event.metaKey) return null;
    if (kArrows[event.code]) return kArrows[event.code];
    if (event.key === 'Enter') return 'enter';
    // With Num Lock off the keypad's other keys give nothing, as in the window.
    var keypad = event.code.indexOf('Numpad') === 0;
    if (kNamed[event.key] && !keypad) return kNamed[event.key];
    if (event.ctrlKey && !event.altKey && /^[a-zA-Z]$/.test(event.key)) {
      return 'ctrl+' + event.key.toLowerCase();
    }
    // Only printable ASCII reaches the game, as in the window.
    if (event.key.length === 1 && event.key >= ' ' && event.key <= '~' && !event.ctrlKey &&
        !event.altKey) {
      return event.key;
    }
    return null;
  }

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
    var key = keyOf(event);
    if (key === null) return;
    // The page keeps every key the game takes: Tab must not move the focus,
    // nor space or the arrows scroll, nor F5 reload.
    event.preventDefault();
    // A held key repeats, but not while keys are still waiting: the hero
    // stops when the key is let go.
    if (event.repeat && page.keys.length > 0) return;
    page.keys.push(key);
    page.stats.lastKeyTime = event.timeStamp;
    wake();
  });

  // --- The picture -------------------------------------------------------

  function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    canvas.height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
    if (module) module._velmor_repaint();
  }
  // Whatever changes the canvas's size (the window, full screen, the bar
  // coming or going) repaints it at the new scale.
  new ResizeObserver(fitCanvas).observe(canvas);

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(function () {});
  }

  function saveScreenshot() {
    if (!module) return;
    var path = '/screenshot.png';  // where velmor_screenshot writes it
    if (module._velmor_screenshot() !== 0) {
      say('The screenshot could not be made.');
      return;
    }
    var bytes = module.FS.readFile(path);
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

  // Unpacks a zip onto a drive of its own and makes it the next run's. A
  // zip that cannot be read leaves that drive empty: the game then stops
  // with its own report, as it would on an empty folder.
  function newDrive() {
    worldCount += 1;
    return '/worlds/' + worldCount;
  }

  async function placeWorld(bytes, name) {
    var drive = newDrive();
    var problem = null;
    try {
      var entries = await VelmorZip.read(bytes);
      var skipped = VelmorZip.place(module.FS, drive, entries);
      if (skipped.length > 0) problem = 'left out names outside the game directory: ' + skipped.join(', ');
    } catch (error) {
      // Nothing of a zip that failed half-way is played: a drive of its own,
      // empty.
      problem = 'cannot be read: ' + error.message;
      drive = newDrive();
      module.FS.mkdirTree(drive + '/velmor');
    }
    page.drive = drive;
    return problem ? name + ' ' + problem : '';
  }

  async function chooseWorld(file) {
    if (!module) return;
    var problem = await placeWorld(await file.arrayBuffer(), file.name);
    say(problem || 'Playing ' + file.name + '.');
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
    if (file) chooseWorld(file);
  });

  // Buttons do their work and hand the keyboard straight back.
  document.querySelectorAll('button, label.button').forEach(function (control) {
    control.addEventListener('mousedown', function (event) { event.preventDefault(); });
  });
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('screenshot').addEventListener('click', saveScreenshot);

  // --- Start -------------------------------------------------------------

  fitCanvas();
  canvas.focus();
  createVelmor({
    velmorPage: page,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    preRun: [function (instance) {
      module = instance;
      instance.addRunDependency('world');
      fetch('world.zip')
        .then(function (response) {
          if (!response.ok) throw new Error('world.zip: ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) { return placeWorld(bytes, 'world.zip'); })
        .catch(function (error) {
          say(error.message);
          page.drive = '/worlds/none';
        })
        .then(function (problem) {
          if (problem) say(problem);
          instance.removeRunDependency('world');
        });
    }],
  }).then(function (instance) { module = instance; });

  window.velmorPage = page;
})();
