// The page's live preview in a real browser: scripts/serve-page.py --live
// serves a drive, and when a build lands there (its mark renamed into
// place) the page opened as /?live shows the changed world where the hero
// stands, leaving the menu that was open, and the game goes on in it.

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

test('a build landing in the served drive reaches the page where the hero stands', async () => {
  const folder = scratchFolder('live');
  const drive = copyDrive(settings.bundledDrive, path.join(folder, 'c'));
  const edited = copyDrive(settings.bundledDrive, path.join(folder, 'edited-c'));
  drawGrassAsBog(edited);
  const before = nativeScreenshot(drive, 'right right', scratchFolder('live-before'));
  const afterEdit = nativeScreenshot(edited, 'right right', scratchFolder('live-after'));
  const onwards = nativeScreenshot(edited, 'right right down', scratchFolder('live-onwards'));
  assert.notDeepEqual(before, afterEdit);

  const port = await freePort();
  const server = spawn(path.join(here, '../../scripts/serve-page.py'),
                       [String(port), settings.page, '--live', drive], {stdio: ['ignore', 'pipe', 'ignore']});
  await new Promise((resolve) => server.stdout.once('data', resolve));
  try {
    const game = await openGame(browser, `http://127.0.0.1:${port}/?live`);
    await play(game, 'right right');
    assert.equal((await compareCanvas(game.page, before)).mismatches, 0);
    await play(game, 'm');
    drawGrassAsBog(drive);
    const mark = path.join(drive, 'velmor.built');
    fs.writeFileSync(mark + '.new', 'build 1\n');
    fs.renameSync(mark + '.new', mark);
    await game.page.waitForFunction(() => window.velmorPage.stats.reloads >= 1 &&
                                          window.velmorPage.stats.waiting,
                                    null, {timeout: 30000, polling: 20});
    const shown = await compareCanvas(game.page, afterEdit);
    assert.equal(shown.mismatches, 0, JSON.stringify(shown));
    await play(game, 'down');
    assert.equal((await compareCanvas(game.page, onwards)).mismatches, 0);
    await settle(game.page, 0);
    assert.deepEqual(game.problems, []);
    await game.context.close();
  } finally {
    server.kill('SIGTERM');
  }
});
