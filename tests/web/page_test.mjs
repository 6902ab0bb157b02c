// The web page in a real browser: key scripts played on it give the same
// picture as the native program's headless screenshot of the same script,
// on the bundled world and on worlds the player picks as zip files.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import {
  compareCanvas, copyDrive, launchBrowser, nativeScreenshot, openGame, play, pngChunks,
  removeScratchFolders, scratchFolder, serve, settings, settle,
} from './page_harness.mjs';
import { fixtureZip } from './zip_fixture.mjs';

// A build made without scripts/web.sh has no page to play: the test is
// skipped with its reason (CTest's SKIP_REGULAR_EXPRESSION matches this line).
if (!fs.existsSync(path.join(settings.page, 'velmor.js'))) {
  console.log(`WebPage skipped: no page in ${settings.page} (scripts/web.sh builds it)`);
  process.exit(0);
}

let browser;
let site;

before(async () => {
  browser = await launchBrowser();
  site = await serve(settings.page);
});

after(async () => {
  await browser?.close();
  await site?.close();
  removeScratchFolders();
});

async function assertSameScreen(game, nativePng, label) {
  const result = await compareCanvas(game.page, nativePng);
  assert.ok(result.scale >= 1, `${label}: the picture is not at a whole scale: ${JSON.stringify(result)}`);
  assert.equal(result.mismatches, 0, `${label}: ${JSON.stringify(result)}`);
  assert.deepEqual(game.problems, [], `${label}: errors on the page`);
}

// Down into Agua Marsh and to the cell east of its sign.
const kToTheSign = 'down down down down down down down down ' +
                   'down down down down down down down down down left left left left left left left';
// Steps in frst1 with the clock moving on, until a grass snake attacks.
const kToAFight = 'wait=3.1 left wait=3.1 right '.repeat(9) + 'wait=3.1 left';

describe('the bundled world', () => {
  const cases = [
    {name: 'walking, arrows and keypad', keys: 'left left up right down',
     presses: ['ArrowLeft', 'Numpad4', 'Numpad8', 'ArrowRight', 'Numpad2']},
    // Each reaches the game (none reloads the page or moves the focus away).
    {name: 'function, editing and Ctrl keys', keys: 'f1 left f5 home end pgup pgdn ins del ctrl+a tab up',
     presses: ['F1', 'ArrowLeft', 'F5', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
               'Control+a', 'Tab', 'ArrowUp']},
    {name: 'a portal: the cottage door', keys: 'up up up'},
    {name: 'a portal: over the map edge', keys: 'down down down down down down down down'},
    {name: 'a dialogue: the marsh sign', keys: kToTheSign + ' enter'},
    {name: 'a dialogue closed again', keys: kToTheSign + ' enter space'},
    {name: 'the menu, cursor moved', keys: 'm down down'},
    {name: 'the item list', keys: 'm enter'},
    {name: 'a fight', keys: kToAFight},
    {name: 'a fight: defend', keys: kToAFight + ' down enter'},
    {name: 'back on the map after a won fight', keys: kToAFight + ' enter enter'},
    {name: 'the quit question', keys: 'm down down down down enter'},
    {name: 'the quit question, answered No', keys: 'm down down down down enter space down enter'},
  ];
  // The whole story in one run: the walkthrough the native tests play, with
  // its comments and its screenshots left out.
  const walkthrough = fs.readFileSync(new URL('../e2e/walkthrough.keys', import.meta.url), 'utf8')
      .split('\n').map((line) => line.replace(/#.*$/, '')).join(' ')
      .split(/\s+/).filter((token) => token !== '' && !token.startsWith('shot=')).join(' ');
  cases.push({name: 'the whole adventure: the walkthrough, axe and both cuts', keys: walkthrough});
  for (const { name, keys, presses } of cases) {
    test(name, async () => {
      const folder = scratchFolder('case');
      const native = nativeScreenshot(settings.bundledDrive, keys, folder);
      const game = await openGame(browser, site.url);
      await play(game, keys, presses);
      await assertSameScreen(game, native, name);
      await game.context.close();
    });
  }

  test('the picture keeps its shape and scale as the page is resized', async () => {
    const folder = scratchFolder('resize');
    const native = nativeScreenshot(settings.bundledDrive, 'up', folder);
    const game = await openGame(browser, site.url, {viewport: {width: 700, height: 420}});
    await play(game, 'up');
    for (const viewport of [{width: 1400, height: 1100}, {width: 420, height: 340}]) {
      await game.page.setViewportSize(viewport);
      await game.page.waitForFunction((width) => document.getElementById('screen').width === width,
                                      viewport.width);
      const result = await compareCanvas(game.page, native);
      assert.equal(result.mismatches, 0, JSON.stringify(result));
      assert.ok(result.scale >= 1);
    }
    await game.context.close();
  });

  test('full screen by the button and back by Alt+Enter, the game keeping its keys', async () => {
    const folder = scratchFolder('full');
    const game = await openGame(browser, site.url);
    const canvasSize = () => game.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return [canvas.width, canvas.height];
    });
    const windowed = await canvasSize();
    await game.page.click('#fullscreen');
    await game.page.waitForFunction(() => document.fullscreenElement !== null);
    // The bar goes: the canvas is the whole screen.
    await game.page.waitForFunction(() => document.getElementById('screen').height === window.innerHeight);
    await play(game, 'up');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', folder), 'full screen');
    await game.page.keyboard.press('Alt+Enter');
    await game.page.waitForFunction(() => document.fullscreenElement === null);
    await game.page.waitForFunction((height) => document.getElementById('screen').height === height,
                                    windowed[1]);
    assert.deepEqual(await canvasSize(), windowed);
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), 1,
                 'Alt+Enter reached the game');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', scratchFolder('full')),
                           'back in the window');
    await game.context.close();
  });

  test('the screenshot button downloads the indexed PNG of the screen', async () => {
    const keys = 'm down';
    const folder = scratchFolder('shot');
    const native = nativeScreenshot(settings.bundledDrive, keys, folder);
    const game = await openGame(browser, site.url);
    await play(game, keys);
    const [download] = await Promise.all([game.page.waitForEvent('download'),
                                          game.page.click('#screenshot')]);
    assert.match(download.suggestedFilename(), /^velmor-\d{8}-\d{6}\.png$/);
    const saved = fs.readFileSync(await download.path());
    const chunksOf = (bytes) => Object.fromEntries(pngChunks(bytes).map((c) => [c.type, c.data]));
    const ours = chunksOf(saved);
    const theirs = chunksOf(native);
    for (const type of ['IHDR', 'PLTE', 'pHYs']) {
      assert.ok(ours[type], `no ${type} chunk`);
      assert.deepEqual(ours[type], theirs[type], `${type} differs`);
    }
    // The picture, decoded by the browser, is the native one.
    const decoded = await game.page.evaluate(async ([a, b]) => {
      const pixels = async (base64) => {
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      return x.length === y.length && x.every((value, i) => value === y[i]);
    }, [saved.toString('base64'), native.toString('base64')]);
    assert.ok(decoded, 'the pixels differ');
    // The keyboard is still the game's after the click.
    const before = await compareCanvas(game.page, native);
    assert.equal(before.mismatches, 0);
    await play(game, 'esc');
    const closed = nativeScreenshot(settings.bundledDrive, keys + ' esc', scratchFolder('shot'));
    await assertSameScreen(game, closed, 'a key after the click');
    await game.context.close();
  });

  test('a game that has ended starts again at a key', async () => {
    const folder = scratchFolder('end');
    const game = await openGame(browser, site.url);
    await play(game, 'up esc');
    assert.ok(await game.page.evaluate(() => window.velmorPage.stats.ended), 'the game did not end');
    assert.match(await game.page.textContent('#status'), /ended/);
    await game.page.keyboard.press('x');
    await game.page.waitForFunction(() => window.velmorPage.stats.runs === 2);
    await settle(game.page, 0);
    assert.equal(await game.page.textContent('#status'), '');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, '', folder), 'started again');
    await game.context.close();
  });
});

// --- Another world -----------------------------------------------------------

// The bundled world with its first map changed, so that a picture of the
// bundled one cannot pass for it: the top row of frst1 becomes tile 1.
function changedWorld(folder) {
  const drive = copyDrive(settings.bundledDrive, path.join(folder, 'drive'));
  const map = path.join(drive, 'velmor', 'maps', 'frst1.map');
  const lines = fs.readFileSync(map, 'latin1').split('\r\n');
  for (let i = 0; i < 20; ++i) lines[i] = '1';
  const mtime = fs.statSync(map).mtime;
  fs.writeFileSync(map, lines.join('\r\n'), 'latin1');
  fs.utimesSync(map, mtime, mtime);
  return drive;
}

function zipFolder(parent, entry, zipPath) {
  execFileSync('zip', ['-q', '-r', zipPath, entry], {cwd: parent});
  return zipPath;
}

// Picks the world with the page's file button and waits for the game to
// have started on it.
async function pickWorld(game, file) {
  const runs = await game.page.evaluate(() => window.velmorPage.stats.runs);
  await game.page.setInputFiles('#world-file', file);
  await game.page.waitForFunction((count) => window.velmorPage.stats.runs > count, runs);
  await settle(game.page, 0);
}

// Drops the world on the page, as from a file manager.
async function dropWorld(game, file) {
  const runs = await game.page.evaluate(() => window.velmorPage.stats.runs);
  const dataTransfer = await game.page.evaluateHandle((base64) => {
    const transfer = new DataTransfer();
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], 'world.zip', {type: 'application/zip'}));
    return transfer;
  }, fs.readFileSync(file).toString('base64'));
  await game.page.dispatchEvent('#screen', 'drop', {dataTransfer});
  await game.page.waitForFunction((count) => window.velmorPage.stats.runs > count, runs);
  await settle(game.page, 0);
}

describe('a world from a zip file', () => {
  const layouts = [
    {name: 'zipped as its folder', zip: (drive, out) => zipFolder(drive, 'velmor', out)},
    {name: 'zipped from inside its folder', zip: (drive, out) => zipFolder(path.join(drive, 'velmor'), '.', out)},
    {name: 'dropped on the page', zip: (drive, out) => zipFolder(drive, 'velmor', out), give: dropWorld},
  ];
  for (const { name, zip, give = pickWorld } of layouts) {
    test(`plays instead of the bundled one, ${name}`, async () => {
      const folder = scratchFolder('zip');
      const drive = changedWorld(folder);
      const world = zip(drive, path.join(folder, 'world.zip'));
      const keys = 'left up';
      const native = nativeScreenshot(drive, keys, folder);
      const game = await openGame(browser, site.url);
      await play(game, 'down');  // mid-game: the new world starts from the beginning
      await give(game, world);
      assert.match(await game.page.textContent('#status'), /Playing world\.zip/);
      await play(game, keys);
      await assertSameScreen(game, native, name);
      await game.context.close();
    });
  }

  test('a world picked during a fight replaces it', async () => {
    const folder = scratchFolder('zip-fight');
    const drive = changedWorld(folder);
    const world = zipFolder(drive, 'velmor', path.join(folder, 'world.zip'));
    const game = await openGame(browser, site.url);
    await play(game, kToAFight);
    await pickWorld(game, world);
    await assertSameScreen(game, nativeScreenshot(drive, '', folder), 'the new world');
    await game.context.close();
  });

  // The battle program is the file of its name in the game directory, in
  // any letter case, as on the desktop; without it the fight cannot start.
  const battleFiles = [
    {name: 'spelled in capitals', keys: kToAFight + ' down enter',
     change: (game) => fs.renameSync(path.join(game, 'battle.exe'), path.join(game, 'BATTLE.EXE'))},
    // The game's error report, waiting for its key.
    {name: 'missing', keys: kToAFight, change: (game) => fs.rmSync(path.join(game, 'battle.exe'))},
  ];
  for (const { name, keys, change } of battleFiles) {
    test(`a fight with the battle program ${name}`, async () => {
      const folder = scratchFolder('battle-file');
      const drive = changedWorld(folder);
      change(path.join(drive, 'velmor'));
      const world = zipFolder(drive, 'velmor', path.join(folder, 'world.zip'));
      const native = nativeScreenshot(drive, keys, folder);
      const game = await openGame(browser, site.url);
      await pickWorld(game, world);
      await play(game, keys);
      await assertSameScreen(game, native, name);
      await game.context.close();
    });
  }

  // Worlds that cannot be played end in the game's own error report, the
  // one the native program shows for the same folder.
  const broken = [
    {name: 'not a zip file', bytes: () => Buffer.from('velmor world, honest'),
     drive: (folder) => emptyDrive(folder), status: /cannot be read: not a zip file/},
    {name: 'a damaged entry', bytes: (folder) => damaged(zipFolder(changedWorld(folder), 'velmor', path.join(folder, 'w.zip'))),
     drive: (folder) => emptyDrive(folder), status: /cannot be read: .* is (damaged|cut short)/},
    {name: 'a world without portal.dat', bytes: (folder) => {
      const drive = changedWorld(folder);
      fs.rmSync(path.join(drive, 'velmor', 'portal.dat'));
      return fs.readFileSync(zipFolder(drive, 'velmor', path.join(folder, 'w.zip')));
    }, drive: (folder) => path.join(folder, 'drive'), status: /Playing/},
    {name: 'names that leave the game directory', bytes: (folder) => fixtureZip([
      {name: '../outside.txt', data: 'x'}, {name: '/etc/velmor', data: 'x'},
      {name: 'velmor/portal.dat', data: '//frst1\r\n\\\\\r\n'}]),
     drive: (folder) => {
       const drive = path.join(folder, 'drive');
       fs.mkdirSync(path.join(drive, 'velmor'), {recursive: true});
       fs.writeFileSync(path.join(drive, 'velmor', 'portal.dat'), '//frst1\r\n\\\\\r\n');
       return drive;
     }, status: /left out names outside the game directory: \.\.\/outside\.txt, \/etc\/velmor/},
    {name: 'an entry longer than its directory says', bytes: () => fixtureZip([
      {name: 'velmor/portal.dat', data: '\0'.repeat(1 << 20), deflate: true, declaredSize: 100}]),
     drive: (folder) => emptyDrive(folder), status: /cannot be read: velmor\/portal\.dat is damaged/},
    // Read at once, not folder by folder from the top for every folder.
    {name: 'an entry 4000 folders deep', bytes: () => fixtureZip([
      {name: 'velmor/portal.dat', data: '//frst1\r\n\\\\\r\n'},
      {name: 'velmor/' + 'a/'.repeat(4000) + 'deep.txt', data: 'x'}]),
     drive: (folder) => emptyDrive(folder), status: /cannot be read: velmor\/a\/a\/.*\.\.\. lies more than 32 folders deep/},
    {name: 'a file and a folder of the same name', bytes: () => fixtureZip([
      {name: 'velmor/maps', data: 'x'}, {name: 'velmor/maps/frst1.map', data: 'x'}]),
     drive: (folder) => emptyDrive(folder), status: /cannot be read: maps is both a file and a folder/},
  ];
  for (const { name, bytes, drive, status } of broken) {
    test(`the error report for ${name}`, async () => {
      const folder = scratchFolder('broken');
      const file = path.join(folder, 'world.zip');
      fs.writeFileSync(file, bytes(folder));
      const native = nativeScreenshot(drive(folder), '', folder);
      const game = await openGame(browser, site.url);
      await pickWorld(game, file);
      assert.match(await game.page.textContent('#status'), status);
      await assertSameScreen(game, native, name);
      await game.context.close();
    });
  }
});

function emptyDrive(folder) {
  const drive = path.join(folder, 'empty-drive');
  fs.mkdirSync(path.join(drive, 'velmor'), {recursive: true});
  return drive;
}

// The zip with one byte in the middle of its entries' data changed.
function damaged(zipPath) {
  const bytes = fs.readFileSync(zipPath);
  const end = bytes.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const directoryStart = bytes.readUInt32LE(end + 16);
  bytes[Math.floor(directoryStart / 2)] ^= 0xff;
  return bytes;
}
