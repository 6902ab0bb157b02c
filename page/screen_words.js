// What a screen reader hears of the game: the words the game puts on the
// screen (dialogue pages, menu lines and the cursor's entry, the status
// line, a fight's messages), a page of lines at every key wait, in a polite
// live region that each new page replaces. The module sends them as text
// (hosts/web/screen_words.h), never read off the picture.
'use strict';

var VelmorScreenWords = (function () {
  var region = document.getElementById('screen-words');

  function say(lines) {
    region.replaceChildren.apply(region, lines.split('\n').map(function (line) {
      var paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    }));
  }

  return {say: say};
})();
