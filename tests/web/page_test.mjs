// The web page in a real browser: key scripts played on it give the same
// picture as the native program's headless screenshot of the same script,
// on the bundled world and on worlds the player picks as zip files.

import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import path from 'node:path';
import zlib from 'node:zlib';

import {
  answerOffer, compareCanvas, copyDrive, launchBrowser, nativeScreenshot, openFirstVisit, openGame, pageFile, play,
  pngChunks,
  removeScratchFolders, reopenGame, scratchFolder, serve, settings, settle, skipUnlessPageBuilt, tokens,
} from './page_harness.mjs';
import { fixtureZip } from './zip_fixture.mjs';

skipUnlessPageBuilt();

const here = path.dirname(new URL(import.meta.url).pathname);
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
  assert.equal(result.mismatches, 0, `${label}: ${JSON.stringify(result)}`);
  assert.deepEqual(game.problems, [], `${label}: errors on the page`);
}

// Down into Agua Marsh and to the cell east of its sign.
const kToTheSign = 'down down down down down down down down ' +
                   'down down down down down down down down down left left left left left left left';
// Steps in frst1 with the clock moving on, until a grass snake attacks.
const kToAFight = 'wait=3.1 left wait=3.1 right '.repeat(9) + 'wait=3.1 left';

// The whole story in one run: the walkthrough the native tests play, with
// its comments and its screenshots left out.
const walkthrough = fs.readFileSync(new URL('../e2e/walkthrough.keys', import.meta.url), 'utf8')
    .split('\n').map((line) => line.replace(/#.*$/, '')).join(' ')
    .split(/\s+/).filter((token) => token !== '' && !token.startsWith('shot=')).join(' ');

describe('the bundled world', () => {
  const cases = [
    {name: 'walking, arrows and keypad', keys: 'left left up right down',
     presses: ['ArrowLeft', 'Numpad4', 'Numpad8', 'ArrowRight', 'Numpad2']},
    // Each reaches the game (none reloads the page or moves the focus away).
    {name: 'function, editing and Ctrl keys', keys: 'f1 left f6 home end pgup pgdn ins del ctrl+a tab up',
     presses: ['F1', 'ArrowLeft', 'F6', 'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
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
    // Its image data deflated, as the program's is.
    assert.ok(saved.length < native.length * 1.5, `${saved.length} bytes, the program's ${native.length}`);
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
    // The game that ended is kept: the page asks whether to go on with it.
    await answerOffer(game.page, false);
    assert.equal(await game.page.textContent('#status'), '');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, '', folder), 'started again');
    await game.context.close();
  });

  test('the page says it is loading until the first picture', async () => {
    const context = await browser.newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route(`**/${pageFile('velmor.wasm')}`, async (route) => {
      await held;
      await route.continue();
    });
    const page = await context.newPage();
    await page.goto(site.url);
    assert.equal(await page.textContent('#status'), 'Loading velmor…');
    release();
    await settle(page, 0);
    assert.equal(await page.textContent('#status'), '');
    await context.close();
  });

  test('the menu by the key where M lies on a Cyrillic layout', async () => {
    const game = await openGame(browser, site.url);
    await game.page.evaluate(() => window.dispatchEvent(
      new KeyboardEvent('keydown', {key: '\u044c', code: 'KeyM', cancelable: true})));
    await settle(game.page, 1);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'm', scratchFolder('key-m')), 'the menu');
    await game.context.close();
  });

  // A game begun is not lost to a stray reload: the page keeps it, so the
  // browser need not ask (where it cannot keep it, it asks: see storage
  // refused, below).
  test('leaving the page mid-game asks nothing, the game being kept', async () => {
    const game = await openGame(browser, site.url);
    await play(game, 'left');
    const answer = new Promise((resolve) => {
      game.page.once('dialog', (shown) => {
        resolve(shown.type());
        shown.dismiss();
      });
      game.page.once('load', () => resolve('reloaded'));
    });
    // Kept once the player pauses.
    await game.page.waitForFunction(() => window.velmorPage.stats.kept === 1);
    await game.page.evaluate(() => setTimeout(() => location.reload(), 0));
    assert.equal(await answer, 'reloaded');
    await answerOffer(game.page, true);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left', scratchFolder('leave')),
                           'after the reload');
    await game.context.close();
  });
});

// --- A screen reader and the keyboard -------------------------------------------

describe('for a screen reader and the keyboard', () => {
  const words = (game) => game.page.$$eval('#screen-words p', (lines) => lines.map((line) => line.textContent));
  // The dialogue's first page, as the world's speech.dat has it.
  const signPage = fs.readFileSync(path.join(settings.bundledDrive, 'velmor', 'speech.dat'), 'latin1')
      .split('\r\n').slice(1).join('\n').split('//AguaSign\n')[1].split('\n').slice(0, 6)
      .map((line) => line.trim());
  // Each key wait's words replace the last ones: `heard` is how the page
  // of lines ends, a line or a pattern for it each.
  const kReadTheSign = 'up up up down ' + kToTheSign + ' enter';
  const pages = [
    {name: 'a dialogue page', keys: kReadTheSign, heard: signPage},
    {name: 'a dialogue\'s next page', keys: kReadTheSign + ' space', heard: [/^If you are hurt/, /./, /./, /./, /./]},
    {name: 'the menu opened', keys: 'm', heard: ['Items', 'Equip', 'Save', 'Load', 'Quit', '> Items']},
    {name: 'the menu\'s cursor moved', keys: 'm down', heard: ['> Equip']},
    {name: 'a step: the status line', keys: 'left', heard: ['6 8 frst1']},
    {name: 'a fight', keys: kToAFight, heard: ['Adder', 'HP 12/12', 'The adder attacks!', '> Attack', 'Defend', 'Run']},
    {name: 'a fight\'s menu, cursor moved', keys: kToAFight + ' down', heard: ['Attack', '> Defend', 'Run']},
  ];
  for (const { name, keys, heard } of pages) {
    test(`the words of ${name} in a polite live region`, async () => {
      const game = await openGame(browser, site.url);
      assert.equal(await game.page.getAttribute('#screen-words', 'aria-live'), 'polite');
      await play(game, keys);
      const lines = await words(game);
      const end = lines.slice(-heard.length);
      assert.ok(end.length === heard.length && heard.every((expected, i) => (
        expected instanceof RegExp ? expected.test(end[i]) : end[i] === expected)),
                `${JSON.stringify(lines)} does not end as ${heard}`);
      await game.context.close();
    });
  }

  test('every control by the keyboard, labelled, with its focus seen, and back to the game', async () => {
    const game = await openGame(browser, site.url);
    const focused = () => game.page.evaluate(() => document.activeElement.id);
    assert.equal(await focused(), 'screen');
    // Tab is the game's; Shift+Tab leads out to the controls.
    await play(game, 'tab');
    assert.equal(await focused(), 'screen');
    await game.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'fullscreen');
    const outline = () => game.page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(await outline(), 'none', 'no focus to be seen on the button');
    await game.page.keyboard.press('Tab');
    assert.equal(await focused(), 'screenshot');
    await game.page.keyboard.press('Tab');
    assert.equal(await focused(), 'world-file');
    assert.notEqual(await game.page.evaluate(() => getComputedStyle(
      document.querySelector('label[for="world-file"]')).outlineStyle), 'none', 'no focus seen on the chooser');
    // The chooser is named by its label.
    assert.equal(await game.page.getByLabel('Play another world…').getAttribute('id'), 'world-file');
    await game.page.keyboard.press('Tab');
    assert.equal(await focused(), 'keys');
    assert.notEqual(await outline(), 'none', 'no focus to be seen on Keys…');
    // Keys on a control are the control's, not the game's.
    await game.page.keyboard.press('Shift+Tab');
    await game.page.keyboard.press('Shift+Tab');
    await game.page.keyboard.press('Shift+Tab');
    await game.page.keyboard.press('ArrowLeft');
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), 1);
    await game.page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'screen');
    await play(game, 'left');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'tab left', scratchFolder('keyboard')),
                           'back in the game');
    await game.context.close();
  });
});

// --- Game controllers ----------------------------------------------------------

describe('a game controller', () => {
  // A controller of the standard layout that the test moves: the page
  // reads it through navigator.getGamepads, as it reads a real one.
  async function withPad(game) {
    await game.page.evaluate(() => {
      const pad = {index: 0, id: 'test pad', connected: true, mapping: 'standard',
                   buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})), axes: [0, 0, 0, 0]};
      window.testPad = pad;
      navigator.getGamepads = () => [pad, null, null, null];
      window.dispatchEvent(new Event('gamepadconnected'));
    });
  }
  // Sets the pad, then waits for the page to have read it twice.
  async function setPad(game, change) {
    const polls = await game.page.evaluate(() => VelmorGamepads.stats.polls);
    await game.page.evaluate(change);
    await game.page.waitForFunction((count) => VelmorGamepads.stats.polls >= count + 2, polls);
  }
  const press = (index) => `window.testPad.buttons[${index}].pressed = true`;
  const release = (index) => `window.testPad.buttons[${index}].pressed = false`;

  test('walks by the d-pad and the stick and gives the desktop\'s button keys', async () => {
    const keys = 'left up m down enter esc';
    const game = await openGame(browser, site.url);
    await withPad(game);
    // The standard layout: 14 d-pad left, 9 start (menu), 13 d-pad down,
    // 0 the bottom face button (enter), 8 back (escape).
    const steps = [
      [press(14), release(14)],
      ['window.testPad.axes[1] = -0.9', 'window.testPad.axes[1] = 0.1'],
      [press(9), release(9)],
      [press(13), release(13)],
      [press(0), release(0)],
      [press(8), release(8)],
    ];
    let taken = 0;
    for (const [down, up] of steps) {
      await setPad(game, down);
      taken += 1;
      await settle(game.page, taken);
      await setPad(game, up);
    }
    // A stick resting just off the centre, the face buttons no binding
    // names, and a trigger walk nothing.
    await setPad(game, 'window.testPad.axes[0] = 0.2; window.testPad.buttons[1].pressed = true; ' +
                       'window.testPad.buttons[3].pressed = true; window.testPad.buttons[6].pressed = true');
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), taken);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, keys, scratchFolder('pad')), 'by the pad');
    await game.context.close();
  });

  // The desktop's settings file, in the world's game directory: its keys
  // and buttons bound, its faults named, and nothing of it kept for the
  // next world.
  test('a world\'s settings.ini binds keys and buttons as the desktop\'s does', async () => {
    const folder = scratchFolder('settings');
    const drive = changedWorld(folder);
    fs.writeFileSync(path.join(drive, 'velmor', 'SETTINGS.INI'),
                     '# the world\'s own\r\nkey.W = up\r\nkey.Nowhere = up\r\npad.b = menu\r\npad.a = none\r\n');
    const world = zipFolder(drive, 'velmor', path.join(folder, 'world.zip'));
    const game = await openGame(browser, site.url);
    await withPad(game);
    await pickWorld(game, world);
    assert.match(await game.page.textContent('#message p'),
                 /^velmor\/SETTINGS\.INI:3: no keyboard key is called "Nowhere"\.$/);
    await game.page.keyboard.press('w');
    await settle(game.page, 1);
    // b is the menu now; a gives nothing.
    for (const button of [0, 1]) {
      await setPad(game, press(button));
      await setPad(game, release(button));
    }
    await settle(game.page, 2);
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), 2);
    await assertSameScreen(game, nativeScreenshot(drive, 'up m', folder), 'the world\'s bindings');
    await pickWorld(game, path.join(settings.page, 'world.zip'));
    const before = await game.page.evaluate(() => window.velmorPage.stats.keysTaken);
    await game.page.keyboard.press('w');
    await setPad(game, press(1));
    await setPad(game, release(1));
    await settle(game.page, before + 1);
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), before + 1);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'w', scratchFolder('settings')),
                           'the bundled world\'s defaults');
    await game.context.close();
  });

  test('reads nothing while no controller is connected', async () => {
    const game = await openGame(browser, site.url);
    const polls = await game.page.evaluate(() => VelmorGamepads.stats.polls);
    await game.page.waitForTimeout(200);
    assert.ok(await game.page.evaluate(() => VelmorGamepads.stats.polls) <= polls + 1);
    await game.context.close();
  });
});

// --- The player's own keys --------------------------------------------------

describe('the player\'s own keys', () => {
  // The desktop's settings.ini lines, given by the keyboard in the box the
  // Keys… button opens and kept in the browser: applied at once, named
  // over the picture where a line cannot be understood, there again after a
  // reload, and read after a world's own settings.ini (a key both bind is
  // the player's, the world's others still count).
  test('applied, kept over a reload and read after the world\'s', async () => {
    const folder = scratchFolder('player-keys');
    const drive = changedWorld(folder);
    fs.writeFileSync(path.join(drive, 'velmor', 'settings.ini'), 'key.W = down\r\nkey.E = left\r\n');
    const world = zipFolder(drive, 'velmor', path.join(folder, 'world.zip'));
    const bad = /^your settings\.ini:2: no keyboard key is called "Nowhere"\.$/;
    const taken = () => game.page.evaluate(() => window.velmorPage.stats.keysTaken);
    let game = await openGame(browser, site.url);
    await game.page.focus('#keys');
    await game.page.keyboard.press('Enter');
    assert.equal(await game.page.getByRole('textbox', {name: /^Your keys, as lines of the desktop's settings\.ini/})
      .getAttribute('id'), 'player-settings-text');
    assert.equal(await game.page.evaluate(() => document.activeElement.id), 'player-settings-text');
    // Escape in the box closes it, and neither it nor the text reaches the game.
    await game.page.keyboard.type('key.W = left');
    await game.page.keyboard.press('Escape');
    assert.equal(await game.page.isVisible('#player-settings'), false);
    await game.page.click('#keys');
    assert.equal(await game.page.inputValue('#player-settings-text'), '');
    await game.page.keyboard.type('key.W = up\nkey.Nowhere = left\n');
    await game.page.keyboard.press('Tab');
    await game.page.keyboard.press('Enter');
    assert.equal(await game.page.isVisible('#player-settings'), false);
    assert.equal(await taken(), 0);
    assert.match(await game.page.textContent('#message p'), bad);
    await play(game, 'w');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', scratchFolder('player-keys')),
                           'applied');

    await game.page.waitForFunction(() => window.velmorPage.stats.kept === 1);
    await game.page.close();
    game = await reopenGame(game.context, site.url, {offered: true});
    assert.match(await game.page.textContent('#message p'), bad);
    // Kept, and open to typing while the page asks whether to go on.
    await game.page.click('#keys');
    assert.equal(await game.page.inputValue('#player-settings-text'), 'key.W = up\nkey.Nowhere = left\n');
    await game.page.keyboard.press('Control+End');
    await game.page.keyboard.type('# mine');
    assert.equal(await game.page.inputValue('#player-settings-text'), 'key.W = up\nkey.Nowhere = left\n# mine');
    await game.page.click('#player-settings [data-action="cancel"]');
    await answerOffer(game.page, false);
    await play(game, 'w');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', scratchFolder('player-keys')),
                           'after the reload');

    await pickWorld(game, world);
    assert.match(await game.page.textContent('#message p'), bad);
    await play(game, 'w e');
    await assertSameScreen(game, nativeScreenshot(drive, 'up left', folder), 'after the world\'s');
    await game.context.close();
  });

  test('where the browser keeps nothing, they hold until the page is closed, and it says so', async () => {
    const game = await openGame(browser, site.url, {before: () => {
      Storage.prototype.setItem = () => { throw new DOMException('The user denied permission.', 'SecurityError'); };
    }});
    await game.page.click('#keys');
    await game.page.fill('#player-settings-text', 'key.W = up');
    await game.page.click('#player-settings [data-action="apply"]');
    assert.match(await game.page.textContent('#message p'),
                 /^Your keys apply until the page is closed: the browser keeps nothing for this page \(/);
    // The next run too.
    await play(game, 'w esc');
    await game.page.keyboard.press('x');
    await game.page.waitForFunction(() => window.velmorPage.stats.runs === 2);
    await answerOffer(game.page, false);
    await play(game, 'w');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', scratchFolder('player-keys')),
                           'without storage');
    await game.context.close();
  });
});

// --- The picture's scaling ---------------------------------------------------

// What the display shows of the canvas, as the window's sharp scaling:
// the largest 4:3 area, every screen row the same height in device pixels
// and every column the same width, at a whole and a fractional density and
// after the page is resized. A screen of stripes one pixel wide (white on
// even rows, or columns) is drawn by the page's own view, and the browser's
// screenshot, at device pixels, is measured: a pixel half covered by white
// counts one half, as in the window's test.
async function drawStripes(page, across) {
  return page.evaluate(async (across) => {
    const stripes = new ImageData(320, 200);
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const white = (across ? x : y) % 2 === 0;
        stripes.data.fill(white ? 255 : 0, (y * 320 + x) * 4, (y * 320 + x) * 4 + 3);
        stripes.data[(y * 320 + x) * 4 + 3] = 255;
      }
    }
    window.velmorPage.view.show(stripes);
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
  }, across);
}

async function shownStripes(game, across) {
  await drawStripes(game.page, across);
  const shot = await game.page.screenshot({scale: 'device'});
  return game.page.evaluate(async ([base64, across]) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    scratch.getContext('2d').drawImage(bitmap, 0, 0);
    const layout = window.velmorPage.view.layout();
    const canvas = document.getElementById('screen');
    // Across: along a row through screen row 100; down: a column through
    // screen column 160.
    // The whole canvas's width or height: the bars count, the page's
    // buttons below it do not.
    const line = across
      ? scratch.getContext('2d').getImageData(0, layout.y + Math.floor(layout.height / 2), canvas.width, 1).data
      : scratch.getContext('2d').getImageData(layout.x + Math.floor(layout.width / 2), 0, 1, canvas.height).data;
    const widths = [];
    let run = 0;
    for (let at = 0; at < line.length; at += 4) {
      if (line[at + 1] > 0) {
        run += line[at + 1] / 255;
      } else if (run > 0) {
        widths.push(run);
        run = 0;
      }
    }
    if (run > 0) widths.push(run);
    return {widths, layout, canvas: [canvas.width, canvas.height], shot: [bitmap.width, bitmap.height],
            drawer: window.velmorPage.view.drawer};
  }, [shot.toString('base64'), across]);
}

describe('the picture, scaled sharply', () => {
  const cases = [
    {name: 'density 2', viewport: {width: 700, height: 420}, deviceScaleFactor: 2},
    {name: 'density 1.5', viewport: {width: 853, height: 533}, deviceScaleFactor: 1.5},
    {name: 'density 1, resized tall', viewport: {width: 900, height: 700}, deviceScaleFactor: 1,
     resized: {width: 1000, height: 1100}},
    {name: 'density 1.5, a browser without WebGL', viewport: {width: 853, height: 533}, deviceScaleFactor: 1.5,
     withoutWebGl: true},
  ];
  for (const { name, viewport, deviceScaleFactor, resized, withoutWebGl } of cases) {
    test(`every row the same height, every column the same width, the largest 4:3 area: ${name}`, async () => {
      const plain = withoutWebGl ? await launchBrowser({withoutWebGl}) : null;
      const game = await openGame(plain || browser, site.url, {viewport, deviceScaleFactor});
      assert.equal(await game.page.evaluate(() => window.velmorPage.view.drawer), withoutWebGl ? '2d' : 'webgl2');
      if (resized) {
        await game.page.setViewportSize(resized);
        await game.page.waitForFunction((width) => document.getElementById('screen').width === width,
                                        resized.width * deviceScaleFactor);
      }
      for (const across of [false, true]) {
        const { widths, layout, canvas, drawer } = await shownStripes(game, across);
        const label = `${name}, ${across ? 'columns' : 'rows'}: ${JSON.stringify({layout, canvas, drawer})}`;
        // The largest 4:3 area: as wide or as tall as the canvas, centred.
        assert.ok(layout.width === canvas[0] || layout.height === canvas[1], label);
        assert.ok(layout.width <= canvas[0] && layout.height <= canvas[1], label);
        assert.ok(Math.abs(layout.width * 3 - layout.height * 4) <= 4, label);
        assert.ok(Math.abs(layout.x * 2 + layout.width - canvas[0]) <= 1, label);
        assert.ok(Math.abs(layout.y * 2 + layout.height - canvas[1]) <= 1, label);
        // Half the screen's rows (or columns) are white; the black bars
        // beside the picture add none.
        assert.equal(widths.length, across ? 160 : 100, `${label}: ${widths.length} stripes`);
        const size = across ? layout.width / 320 : layout.height / 200;
        const lowest = Math.min(...widths);
        const highest = Math.max(...widths);
        assert.ok(highest - lowest < 0.35, `${label}: ${lowest} to ${highest}`);
        assert.ok(Math.abs(lowest - size) < 0.3 && Math.abs(highest - size) < 0.3,
                  `${label}: ${lowest} to ${highest}, not ${size}`);
      }
      await game.context.close();
      await plain?.close();
    });
  }

  test('the picture shown is the game\'s screen', async () => {
    const folder = scratchFolder('shown');
    const native = nativeScreenshot(settings.bundledDrive, 'up', folder);
    const game = await openGame(browser, site.url, {viewport: {width: 700, height: 420}, deviceScaleFactor: 2});
    await play(game, 'up');
    await assertSameScreen(game, native, 'the screen given');
    // Each screen pixel's middle on the display, a block of at least two
    // device pixels each way, is that pixel's colour.
    const shot = await game.page.screenshot({scale: 'device'});
    const result = await game.page.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
      const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
      scratch.getContext('2d').drawImage(bitmap, 0, 0);
      const shown = scratch.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      const screen = window.velmorPage.view.screen.getContext('2d').getImageData(0, 0, 320, 200).data;
      const layout = window.velmorPage.view.layout();
      let mismatches = 0;
      for (let y = 0; y < 200; ++y) {
        for (let x = 0; x < 320; ++x) {
          const sx = layout.x + Math.floor((x + 0.5) * layout.width / 320);
          const sy = layout.y + Math.floor((y + 0.5) * layout.height / 200);
          const at = (sy * bitmap.width + sx) * 4;
          const from = (y * 320 + x) * 4;
          if ([0, 1, 2].some((c) => Math.abs(shown[at + c] - screen[from + c]) > 1)) mismatches += 1;
        }
      }
      return {mismatches, layout};
    }, shot.toString('base64'));
    assert.equal(result.mismatches, 0, JSON.stringify(result));
    await game.context.close();
  });

  test('the picture comes back after WebGL has lost its context', async () => {
    const game = await openGame(browser, site.url);
    const middle = () => game.page.screenshot({clip: {x: 380, y: 200, width: 40, height: 40}});
    const before = await middle();
    await game.page.evaluate(async () => {
      const lose = document.getElementById('screen').getContext('webgl2').getExtension('WEBGL_lose_context');
      const canvas = document.getElementById('screen');
      await new Promise((resolve) => {
        canvas.addEventListener('webglcontextlost', resolve, {once: true});
        lose.loseContext();
      });
      await new Promise((resolve) => {
        canvas.addEventListener('webglcontextrestored', () => setTimeout(resolve, 50), {once: true});
        // Not in the task that lost it: the browser restores no sooner.
        setTimeout(() => lose.restoreContext(), 100);
      });
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 50)));
    });
    assert.deepEqual(await middle(), before);
    await game.context.close();
  });
});

// --- What a first visit downloads ------------------------------------------

// Everything the browser fetches up to the game's first key wait,
// compressed as the test's server compresses (brotli, which every browser
// takes): within 200 KB, so that a phone on a slow line plays soon. The
// snapshot codec comes after it, and on a return visit only when the
// browser keeps a game.
const kFirstVisitBudget = 200 * 1000;

test('a first visit downloads at most 200 KB before the first key, compressed as a site serves it', async () => {
  const counting = await serve(settings.page);
  // Closed however the test ends: a server left listening keeps the test
  // process from ending.
  try {
    const game = await openFirstVisit(browser, counting);
    const { sent } = game;
    const files = sent.map((file) => file.file).sort();
    for (const needed of ['index.html', pageFile('velmor.js'), pageFile('velmor.wasm'), pageFile('world.zip')]) {
      assert.ok(files.includes(needed), `${needed} not among ${files.join(', ')}`);
    }
    assert.ok(!files.includes(pageFile('snapshot_codec.js')), files.join(', '));
    assert.ok(sent.every((file) => file.encoding === 'br'), JSON.stringify(sent));
    const total = sent.reduce((sum, file) => sum + file.sentBytes, 0);
    assert.ok(total <= kFirstVisitBudget,
              `${total} bytes against the goal of ${kFirstVisitBudget}: ` +
              sent.map((file) => `${file.file} ${file.sentBytes}`).join(', '));
    // The codec comes once the game waits, for the first save.
    await game.page.waitForFunction(() => typeof window.VelmorCodec !== 'undefined', null, {timeout: 10000});
    assert.ok(game.later.includes(pageFile('snapshot_codec.js')), game.later.join(', '));
    await game.context.close();
  } finally {
    await counting.close();
  }
});

// --- Touch -------------------------------------------------------------------

describe('on a touch screen', () => {
  // The pad, Enter, the menu and Escape, each by a tap.
  const keys = 'left up m down esc down enter';
  for (const viewport of [{width: 390, height: 844}, {width: 844, height: 390}]) {
    test(`played by taps alone, ${viewport.width}x${viewport.height}`, async () => {
      const native = nativeScreenshot(settings.bundledDrive, keys, scratchFolder('touch'));
      const game = await openGame(browser, site.url, {viewport, touch: true});
      let taken = 0;
      for (const key of tokens(keys)) {
        const button = game.page.locator(`#touch [data-key="${key}"]`);
        const box = await button.boundingBox();
        assert.ok(box && box.width >= 48 && box.height >= 48, `${key}: ${JSON.stringify(box)}`);
        await button.tap();
        taken += 1;
        await settle(game.page, taken);
      }
      assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), taken);
      await assertSameScreen(game, native, 'by touch');
      await game.context.close();
    });
  }

  // Save and Load by taps, as F5 and F9: the hero back where he was saved,
  // and no save outside exploring. Every button fits the screen at a
  // finger's size, and in full screen the status line still says what
  // became of a tap, over the picture.
  const savings = [
    {name: 'upright', viewport: {width: 390, height: 844}},
    {name: 'lying down', viewport: {width: 844, height: 390}},
    {name: 'lying down in full screen', viewport: {width: 844, height: 390}, full: true},
  ];
  for (const { name, viewport, full } of savings) {
    test(`saved and loaded by taps, ${name}`, async () => {
      const game = await openGame(browser, site.url, {viewport, touch: true});
      if (full) {
        await game.page.locator('#touch-fullscreen').tap();
        await game.page.waitForFunction(() => document.fullscreenElement !== null);
      }
      for (const button of await game.page.locator('#touch button').all()) {
        const box = await button.boundingBox();
        const label = await button.textContent();
        assert.ok(box && box.width >= 48 && box.height >= 48, `${label}: ${JSON.stringify(box)}`);
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width &&
                  box.y + box.height <= viewport.height, `${label} off the screen: ${JSON.stringify(box)}`);
      }
      let taken = 0;
      const tap = async (key) => {
        await game.page.locator(`#touch [data-key="${key}"]`).tap();
        taken += 1;
        await settle(game.page, taken);
      };
      const status = () => game.page.textContent('#status');
      await tap('left');
      const kept = await game.page.evaluate(() => window.velmorPage.stats.kept);
      await tap('f5');
      await game.page.waitForFunction((count) => window.velmorPage.stats.kept > count, kept);
      assert.match(await status(), /^Saved frst1, \d\d:\d\d:\d\d on \d{4}-\d\d-\d\d\.$/);
      for (const key of ['up', 'up', 'up']) await tap(key);  // into the cottage
      await tap('f9');
      assert.equal(await status(), 'Loaded at frst1.');
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left', scratchFolder('touch-save')),
                             'loaded by a tap');
      await tap('m');
      await tap('f5');
      assert.equal(await status(), 'Cannot save here: only while exploring.');
      assert.ok(await game.page.isVisible('#status'));
      assert.equal(await game.page.$eval('#status', (line) => getComputedStyle(line).opacity), '1',
                   'the status line cannot be seen');
      await tap('esc');
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left m esc', scratchFolder('touch-save')),
                             'after the menu');
      await game.context.close();
    });
  }

  // The whole adventure on a phone: every key of the walkthrough a tap,
  // a dialogue's next page by Enter (a phone has no space bar; any key
  // turns the page), ending on the picture the keyboard's run ends on.
  test('the whole adventure by taps alone on a phone, 390x844', async () => {
    const native = nativeScreenshot(settings.bundledDrive, walkthrough, scratchFolder('touch-all'));
    const game = await openGame(browser, site.url, {viewport: {width: 390, height: 844}, touch: true});
    const buttons = {};
    let taken = 0;
    for (const token of tokens(walkthrough)) {
      const key = token === 'space' ? 'enter' : token;
      buttons[key] ??= game.page.locator(`#touch [data-key="${key}"]`);
      await buttons[key].tap();
      taken += 1;
      await settle(game.page, taken);
    }
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), taken);
    await assertSameScreen(game, native, 'the walkthrough by touch');
    await game.context.close();
  });

  test('without a touch screen there is no pad', async () => {
    const game = await openGame(browser, site.url);
    assert.equal(await game.page.isVisible('#touch'), false);
    await game.context.close();
  });
});

// --- A site's page ---------------------------------------------------------------

describe('as a site', () => {
  test('describes itself, with the hero\'s icons and a manifest to install it by', async () => {
    const game = await openGame(browser, site.url);
    const head = await game.page.evaluate(() => ({
      description: document.querySelector('meta[name="description"]')?.content,
      icon: document.querySelector('link[rel="icon"]')?.getAttribute('href'),
      manifest: document.querySelector('link[rel="manifest"]')?.getAttribute('href'),
    }));
    assert.ok(head.description && head.description.length > 20, JSON.stringify(head));
    const manifest = JSON.parse(fs.readFileSync(path.join(settings.page, head.manifest), 'utf8'));
    assert.equal(manifest.name, 'velmor');
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    // Every icon is the desktop's icon of that size, drawn from the hero.
    const icons = [{src: head.icon, sizes: '32x32'}, ...manifest.icons];
    for (const { src, sizes } of icons) {
      const size = await game.page.evaluate(async (url) => {
        const bitmap = await createImageBitmap(await (await fetch(url)).blob());
        return `${bitmap.width}x${bitmap.height}`;
      }, src);
      assert.equal(size, sizes, src);
      const desktop = path.join(path.dirname(settings.bundledDrive), 'packaging', 'icons', sizes, 'org.velmor.velmor.png');
      assert.deepEqual(fs.readFileSync(path.join(settings.page, src)), fs.readFileSync(desktop), src);
    }
    await game.context.close();
  });

  // The bundled world's plain copy, world.zip, is the content-named zip the
  // worker keeps, so ?world=world.zip plays offline as well.
  for (const { name, query } of [{name: 'the page', query: ''},
                                 {name: '?world=world.zip', query: '?world=world.zip'}]) {
    test(`plays offline after one visit: ${name}`, async () => {
      const folder = scratchFolder('offline');
      const game = await openGame(browser, site.url + query);
      assert.ok(await game.page.evaluate(() => Promise.race([
        navigator.serviceWorker.ready.then(() => true),
        new Promise((resolve) => setTimeout(() => resolve(false), 10000))])), 'no service worker took the page on');
      const devtools = await game.context.newCDPSession(game.page);
      await devtools.send('Network.enable');
      await devtools.send('Network.emulateNetworkConditions',
                          {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
      await game.page.reload();
      await settle(game.page, 0);
      assert.ok(await game.page.evaluate(() => navigator.serviceWorker.controller !== null), 'not from the worker');
      await play(game, 'up');
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'up', folder), 'offline');
      await game.context.close();
    });
  }

  // The worker keeps this build's files under a version made from their
  // contents: another build's page is another cache, never a mix.
  test('the worker\'s list is every file the page loads, its version from their contents', () => {
    const worker = fs.readFileSync(path.join(settings.page, 'service_worker.js'), 'utf8');
    const listed = JSON.parse(/var kFiles = (\[.*\]);/.exec(worker)[1].replace(/'/g, '"'));
    const html = fs.readFileSync(path.join(settings.page, 'index.html'), 'utf8');
    const loaded = [...html.matchAll(/(?:src|href)="([^"]+)"/g)].map((match) => match[1]);
    const later = ['velmor.wasm', 'world.zip', 'snapshot_codec.js'].map(pageFile);
    for (const file of [...loaded, 'index.html', ...later]) {
      assert.ok(listed.includes(file), `${file} is not kept`);
    }
    for (const file of listed) assert.ok(fs.existsSync(path.join(settings.page, file)), `${file} is not built`);
    assert.match(worker, /var kVersion = 'velmor-[0-9a-f]{16}';/);
  });

  // A site may let browsers keep the files for good: a file's name changes
  // whenever its contents do. index.html and the worker, which name them,
  // keep their names.
  test('the page\'s files are named by their contents, and index.html names them so', () => {
    const html = fs.readFileSync(path.join(settings.page, 'index.html'), 'utf8');
    const names = JSON.parse(fs.readFileSync(path.join(settings.page, 'page_files.json'), 'utf8'));
    for (const plain of ['velmor.js', 'velmor.wasm', 'page.js', 'page.css', 'snapshot_codec.js', 'world.zip']) {
      const named = names[plain];
      const digest = crypto.createHash('sha256').update(fs.readFileSync(path.join(settings.page, named)))
        .digest('hex').slice(0, 10);
      assert.equal(named, plain.replace(/^([^.]+)/, `$1.${digest}`), plain);
      if (plain !== 'world.zip') {
        assert.ok(!fs.existsSync(path.join(settings.page, plain)), `${plain} is left under its plain name`);
      }
      if (plain !== 'velmor.js') assert.ok(html.includes(`"${named}"`), `index.html does not name ${named}`);
    }
    assert.ok(html.includes(`src="${names['velmor.js']}"`));
  });
});

// --- Serving it ----------------------------------------------------------------

test('serving the page on a port that is taken says so in one line', async () => {
  const taken = net.createServer();
  await new Promise((resolve) => taken.listen(0, '127.0.0.1', resolve));
  const port = taken.address().port;
  const served = spawnSync(path.join(here, '../../scripts/serve-page.py'), [String(port), settings.page],
                           {encoding: 'utf8', timeout: 20000});
  taken.close();
  assert.equal(served.status, 1);
  assert.match(served.stderr, new RegExp(`^cannot serve the page on port ${port}: .*\\n$`));
  assert.equal(served.stderr.split('\n').length, 2, served.stderr);
});

test('the page\'s server sends its files gzip-compressed to a browser that takes it', async () => {
  const free = net.createServer();
  await new Promise((resolve) => free.listen(0, '127.0.0.1', resolve));
  const port = free.address().port;
  await new Promise((resolve) => free.close(resolve));
  const server = spawn(path.join(here, '../../scripts/serve-page.py'), [String(port), settings.page],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  try {
    await new Promise((resolve) => server.stdout.once('data', resolve));
    const wasm = fs.readFileSync(path.join(settings.page, pageFile('velmor.wasm')));
    const asked = (encoding, file = pageFile('velmor.wasm')) => new Promise((resolve, reject) => {
      http.get({host: '127.0.0.1', port, path: `/${file}`, headers: {'Accept-Encoding': encoding}},
               (response) => {
                 const parts = [];
                 response.on('data', (part) => parts.push(part));
                 response.on('end', () => resolve({headers: response.headers, body: Buffer.concat(parts)}));
               }).on('error', reject);
    });
    const packed = await asked('gzip, deflate, br');
    assert.equal(packed.headers['content-encoding'], 'gzip');
    assert.ok(packed.body.length < wasm.length / 2, `${packed.body.length} of ${wasm.length} bytes`);
    assert.deepEqual(zlib.gunzipSync(packed.body), wasm);
    const plain = await asked('identity');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.deepEqual(plain.body, wasm);
    // A file named by its contents is kept for good; index.html is asked
    // for again.
    for (const response of [packed, plain]) {
      assert.equal(response.headers['cache-control'], 'public, max-age=31536000, immutable');
    }
    assert.equal((await asked('gzip', 'index.html')).headers['cache-control'], 'no-cache');
  } finally {
    server.kill();
  }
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
// have started on it (with `offered`, once the page has offered to go on
// with the world's kept game, which is declined).
async function pickWorld(game, file, {offered = false} = {}) {
  const runs = await game.page.evaluate(() => window.velmorPage.stats.runs);
  await game.page.setInputFiles('#world-file', file);
  await game.page.waitForFunction((count) => window.velmorPage.stats.runs > count, runs);
  if (offered) await answerOffer(game.page, false);
  await settle(game.page, 0);
}

// Drops the file on the page under `name`, as from a file manager.
async function dropFile(game, file, name) {
  const dataTransfer = await game.page.evaluateHandle(([base64, fileName]) => {
    const transfer = new DataTransfer();
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    transfer.items.add(new File([bytes], fileName));
    return transfer;
  }, [fs.readFileSync(file).toString('base64'), name]);
  await game.page.dispatchEvent('#screen', 'drop', {dataTransfer});
}

// Drops the world on the page.
async function dropWorld(game, file) {
  const runs = await game.page.evaluate(() => window.velmorPage.stats.runs);
  await dropFile(game, file, 'world.zip');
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

  // A zip that is not a world is refused with its reason, over the
  // picture, and the game that runs goes on where it was.
  const refused = [
    {name: 'not a zip file', bytes: () => Buffer.from('velmor world, honest'),
     reason: /world\.zip cannot be played: not a zip file\. The game goes on\./},
    {name: 'a damaged entry',
     bytes: (folder) => damaged(zipFolder(changedWorld(folder), 'velmor', path.join(folder, 'w.zip'))),
     reason: /cannot be played: .* is (damaged|cut short)/},
    {name: 'an entry longer than its directory says', bytes: () => fixtureZip([
      {name: 'velmor/portal.dat', data: '\0'.repeat(1 << 20), deflate: true, declaredSize: 100}]),
     reason: /cannot be played: velmor\/portal\.dat is damaged/},
    {name: 'a zip cut short', bytes: (folder) => {
      const whole = fs.readFileSync(zipFolder(changedWorld(folder), 'velmor', path.join(folder, 'w.zip')));
      return whole.subarray(0, Math.floor(whole.length / 2));
    }, reason: /cannot be played: it is cut short/},
    {name: 'a file and a folder of the same name', bytes: () => fixtureZip([
      {name: 'velmor/maps', data: 'x'}, {name: 'velmor/maps/frst1.map', data: '1'}]),
     reason: /cannot be played: maps is both a file and a folder/},
    // Read at once, not folder by folder from the top for every folder.
    {name: 'an entry 4000 folders deep', bytes: () => fixtureZip([
      {name: 'velmor/portal.dat', data: '//frst1\r\n\\\\\r\n'},
      {name: 'velmor/' + 'a/'.repeat(4000) + 'deep.txt', data: 'x'}]),
     reason: /cannot be played: velmor\/a\/a\/.*\.\.\. lies more than 32 folders deep/},
  ];
  for (const { name, bytes, reason } of refused) {
    test(`a zip refused, the game going on: ${name}`, async () => {
      const folder = scratchFolder('refused');
      const file = path.join(folder, 'world.zip');
      fs.writeFileSync(file, bytes(folder));
      const game = await openGame(browser, site.url);
      await play(game, 'left');
      await game.page.setInputFiles('#world-file', file);
      await game.page.waitForSelector('#message:not([hidden])');
      assert.match(await game.page.textContent('#message p'), reason);
      await play(game, 'up');
      assert.equal(await game.page.evaluate(() => window.velmorPage.stats.runs), 1);
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left up', folder), name);
      // The refused zip left nothing on the module's drive.
      assert.deepEqual(await game.page.evaluate(() => window.velmorPage.module.FS.readdir('/worlds')),
                       ['.', '..', '1']);
      await game.context.close();
    });
  }

  // Worlds that unpack but cannot be played end in the game's own error
  // report, the one the native program shows for the same folder.
  const broken = [
    {name: 'a world without portal.dat', bytes: (folder) => {
      const drive = changedWorld(folder);
      fs.rmSync(path.join(drive, 'velmor', 'portal.dat'));
      return fs.readFileSync(zipFolder(drive, 'velmor', path.join(folder, 'w.zip')));
    }, drive: (folder) => path.join(folder, 'drive'),
     note: /^world\.zip cannot be played: it has no C:\\VELMOR\\PORTAL\.DAT \("File not found"\)\.$/},
    {name: 'names that leave the game directory', bytes: (folder) => fixtureZip([
      {name: '../outside.txt', data: 'x'}, {name: '/etc/velmor', data: 'x'},
      {name: 'velmor/portal.dat', data: '//frst1\r\n\\\\\r\n'}]),
     drive: portalOnlyDrive, note: /Left out, as names outside the game directory: \.\.\/outside\.txt, \/etc\/velmor\./},
    {name: 'a symbolic link', bytes: () => fixtureZip([
      {name: 'velmor/portal.dat', data: '//frst1\r\n\\\\\r\n'},
      {name: 'velmor/speech.dat', data: '/etc/passwd', link: true}]),
     drive: portalOnlyDrive, note: /Left out, as symbolic links: velmor\/speech\.dat\./},
  ];
  for (const { name, bytes, drive, note } of broken) {
    test(`the error report for ${name}`, async () => {
      const folder = scratchFolder('broken');
      const file = path.join(folder, 'world.zip');
      fs.writeFileSync(file, bytes(folder));
      const native = nativeScreenshot(drive(folder), '', folder);
      const game = await openGame(browser, site.url);
      await pickWorld(game, file);
      assert.match(await game.page.textContent(note ? '#message p' : '#status'), note || /Playing world\.zip\./);
      await assertSameScreen(game, native, name);
      await game.context.close();
    });
  }

  // Nothing of one world is left for the next: not its tile list, not its
  // files. This world's tiles have names of their own (same dates, so the
  // same numbers): a run that kept the bundled world's list would look
  // for files this world does not have, and the reverse.
  test('a world with tiles of its own, then the bundled world again', async () => {
    const folder = scratchFolder('switch');
    const drive = changedWorld(folder);
    const tiles = path.join(drive, 'velmor', 'tiles');
    fs.readdirSync(tiles).sort().forEach((name, i) => {
      const from = path.join(tiles, name);
      const mtime = fs.statSync(from).mtime;
      const to = path.join(tiles, `own${String(i).padStart(3, '0')}.grh`);
      fs.renameSync(from, to);
      fs.utimesSync(to, mtime, mtime);
    });
    const world = zipFolder(drive, 'velmor', path.join(folder, 'own.zip'));
    const keys = 'left up';
    const game = await openGame(browser, site.url);
    await play(game, 'down');
    const drives = () => game.page.evaluate(() => window.velmorPage.module.FS.readdir('/worlds'));
    await pickWorld(game, world);
    await play(game, keys);
    await assertSameScreen(game, nativeScreenshot(drive, keys, scratchFolder('switch')), 'its own tiles');
    assert.deepEqual(await drives(), ['.', '..', '2'], 'the bundled world\'s drive is still there');
    // The bundled world's game, ended by the switch, is kept.
    await pickWorld(game, path.join(settings.page, 'world.zip'), {offered: true});
    await play(game, keys);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, keys, scratchFolder('switch')),
                           'the bundled world again');
    assert.deepEqual(await drives(), ['.', '..', '3']);
    await game.context.close();
  });
});

// --- A world the site names ----------------------------------------------------

// The whole road: a world made from its sources, built, packed for
// players, carried to another machine through git (which keeps no dates),
// put right with --fix-dates as the checker says, and played by the same
// keys on the desktop and on the page to the same end.
describe('the road from sources to a player', () => {
  test('a world built, packed, cloned without dates and mended plays alike everywhere', async () => {
    const folder = scratchFolder('road');
    const tool = (name, args, options = {}) =>
      spawnSync(path.join(settings.tools, name), args, {encoding: 'utf8', ...options});
    const sources = path.join(folder, 'mine');
    execFileSync('cp', ['-r', settings.worldSources, sources]);
    const built = tool('velmor-build-world', [sources, path.join(folder, 'play')]);
    assert.equal(built.status, 0, built.stderr);
    const packed = tool('velmor-pack-world', [path.join(folder, 'play'), path.join(folder, 'share')]);
    assert.equal(packed.status, 0, packed.stderr);

    // Another machine: a clone of a repository that holds the packed world,
    // every file then dated alike, as a checkout may leave them.
    const repo = path.join(folder, 'repo');
    execFileSync('cp', ['-r', path.join(folder, 'share'), repo]);
    const git = (args, cwd) => execFileSync('git', ['-c', 'user.name=maker', '-c', 'user.email=maker@velmor',
                                                     ...args], {cwd, stdio: 'pipe'});
    git(['init', '-q'], repo);
    git(['add', '-A'], repo);
    git(['commit', '-q', '-m', 'a world of my own'], repo);
    const clone = path.join(folder, 'clone');
    git(['clone', '-q', repo, clone], folder);
    execFileSync('find', [clone, '-type', 'f', '-exec', 'touch', '-d', '@1000000000', '{}', '+']);
    const drive = path.join(clone, 'drive_c');
    const scrambled = tool('velmor-check', [drive]);
    assert.equal(scrambled.status, 1, scrambled.stdout);
    assert.match(scrambled.stdout, /tileord\.txt:\d+: error: .*velmor-build-world --fix-dates/);
    const fixed = tool('velmor-build-world', ['--fix-dates', drive]);
    assert.equal(fixed.status, 0, fixed.stderr);
    const checked = tool('velmor-check', [drive]);
    assert.equal(checked.status, 0, checked.stdout);

    // The same key script on the world as built, on the mended clone and on
    // the page given the cloned zip: the same dump and the same picture.
    const keys = fs.readFileSync(new URL('../e2e/walkthrough.keys', import.meta.url), 'utf8')
        .split('\n').map((line) => line.replace(/#.*$/, '')).join(' ')
        .split(/\s+/).filter((token) => token !== '' && !token.startsWith('shot=')).join(' ');
    const desktop = (from, name) => {
      const run = copyDrive(from, path.join(folder, `${name}-drive`));
      fs.writeFileSync(path.join(folder, 'road.keys'), keys + '\n');
      const dump = path.join(folder, `${name}.json`);
      const shot = path.join(folder, `${name}.png`);
      const played = spawnSync(settings.program, ['--headless', '--keys', path.join(folder, 'road.keys'),
                                                  '--drive-c', run, '--dump-state', dump, '--screenshot', shot]);
      assert.equal(played.status, 0, String(played.stderr));
      return {state: JSON.parse(fs.readFileSync(dump, 'utf8')).state, shot: fs.readFileSync(shot)};
    };
    const asBuilt = desktop(path.join(folder, 'play'), 'built');
    const mended = desktop(drive, 'mended');
    assert.deepEqual(mended.state, asBuilt.state);
    assert.ok(mended.shot.equals(asBuilt.shot), 'the mended clone ends on another picture');
    assert.equal(asBuilt.state.currentMap, 'mud3', 'the walkthrough ends at the Old Lake');

    const game = await openGame(browser, site.url);
    await pickWorld(game, path.join(clone, 'world.zip'));
    await play(game, keys);
    await assertSameScreen(game, mended.shot, 'the cloned zip on the page');
    await game.context.close();
  });
});

describe('?world= starts a zip the site holds beside the page', () => {
  test('a world of the site', async () => {
    const folder = scratchFolder('site-world');
    const drive = changedWorld(folder);
    const zip = fs.readFileSync(zipFolder(drive, 'velmor', path.join(folder, 'other.zip')));
    const hosting = await serve(settings.page, {replaced: {'other.zip': zip}});
    const game = await openGame(browser, hosting.url + '?world=other.zip');
    await play(game, 'left up');
    await assertSameScreen(game, nativeScreenshot(drive, 'left up', folder), 'the site\'s world');
    await game.context.close();
    await hosting.close();
  });

  const refusedNames = [
    {world: '../world.zip', reason: /\?world= names a \.zip beside the page/},
    {world: 'https://elsewhere.example/world.zip', reason: /\?world= names a \.zip beside the page/},
    {world: 'absent.zip', reason: /absent\.zip did not load \(404\)/},
  ];
  for (const { world, reason } of refusedNames) {
    test(`refused: ${world}`, async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(site.url + '?world=' + encodeURIComponent(world));
      await page.waitForSelector('#message:not([hidden])');
      assert.match(await page.textContent('#message p'), reason);
      await context.close();
    });
  }
});

// --- A page that cannot start ---------------------------------------------

describe('a page that cannot start says why', () => {
  const cases = [
    {name: 'velmor.wasm missing', replaced: {[pageFile('velmor.wasm')]: null},
     reason: /could not be started: velmor\.wasm did not load \(404\)\./},
    {name: 'velmor.wasm damaged', replaced: {[pageFile('velmor.wasm')]: Buffer.from('not a module')},
     reason: /could not be started: velmor\.wasm cannot be run \(.+\)\./},
    {name: 'velmor.js missing', replaced: {[pageFile('velmor.js')]: null},
     reason: /could not be started: velmor\.js did not load/},
    {name: 'world.zip missing', replaced: {[pageFile('world.zip')]: null},
     reason: /world\.zip did not load \(404\)\. Another world can be chosen below\./},
    {name: 'opened as a file', file: true, reason: /must be opened from a web server.*scripts\/web\.sh --serve/},
  ];
  for (const { name, replaced, file, reason } of cases) {
    test(name, async () => {
      const broken = file ? null : await serve(settings.page, {replaced});
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(file ? 'file://' + path.join(settings.page, 'index.html') : broken.url);
      await page.waitForSelector('#message:not([hidden])', {timeout: 30000});
      assert.match(await page.textContent('#message p'), reason);
      assert.ok(await page.isVisible('#message'));
      await context.close();
      await broken?.close();
    });
  }
});

// A game directory holding only a portal.dat with one empty section.
function portalOnlyDrive(folder) {
  const drive = path.join(folder, 'drive');
  fs.mkdirSync(path.join(drive, 'velmor'), {recursive: true});
  fs.writeFileSync(path.join(drive, 'velmor', 'portal.dat'), '//frst1\r\n\\\\\r\n');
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

// --- Progress kept in the browser's storage -----------------------------------

describe('progress', () => {
  // Half the way to the grass snake's fight, then the rest: the random
  // generator and the game's clock readings must come back with the game.
  const kFirstHalf = 'wait=3.1 left wait=3.1 right '.repeat(4);
  const kSecondHalf = 'wait=3.1 left wait=3.1 right '.repeat(5) + 'wait=3.1 left';

  async function pressPageKey(game, key) {
    const kept = await game.page.evaluate(() => window.velmorPage.stats.kept);
    const taken = await game.page.evaluate(() => window.velmorPage.stats.keysTaken);
    await game.page.keyboard.press(key);
    await settle(game.page, taken + 1);
    return kept;
  }

  async function saveWithF5(game) {
    const kept = await pressPageKey(game, 'F5');
    await game.page.waitForFunction((count) => window.velmorPage.stats.kept > count, kept);
    assert.match(await game.page.textContent('#status'), /^Saved frst1, \d\d:\d\d:\d\d on \d{4}-\d\d-\d\d\.$/);
  }

  test('saved, the page reloaded and continued: the run ends as one without the reload', async () => {
    const native = nativeScreenshot(settings.bundledDrive, kFirstHalf + kSecondHalf, scratchFolder('resume'));
    let game = await openGame(browser, site.url);
    await play(game, kFirstHalf);
    await saveWithF5(game);
    const clock = game.clock;
    await game.page.close();
    game = await reopenGame(game.context, site.url, {clock, offered: true});
    assert.match(await game.page.textContent('#progress-offer p'), /A game of this world is kept: frst1, /);
    await answerOffer(game.page, true);
    assert.equal(await game.page.textContent('#status'), 'Resumed at frst1.');
    await play(game, kSecondHalf);
    await assertSameScreen(game, native, 'continued');
    await game.context.close();
  });

  test('F9 loads what F5 saved, and says when there is none', async () => {
    const game = await openGame(browser, site.url);
    await pressPageKey(game, 'F9');
    assert.equal(await game.page.textContent('#status'), 'No F5 save yet.');
    await play(game, 'left');
    await saveWithF5(game);
    await play(game, 'up up up');  // into the cottage
    await pressPageKey(game, 'F9');
    assert.equal(await game.page.textContent('#status'), 'Loaded at frst1.');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left', scratchFolder('f9')), 'F9');
    // Not in a dialogue, a menu or a fight: the key does nothing there.
    await play(game, 'm');
    await pressPageKey(game, 'F5');
    assert.equal(await game.page.textContent('#status'), 'Cannot save here: only while exploring.');
    await play(game, 'esc right');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left m esc right',
                                                  scratchFolder('f9')), 'after the menu');
    // F5 held down saves once, as in the window.
    const [kept, taken] = await game.page.evaluate(() => [window.velmorPage.stats.kept,
                                                          window.velmorPage.stats.keysTaken]);
    await game.page.keyboard.down('F5');
    await game.page.keyboard.down('F5');
    await game.page.keyboard.up('F5');
    await game.page.waitForFunction((count) => window.velmorPage.stats.kept > count, kept);
    await settle(game.page, taken + 1);
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.keysTaken), taken + 1);
    await game.context.close();
  });

  // The page hidden (a tab left, a phone's screen off), the player pausing
  // (a page may then be closed or ended by the browser without a word), or
  // the game ended by Escape: the game as it stood at its last step while
  // exploring is kept, and the page offers it the next time.
  const leavings = [
    {name: 'hidden', keptOn: 'hidden', leave: (game) => game.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    })},
    {name: 'closed after a pause', keptOn: 'pause', leave: () => {}},
    {name: 'ended by Escape', keptOn: 'end', leave: (game) => play(game, 'esc')},
  ];
  for (const { name, keptOn, leave } of leavings) {
    test(`an automatic snapshot when the page is ${name}`, async () => {
      const keys = 'left up left';
      let game = await openGame(browser, site.url);
      await play(game, keys);
      await leave(game);
      await game.page.waitForFunction(() => window.velmorPage.stats.kept === 1);
      assert.equal(await game.page.evaluate(() => window.velmorPage.stats.lastKept), keptOn);
      await game.page.close({runBeforeUnload: true});
      game = await reopenGame(game.context, site.url, {offered: true});
      await answerOffer(game.page, true);
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, keys, scratchFolder('auto')), name);
      await game.context.close();
    });
  }

  // The snapshot code comes only once the game waits: a step taken and the
  // page hidden before it has come are kept as soon as it has.
  test('a game left before the snapshot code has come is kept once it has', async () => {
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    let game = await openGame(browser, site.url, {prepare: (context) => context.route(
      /\/snapshot_codec\.[0-9a-f]+\.js$/, async (route) => {
        await held;
        await route.continue();
      })});
    await game.page.keyboard.press('ArrowLeft');
    await game.page.waitForFunction(() => window.velmorPage.stats.keysTaken === 1);
    await game.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.kept), 0);
    release();
    await game.page.waitForFunction(() => window.velmorPage.stats.kept === 1);
    assert.equal(await game.page.evaluate(() => window.velmorPage.stats.lastKept), 'hidden');
    await game.page.close();
    game = await reopenGame(game.context, site.url, {offered: true});
    await answerOffer(game.page, true);
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left', scratchFolder('late-codec')),
                           'kept before the codec came');
    await game.context.close();
  });

  // A run leaves one automatic snapshot, replaced as it goes on; of those
  // the newest five stay.
  test('of the automatic snapshots the newest five are kept, and every F5 save', async () => {
    const game = await openGame(browser, site.url);
    await play(game, 'left');
    await saveWithF5(game);
    for (let run = 1; run <= 7; ++run) {
      if (run > 1) {
        await game.page.keyboard.press('x');
        await game.page.waitForFunction((count) => window.velmorPage.stats.runs === count, run);
        await answerOffer(game.page, false);
      }
      const kept = await game.page.evaluate(() => window.velmorPage.stats.kept);
      await play(game, 'right left esc');
      await game.page.waitForFunction((count) => window.velmorPage.stats.kept > count &&
                                                 window.velmorPage.stats.lastKept === 'end', kept);
    }
    const records = await game.page.evaluate(() => new Promise((resolve) => {
      indexedDB.open('velmor').onsuccess = (event) => {
        const all = event.target.result.transaction('snapshots').objectStore('snapshots').getAll();
        all.onsuccess = () => resolve(all.result.map((record) => ({kind: record.kind, id: record.id})));
      };
    }));
    assert.deepEqual(records.map((record) => record.kind), ['save', 'auto', 'auto', 'auto', 'auto', 'auto']);
    await game.context.close();
  });

  // Storage that the browser refuses (a private window, site data blocked)
  // or that is full: the page says so, the game plays on, and leaving the
  // page asks first as nothing is kept.
  const refusals = [
    {name: 'refused', message: /Progress cannot be kept: the browser refuses this page its storage/,
     before: () => {
       indexedDB.open = () => { throw new DOMException('The user denied permission.', 'SecurityError'); };
     }},
    {name: 'full', message: /Not saved: the browser's storage for this page is full/, save: true,
     before: () => {
       IDBObjectStore.prototype.put = () => { throw new DOMException('Quota exceeded.', 'QuotaExceededError'); };
     }},
  ];
  for (const { name, message, before, save } of refusals) {
    test(`storage ${name}: said in words, and the game goes on`, async () => {
      const game = await openGame(browser, site.url, {before});
      await play(game, 'left');
      if (save) await pressPageKey(game, 'F5');
      await game.page.waitForSelector('#message:not([hidden])');
      assert.match(await game.page.textContent('#message p'), message);
      await play(game, 'up');
      await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left up', scratchFolder('refused')),
                             name);
      if (!save) {
        const answer = new Promise((resolve) => {
          game.page.once('dialog', (shown) => {
            resolve(shown.type());
            shown.dismiss();
          });
        });
        await game.page.evaluate(() => setTimeout(() => location.reload(), 0));
        assert.equal(await answer, 'beforeunload');
      }
      await game.context.close();
    });
  }

  async function downloadSnapshot(game) {
    const [download] = await Promise.all([game.page.waitForEvent('download'), game.page.click('#save-file')]);
    assert.match(download.suggestedFilename(), /^save-\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d-frst1\.snapshot$/);
    return fs.readFileSync(await download.path());
  }

  // By "Load from file…", or dropped on the page as from a file manager.
  async function loadSnapshotFile(game, file, {drop = false} = {}) {
    const taken = await game.page.evaluate(() => window.velmorPage.stats.presents);
    if (drop) {
      await dropFile(game, file, 'game.snapshot');
    } else {
      await game.page.setInputFiles('#snapshot-file', file);
    }
    await game.page.waitForFunction((count) => window.velmorPage.stats.presents > count, taken);
    await settle(game.page, 0);
  }

  test('downloaded as a file and loaded from it on another page', async () => {
    const folder = scratchFolder('file');
    let game = await openGame(browser, site.url);
    await play(game, 'left up left');
    const file = path.join(folder, 'game.snapshot');
    fs.writeFileSync(file, await downloadSnapshot(game));
    await game.context.close();
    game = await openGame(browser, site.url);
    await loadSnapshotFile(game, file);
    assert.equal(await game.page.textContent('#status'), 'Loaded the snapshot file at frst1.');
    await play(game, 'down');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left up left down', folder), 'loaded');
    await game.context.close();
  });

  test('a file that is not a snapshot of this world is refused, the game going on', async () => {
    const folder = scratchFolder('not-snapshot');
    const file = path.join(folder, 'x.snapshot');
    const game = await openGame(browser, site.url);
    await play(game, 'left');
    for (const [bytes, reason] of [[Buffer.from('hello'), 'not a velmor snapshot'],
                                   [nativeSnapshot(settings.bundledDrive, 'left'), 'the snapshot belongs to another world']]) {
      fs.writeFileSync(file, bytes);
      await game.page.setInputFiles('#snapshot-file', file);
      await game.page.waitForFunction((text) => document.getElementById('status').textContent.includes(text), reason);
    }
    await play(game, 'up');
    await assertSameScreen(game, nativeScreenshot(settings.bundledDrive, 'left up', folder), 'refused');
    await game.context.close();
  });

  // The world the page plays, as a folder for the native program: the
  // page's world.zip unpacked with its files' dates, so that both sides
  // play one world (the bundled drive's battle.exe is the real program).
  function pageWorldDrive(folder) {
    const drive = path.join(folder, 'page-world');
    fs.mkdirSync(drive);
    execFileSync('unzip', ['-q', path.join(settings.page, 'world.zip'), '-d', drive]);
    return drive;
  }

  // A snapshot made by velmor --headless on `drive` after `keys`.
  function nativeSnapshot(drive, keys) {
    const folder = scratchFolder('native-save');
    const file = path.join(folder, 'native.snapshot');
    nativeScreenshot(drive, `${keys} save=${file} left`, folder);
    return fs.readFileSync(file);
  }

  test('a snapshot of the desktop program loads on the page, and one of the page on the desktop', async () => {
    const folder = scratchFolder('exchange');
    const drive = pageWorldDrive(folder);
    const whole = nativeScreenshot(drive, 'left up left down', scratchFolder('exchange'));

    const fromDesktop = path.join(folder, 'desktop.snapshot');
    fs.writeFileSync(fromDesktop, nativeSnapshot(drive, 'left up'));
    let game = await openGame(browser, site.url);
    await loadSnapshotFile(game, fromDesktop, {drop: true});
    await play(game, 'left down');
    await assertSameScreen(game, whole, 'the desktop\'s snapshot on the page');
    await game.context.close();

    game = await openGame(browser, site.url);
    await play(game, 'left up');
    const fromPage = path.join(folder, 'page.snapshot');
    fs.writeFileSync(fromPage, await downloadSnapshot(game));
    await game.context.close();
    const resumed = nativeScreenshot(drive, `load=${fromPage} left down`, scratchFolder('exchange'));
    assert.ok(resumed.equals(whole), 'the page\'s snapshot on the desktop ends elsewhere');
  });
});
