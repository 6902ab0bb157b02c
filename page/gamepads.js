// The browser's game controllers: while one is connected, each animation
// frame reads them and passes what changed to the module
// (page_gamepads.cpp), which walks the hero and gives the bound keys as the
// desktop's controllers do. Without a controller nothing runs.
'use strict';

var VelmorGamepads = (function () {
  var module = null;
  var seen = {};  // by pad index: {buttons: [pressed...], x, y}
  var running = false;
  var stats = {polls: 0};

  function padsNow() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    return Array.prototype.filter.call(pads, function (pad) { return pad && pad.connected; });
  }

  function poll(now) {
    running = false;
    if (!module) return;
    stats.polls += 1;
    var pads = padsNow();
    var present = {};
    pads.forEach(function (pad) {
      present[pad.index] = true;
      var last = seen[pad.index] || (seen[pad.index] = {buttons: [], x: 0, y: 0});
      pad.buttons.forEach(function (button, i) {
        var down = !!button.pressed;
        if (down !== !!last.buttons[i]) module._velmor_pad_button(pad.index, i, down ? 1 : 0, now);
        last.buttons[i] = down;
      });
      var x = pad.axes[0] || 0;
      var y = pad.axes[1] || 0;
      if (x !== last.x || y !== last.y) module._velmor_pad_stick(pad.index, x, y, now);
      last.x = x;
      last.y = y;
    });
    Object.keys(seen).forEach(function (index) {
      if (present[index]) return;
      delete seen[index];
      module._velmor_pad_gone(Number(index), now);
    });
    module._velmor_pad_repeat(now);
    if (pads.length > 0 || Object.keys(seen).length > 0) start();
  }

  function start() {
    if (running) return;
    running = true;
    requestAnimationFrame(poll);
  }

  window.addEventListener('gamepadconnected', start);
  window.addEventListener('gamepaddisconnected', start);

  return {
    stats: stats,
    // The module is ready: controllers connected before it are read too.
    attach: function (instance) {
      module = instance;
      start();
    },
  };
})();
