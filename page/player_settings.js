// The player's own settings on the page: the key.* and pad.* lines a player
// keeps in ~/.config/velmor/settings.ini on the desktop, given in the box
// the "Keys…" button (#keys) opens and kept in the browser (localStorage). The
// module reads them after the world's settings.ini, by the desktop's reader
// (page/page_settings.cpp), from /player/settings.ini of its file system:
// put there before the first run and again when the player applies them.
// The box is made only when it is first opened.
'use strict';

var VelmorPlayerSettings = (function () {
  var kKept = 'velmor.settings';
  var kFolder = '/player';
  var kFile = kFolder + '/settings.ini';  // page_settings.h's kPlayerSettings

  // What the browser keeps, or '' when it keeps nothing or cannot be asked.
  function kept() {
    try {
      return localStorage.getItem(kKept) || '';
    } catch (error) {
      return '';
    }
  }

  // Where the module reads them.
  function place(FS, text) {
    if (!FS.analyzePath(kFolder).exists) FS.mkdir(kFolder);
    if (text) FS.writeFile(kFile, text);
    else if (FS.analyzePath(kFile).exists) FS.unlink(kFile);
  }

  // The player's lines as last applied: kept, or, where the browser keeps
  // nothing, for as long as the page is open.
  var text = kept();

  function attach(page, ui) {
    var box = null;

    function keep() {
      try {
        if (text) localStorage.setItem(kKept, text);
        else localStorage.removeItem(kKept);
      } catch (error) {
        ui.showProblem('Your keys apply until the page is closed: the browser keeps nothing for this page (' +
                       (error.message || error.name) + ').');
      }
    }

    function close() {
      box.hidden = true;
      ui.focusGame();
    }

    function apply() {
      text = box.querySelector('textarea').value;
      keep();
      if (page.module) {
        place(page.module.FS, text);
        page.module._velmor_apply_settings();
      }
      close();
    }

    function makeBox() {
      box = document.createElement('div');
      box.id = 'player-settings';
      box.setAttribute('role', 'dialog');
      box.setAttribute('aria-label', 'Your keys');
      box.innerHTML =
        '<label for="player-settings-text">Your keys, as lines of the ' +
        'desktop\'s settings.ini (key.W = up, pad.b = escape; the game keys are up, down, left, ' +
        'right, enter, menu and escape), kept in this browser and read after the world\'s own</label>' +
        '<textarea id="player-settings-text" rows="8" spellcheck="false" autocomplete="off"></textarea>' +
        '<button type="button" data-action="apply">Apply</button>' +
        '<button type="button" data-action="cancel">Cancel</button>';
      box.querySelector('[data-action="apply"]').addEventListener('click', apply);
      box.querySelector('[data-action="cancel"]').addEventListener('click', close);
      box.addEventListener('keydown', function (event) {
        if (event.key === 'Escape') {
          event.preventDefault();
          close();
        }
      });
      document.body.appendChild(box);
    }

    function open() {
      if (!box) makeBox();
      box.querySelector('textarea').value = text;
      box.hidden = false;
      box.querySelector('textarea').focus();
    }

    ui.button.addEventListener('click', open);
  }

  return {
    attach: attach,
    // Before the module's first run.
    placeKept: function (FS) { place(FS, text); },
  };
})();
