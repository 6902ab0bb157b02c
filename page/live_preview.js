// The live preview of a world being made. On a page served by
// scripts/web.sh --serve --live DRIVE_DIR and opened as /?live, the server
// tells the page (Server-Sent Events at live/events) each time a build of
// the watched world lands; the page fetches that world packed as a zip
// (live/world.zip), unpacks it beside the one being played, and hands it to
// the game at its next key wait: the files take the place of the old ones
// on the same drive, and the game goes on from its last exploration step in
// them (hosts/web/page_snapshots.h), leaving a menu or a dialogue; a fight
// is played to its end first. Without ?live the page asks for nothing.
'use strict';

(function () {
  if (!new URLSearchParams(location.search).has('live') || typeof EventSource !== 'function') {
    return;
  }
  var page = window.velmorPage;
  // The newest world built, unpacked on a drive of its own, until the game
  // takes it.
  var staged = null;
  var fetching = false;
  var again = false;
  page.stats.reloads = 0;

  // Called by the module at a key wait of the game: the staged world's
  // files in place of the played one's, on the played drive.
  page.takeReloadedWorld = function () {
    if (!staged || !page.world) return 0;
    var FS = page.module.FS;
    var game = page.world.drive + '/velmor';
    page.removeTree(game);
    FS.rename(staged.drive + '/velmor', game);
    page.removeTree(staged.drive);
    staged = null;
    page.stats.reloads += 1;
    return 1;
  };

  // One fetch at a time; a build that lands meanwhile is fetched after it.
  async function fetchBuilt() {
    if (fetching) {
      again = true;
      return;
    }
    fetching = true;
    try {
      var response = await fetch('live/world.zip', {cache: 'no-store'});
      if (!response.ok) throw new Error(await response.text());
      var world = await page.unpackWorld(await response.arrayBuffer(), 'live/world.zip');
      if (staged) page.removeTree(staged.drive);
      staged = world;
      page.wake();
    } catch (error) {
      console.error('the built world cannot be played yet: ' + error.message);
    }
    fetching = false;
    if (again) {
      again = false;
      fetchBuilt();
    }
  }

  var events = new EventSource('live/events');
  events.addEventListener('built', function () {
    if (page.module) fetchBuilt();
  });
})();
