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

  // The keys as ReadKey gives them: character 0 and the scan code for the
  // arrows (the keypad's too, by its physical key, whatever Num Lock says).
  var kArrows = {
    ArrowUp: '\0H', Numpad8: '\0H', ArrowDown: '\0P', Numpad2: '\0P',
    ArrowLeft: '\0K', Numpad4: '\0K', ArrowRight: '\0M', Numpad6: '\0M',
  };
  var kKeys = {Enter: '\r', NumpadEnter: '\r', Escape: '\x1b', Backspace: '\b', Tab: '\t'};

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

  function keyOf(event) {
    if (event.ctrlKey || event.metaKey) return null;
    if (kArrows[event.code]) return kArrows[event.code];
    if (kArrows[event.key]) return kArrows[event.key];
    if (kKeys[event.key]) return kKeys[event.key];
    // Only printable ASCII reaches the game, as in the window.
    if (event.key.length === 1 && event.key >= ' ' && event.key <= '~' && !event.altKey) {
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
    if (event.key === 'F12') {
      event.preventDefault();
      saveScreenshot();
      return;
    }
    var key = keyOf(event);
    if (key === null) return;
    // The page keeps every key the game takes: Tab must not move the focus,
    // nor space or the arrows scroll.
    event.preventDefault();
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
      problem = 'cannot be read: ' + (error.message || 'a file and a folder of the same name');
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
