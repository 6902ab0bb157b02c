// What the browser tests and the benchmark share: the page served from
// build-web on localhost, the system's Chromium driven headless by
// playwright-core, key scripts played on the page as real key presses, and
// the native program run headless on the same script for comparison.

import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const here = path.dirname(new URL(import.meta.url).pathname);
const top = path.resolve(here, '../..');

// Where things are: set by CTest, or the build folders of a checkout.
export const settings = {
  page: process.env.VELMOR_WEB_PAGE || path.join(top, 'build-web'),
  program: process.env.VELMOR_PROGRAM || path.join(top, 'build/velmor'),
  bundledDrive: process.env.VELMOR_BUNDLED_DRIVE || path.join(top, 'build/drive_c'),
  tools: process.env.VELMOR_TOOLS_DIR || path.join(top, 'build/tools'),
  worldSources: path.join(top, 'world'),
};

// The headless clock starts at 10:00; the page reads the same time from a
// browser clock held still in UTC (the context's time zone).
export const kStartClock = 36000;
const kDay = Date.UTC(2026, 0, 5);

// --- Serving the page ------------------------------------------------------

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.css': 'text/css', '.zip': 'application/zip', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// A build made without scripts/web.sh has no page to play: the test file
// is skipped with its reason (CTest's SKIP_REGULAR_EXPRESSION matches this
// line).
export function skipUnlessPageBuilt() {
  if (!fs.existsSync(path.join(settings.page, 'page_files.json'))) {
    console.log(`WebPage skipped: no page in ${settings.page} (scripts/web.sh builds it)`);
    process.exit(0);
  }
}

// The name the build gave a file of the page (page_files.json): most carry
// their contents' digest, velmor.wasm as velmor.0123456789.wasm.
let pageFiles = null;
export function pageFile(plain) {
  pageFiles ??= JSON.parse(fs.readFileSync(path.join(settings.page, 'page_files.json'), 'utf8'));
  if (!(plain in pageFiles)) throw new Error(`${plain} is not among the page's files`);
  return pageFiles[plain];
}

// A static server over `root` that compresses as a site would: brotli for a
// browser that takes it, else gzip, else the file as it is. It counts what
// it sends per file: the bytes on the wire and how it sent them, beside the
// file's plain, gzip and brotli sizes. `replaced` maps a file's name to the
// bytes sent instead, or to null for a file the server does not have.
export async function serve(root, {replaced = {}} = {}) {
  const sent = [];
  const packed = new Map();  // compressed forms, by file and version
  const compressed = (key, data) => {
    if (!packed.has(key)) {
      packed.set(key, {
        gzip: zlib.gzipSync(data, {level: 9}),
        br: zlib.brotliCompressSync(data, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length}}),
      });
    }
    return packed.get(key);
  };
  const server = http.createServer((request, response) => {
    let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://page').pathname));
    if (!file.startsWith(root)) file = root;
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    // A page with nothing on it, to compare the game's page with.
    if (request.url === '/empty.html') {
      response.writeHead(200, {'Content-Type': 'text/html'});
      response.end('<!DOCTYPE html><title>empty</title>');
      return;
    }
    const name = path.relative(root, file);
    const read = name in replaced
      ? (done) => (replaced[name] === null ? done(new Error('missing')) : done(null, replaced[name]))
      : (done) => fs.readFile(file, done);
    read((error, data) => {
      if (error) {
        response.writeHead(404);
        response.end();
        return;
      }
      const version = name in replaced ? `${name} replaced ${data.length}` : `${name} ${fs.statSync(file).mtimeMs}`;
      const forms = compressed(version, data);
      const takes = String(request.headers['accept-encoding'] || '').split(/\s*,\s*/);
      const encoding = takes.includes('br') ? 'br' : takes.includes('gzip') ? 'gzip' : null;
      const body = encoding ? forms[encoding] : data;
      sent.push({file: name, bytes: data.length, gzipBytes: forms.gzip.length, brotliBytes: forms.br.length,
                 sentBytes: body.length, encoding: encoding || 'none'});
      // As a site: the browser may keep a file but must ask again before it
      // uses it, and a file it holds comes back as "not modified".
      const tag = `"${crypto.createHash('sha256').update(version).digest('hex').slice(0, 16)}-${encoding || 'none'}"`;
      const headers = {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-cache', 'ETag': tag, 'Vary': 'Accept-Encoding'};
      if (request.headers['if-none-match'] === tag) {
        sent[sent.length - 1].sentBytes = 0;
        response.writeHead(304, headers);
        response.end();
        return;
      }
      if (encoding) headers['Content-Encoding'] = encoding;
      response.writeHead(200, headers);
      response.end(body);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, sent,
          close: () => new Promise((resolve) => server.close(resolve))};
}

// --- The browser -----------------------------------------------------------

function findChromium() {
  if (process.env.VELMOR_CHROMIUM) return process.env.VELMOR_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(folder, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH (set VELMOR_CHROMIUM)');
}

// playwright-core is loaded only here, so that a checkout whose npm
// packages scripts/web.sh has not installed can still load this file and
// say why its tests are skipped.
// With `withoutWebGl`, a browser that has none (as some still are), for the
// page's other way of drawing.
export async function launchBrowser({withoutWebGl = false} = {}) {
  const { chromium } = await import('playwright-core');
  return chromium.launch({
    executablePath: findChromium(),
    // No connection to anyone's servers: the page is all on localhost.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync',
           // Without a GPU, WebGL is Chromium's software renderer, which it
           // gives only to pages that ask for it (ours are trusted).
           ...(withoutWebGl ? ['--disable-3d-apis'] : ['--enable-unsafe-swiftshader'])],
  });
}

// A fresh page on the served site with the clock held at `clock` (or the
// real one for null), once the game waits for its first key.
// With `touch`, the page is a phone's: touch screen, no mouse.
// `deviceScaleFactor` is the display's density (device pixels to a CSS
// pixel).
export async function openGame(browser, url, {clock = kStartClock, viewport = {width: 800, height: 560},
                                              touch = false, deviceScaleFactor = 1, before = null,
                                              prepare = null, serviceWorkers = 'allow'} = {}) {
  const context = await browser.newContext({viewport, timezoneId: 'UTC', acceptDownloads: true,
                                            hasTouch: touch, isMobile: touch, deviceScaleFactor,
                                            serviceWorkers});
  if (before) await context.addInitScript(before);
  if (prepare) await prepare(context);
  return reopenGame(context, url, {clock});
}

// A first visit of the page `site` serves: the game open and waiting for
// its first key, with `sent`, what `site` sent up to then (the page and
// every file it needs for that). The snapshot codec, which the page loads
// only once the game waits, is held back until then and let through after;
// `later` lists it. The service worker, which the page also asks for only
// then, is not let in at all (its copies of the files, made once, would
// come at no fixed time).
export async function openFirstVisit(browser, site, options = {}) {
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  const later = [];
  site.sent.length = 0;
  const holdCodec = (context) => context.route(/\/snapshot_codec\.[0-9a-f]+\.js$/, async (route) => {
    later.push(new URL(route.request().url()).pathname.slice(1));
    await held;
    await route.continue();
  });
  const game = await openGame(browser, site.url, {...options, serviceWorkers: 'block', prepare: holdCodec});
  const sent = [...site.sent];
  release();
  return {...game, sent, later};
}

// The page opened again in `context`, whose browser storage holds what the
// pages before it kept; `offered`: wait for the offer to go on instead of
// the game's first key wait.
export async function reopenGame(context, url, {clock = kStartClock, offered = false} = {}) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  if (clock !== null) await page.clock.setFixedTime(kDay + clock * 1000);
  await page.goto(url);
  if (offered) await page.waitForSelector('#progress-offer:not([hidden])', {timeout: 30000});
  else await settle(page, 0);
  return {page, context, problems, clock};
}

// Answers the page's offer to go on with a kept game (true) or to start
// anew, and waits for the game's key wait.
export async function answerOffer(page, goOn) {
  await page.waitForSelector('#progress-offer:not([hidden])', {timeout: 30000});
  await page.click(`#progress-offer [data-answer="${goOn ? 1 : 0}"]`);
  await settle(page, 0);
}

// Waits until the game has taken `keys` keys and waits for the next, or
// has ended.
export async function settle(page, keys) {
  await page.waitForFunction((count) => {
    const stats = window.velmorPage && window.velmorPage.stats;
    return stats && stats.keysTaken >= count && (stats.waiting || stats.ended);
  }, keys, {timeout: 30000, polling: 10});
}

// --- Key scripts -------------------------------------------------------------

const kPresses = {
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight',
  enter: 'Enter', esc: 'Escape', space: ' ', tab: 'Tab', backspace: 'Backspace',
};

export function tokens(script) {
  return script.split(/\s+/).filter((token) => token !== '');
}

// Plays a key script of the headless program on the page: each key as a
// press, each wait=S as the browser's clock moved on once the keys before
// it have been taken. `presses` may name other keys for the same tokens
// (the keypad for the arrows, say), token for token.
export async function play(game, script, presses = null) {
  const { page } = game;
  const list = tokens(script);
  let keys = await page.evaluate(() => window.velmorPage.stats.keysTaken);
  for (let i = 0; i < list.length; ++i) {
    const token = list[i];
    const wait = /^wait=([0-9.]+)$/.exec(token);
    if (wait) {
      await settle(page, keys);
      game.clock = (game.clock + Number(wait[1])) % 86400;
      await page.clock.setFixedTime(kDay + game.clock * 1000);
      continue;
    }
    await page.keyboard.press(presses ? presses[i] : (kPresses[token] || token));
    keys += 1;
  }
  await settle(page, keys);
}

// --- The native program ----------------------------------------------------

const scratchFolders = [];

export function scratchFolder(name) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `velmor-web-${name}-`));
  scratchFolders.push(folder);
  return folder;
}

export function removeScratchFolders() {
  for (const folder of scratchFolders.splice(0)) fs.rmSync(folder, {recursive: true, force: true});
}

// A copy of a drive folder with its files' dates (the tiles' numbers).
export function copyDrive(from, to) {
  execFileSync('cp', ['-a', from, to]);
  return to;
}

// Runs velmor --headless on a copy of `drive` and returns its screenshot.
// The script may save and load snapshots (save=FILE, load=FILE).
export function nativeScreenshot(drive, script, folder) {
  const run = copyDrive(drive, path.join(folder, 'native-drive'));
  const keys = path.join(folder, 'keys.txt');
  const shot = path.join(folder, 'native.png');
  fs.writeFileSync(keys, script + '\n');
  try {
    execFileSync(settings.program, ['--headless', '--keys', keys, '--drive-c', run, '--screenshot', shot],
                 {stdio: ['ignore', 'ignore', 'pipe']});
  } catch (error) {
    // Status 1 is a run that ended in the error report: its screen counts.
    if (error.status !== 1) throw error;
  }
  return fs.readFileSync(shot);
}

// --- The canvas ------------------------------------------------------------

// Compares the screen the page was last given (the 320x200 picture that
// page/screen_view.js scales onto the canvas) with a PNG of the screen.
// Returns {mismatches, first} from the page.
export async function compareCanvas(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], {type: 'image/png'}));
    const scratch = new OffscreenCanvas(320, 200);
    const scratchContext = scratch.getContext('2d');
    scratchContext.drawImage(bitmap, 0, 0);
    const expected = scratchContext.getImageData(0, 0, 320, 200).data;
    const shown = window.velmorPage.view.screen.getContext('2d').getImageData(0, 0, 320, 200).data;
    let mismatches = 0;
    let first = null;
    for (let at = 0; at < expected.length; at += 4) {
      if (shown[at] !== expected[at] || shown[at + 1] !== expected[at + 1] || shown[at + 2] !== expected[at + 2]) {
        mismatches += 1;
        if (!first) {
          first = {pixel: [(at / 4) % 320, Math.floor(at / 4 / 320)], shown: [...shown.subarray(at, at + 3)],
                   expected: [...expected.subarray(at, at + 3)]};
        }
      }
    }
    return {mismatches, first};
  }, png.toString('base64'));
}

// The chunks of a PNG file, by type, in order.
export function pngChunks(bytes) {
  const chunks = [];
  let at = 8;
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    chunks.push({type: bytes.toString('latin1', at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length)});
    at += 12 + length;
  }
  return chunks;
}
