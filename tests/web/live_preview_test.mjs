// The page's live preview in a real browser: scripts/serve-page.py --live
// serves a drive, and when a build lands there (its mark renamed into
// place) the page opened as /?live shows the changed world where the hero
// stands, leaving the menu that was open, and the game goes on in it, the
// battle program's record of the hero with it.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';

import {
  compareCanvas, copyDrive, launchBrowser, nativeScreenshot, openGame, play,
  removeScratchFolders, scratchFolder, settings, settle, skipUnlessPageBuilt,
} from './page_harness.mjs';

skipUnlessPageBuilt();

const here = path.dirname(new URL(import.meta.url).pathname);
let browser;

before(async () => { browser = await launchBrowser(); });
after(async () => {
  await browser?.close();
  removeScratchFolders();
});

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Grass drawn with the bog's picture, its date (its number) kept.
function drawGrassAsBog(drive) {
  const tiles = path.join(drive, 'velmor', 'tiles');
  const { mtime } = fs.statSync(path.join(tiles, 'grass.grh'));
  fs.copyFileSync(path.join(tiles, 'bog.grh'), path.join(tiles, 'grass.grh'));
  fs.utimesSync(path.join(tiles, 'grass.grh'), mtime, mtime);
}

// A build landing: the drive's mark written last, renamed into place.
function landBuild(drive, number) {
  const mark = path.join(drive, 'velmor.built');
  fs.writeFileSync(mark + '.new', `build ${number}\n`);
  fs.renameSync(mark + '.new', mark);
}

// The page served live on `drive`, opened as /?live; `played` gets the game.
async function withLivePage(drive, played) {
  const port = await freePort();
  const server = spawn(path.join(here, '../../scripts/serve-page.py'),
                       [String(port), settings.page, '--live', drive], {stdio: ['ignore', 'pipe', 'ignore']});
  await new Promise((resolve) => server.stdout.once('data', resolve));
  try {
    const game = await openGame(browser, `http://127.0.0.1:${port}/?live`);
    await played(game);
    await settle(game.page, 0);
    assert.deepEqual(game.problems, []);
    await game.context.close();
  } finally {
    server.kill('SIGTERM');
  }
}

async function reloaded(game, count) {
  await game.page.waitForFunction((reloads) => window.velmorPage.stats.reloads >= reloads &&
                                               window.velmorPage.stats.waiting,
                                  count, {timeout: 30000, polling: 20});
}

test('a build landing in the served drive reaches the page where the hero stands', async () => {
  const folder = scratchFolder('live');
  const drive = copyDrive(settings.bundledDrive, path.join(folder, 'c'));
  const edited = copyDrive(settings.bundledDrive, path.join(folder, 'edited-c'));
  drawGrassAsBog(edited);
  const before = nativeScreenshot(drive, 'right right', scratchFolder('live-before'));
  const afterEdit = nativeScreenshot(edited, 'right right', scratchFolder('live-after'));
  const onwards = nativeScreenshot(edited, 'right right down', scratchFolder('live-onwards'));
  assert.notDeepEqual(before, afterEdit);

  await withLivePage(drive, async (game) => {
    await play(game, 'right right');
    assert.equal((await compareCanvas(game.page, before)).mismatches, 0);
    await play(game, 'm');
    drawGrassAsBog(drive);
    landBuild(drive, 1);
    await reloaded(game, 1);
    const shown = await compareCanvas(game.page, afterEdit);
    assert.equal(shown.mismatches, 0, JSON.stringify(shown));
    await play(game, 'down');
    assert.equal((await compareCanvas(game.page, onwards)).mismatches, 0);
  });
});

// The lines of a hero record that a fight leaves ("health 27", "level 1",
// "experience 9"), which the hero's next fight opens with.
function standing(record) {
  return record.split(/\r?\n/).filter((line) => /^(health|level|experience|clock) /.test(line));
}

// The battle program's record of the hero is the game's too: a world
// reloaded after a won fight goes on with the record the fight left, as
// the native program's run of the same keys has it, and the world's own
// files as built (a packed world has no hero.rec) do not replace it.
test('a reload after a fight keeps the battle program\'s record of the hero', async () => {
  const folder = scratchFolder('live-fight');
  const drive = copyDrive(settings.bundledDrive, path.join(folder, 'c'));
  // The grass snake's fight, won, and a step after it.
  const keys = 'wait=3.1 left wait=3.1 right '.repeat(9) + 'wait=3.1 left enter enter enter up';
  const native = scratchFolder('live-fight-native');
  nativeScreenshot(drive, keys, native);
  const nativeRecord = standing(fs.readFileSync(path.join(native, 'native-drive', 'velmor', 'hero.rec'), 'latin1'));
  assert.equal(nativeRecord.length, 4, nativeRecord.join(' / '));

  await withLivePage(drive, async (game) => {
    const heroRecord = () => game.page.evaluate(() => {
      const file = window.velmorPage.world.drive + '/velmor/hero.rec';
      const FS = window.velmorPage.module.FS;
      return FS.analyzePath(file).exists ? FS.readFile(file, {encoding: 'utf8'}) : '';
    });
    await play(game, keys);
    assert.deepEqual(standing(await heroRecord()), nativeRecord, 'after the fight');
    drawGrassAsBog(drive);
    landBuild(drive, 1);
    await reloaded(game, 1);
    assert.deepEqual(standing(await heroRecord()), nativeRecord, 'after the reload');
    assert.match(await game.page.textContent('#status'), /^Reloaded the world at frst1\.$/);
  });
});
