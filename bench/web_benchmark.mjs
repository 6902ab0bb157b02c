// The web page's figures in headless Chromium on this machine, each beside
// its goal: what a first visit downloads (as a compressing site sends it:
// brotli; gzip and plain beside it), the time from navigation to the first
// picture, the time from a key event to the moved hero's picture at display
// densities 1, 2 and 3 and page sizes up to 2560x1440, and the page's
// processor time while the game waits for a key. Then the native window's
// figures, from velmor_window_benchmark when it is built.
// Prints figures; fails on none. With --first-visit, only the first
// visit's figures (what it downloads, and the time to the first picture).
// Run: scripts/web.sh && node bench/web_benchmark.mjs [--first-visit] [NATIVE_BUILD_DIR]

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, openFirstVisit, openGame, serve, settings } from '../tests/web/page_harness.mjs';

const firstVisitOnly = process.argv.includes('--first-visit');
const nativeBuildArgument = process.argv.slice(2).find((argument) => !argument.startsWith('--'));

const kLoads = 10;
const kKeyPresses = 40;
const kIdleSeconds = 10;
const kFirstVisitGoal = 200 * 1000;
const kFirstPictureGoal = 150;
const kKeyGoal = 5;
const kDensities = [1, 2, 3];
const kViewports = [{width: 1280, height: 800}, {width: 1920, height: 1080}, {width: 2560, height: 1440}];

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}
const kb = (bytes) => (bytes / 1000).toFixed(1);
const met = (ok) => (ok ? 'met' : 'NOT met');

console.log(`load before (/proc/loadavg): ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`);
const browser = await launchBrowser();
const site = await serve(settings.page);

// A first visit, over fresh visits (nothing cached): what the page
// downloads before the game waits for its first key, and after it (the
// snapshot codec, the service worker's copies of the page's files).
const firstPictures = [];
let transfer = [];
let afterwards = [];
for (let i = 0; i < kLoads; ++i) {
  const game = await openFirstVisit(browser, site, {clock: null});
  firstPictures.push(await game.page.evaluate(() => window.velmorPage.stats.firstPresentTime));
  transfer = game.sent;
  await game.page.waitForFunction(() => typeof window.VelmorCodec !== 'undefined');
  await new Promise((resolve) => setTimeout(resolve, 500));
  afterwards = site.sent.slice(transfer.length);
  await game.context.close();
}
console.log('web page, headless Chromium, bundled world: a first visit, up to the first key wait');
console.log('| file | bytes | gzip | brotli (sent) |');
console.log('|---|---:|---:|---:|');
for (const file of transfer) {
  console.log(`| ${file.file} | ${file.bytes} | ${file.gzipBytes} | ${file.sentBytes} |`);
}
const sum = (key) => transfer.reduce((total, file) => total + file[key], 0);
console.log(`| all (${transfer.length} files) | ${sum('bytes')} | ${sum('gzipBytes')} | ${sum('sentBytes')} |`);
console.log(`first visit, as sent (brotli): ${kb(sum('sentBytes'))} KB; goal <= ${kb(kFirstVisitGoal)} KB: ` +
            `${met(sum('sentBytes') <= kFirstVisitGoal)} (gzip only: ${kb(sum('gzipBytes'))} KB)`);
const afterBytes = afterwards.reduce((total, file) => total + file.sentBytes, 0);
console.log(`then, once the game waits: ${afterwards.length} requests, ${kb(afterBytes)} KB ` +
            `(${afterwards.filter((file) => file.sentBytes > 0).map((file) => `${file.file} ${file.sentBytes}`).join(', ')})`);
const firstPicture = median(firstPictures);
console.log(`navigation to the first picture: ${firstPicture.toFixed(1)} ms median, ` +
            `${Math.max(...firstPictures).toFixed(1)} ms at worst over ${kLoads} visits; ` +
            `goal <= ${kFirstPictureGoal} ms at the median: ${met(firstPicture <= kFirstPictureGoal)}`);

if (firstVisitOnly) {
  await browser.close();
  await site.close();
  console.log(`load after (/proc/loadavg): ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`);
  process.exit(0);
}

// Key to picture: a step left or right, from the key event's time stamp
// to the picture handed to the display (the screen uploaded and drawn: on
// a 2D canvas, its pixels made; with WebGL, the commands taken by the
// browser's GPU side), and to the end of the next frame the browser renders
// (which waits for the display's refresh, and here, with no GPU, for
// Chromium's software GL).
async function keyFigures(chromium, viewport, deviceScaleFactor) {
  const game = await openGame(chromium, site.url, {clock: null, viewport, deviceScaleFactor});
  await game.page.evaluate(() => {
    const page = window.velmorPage;
    const show = page.show;
    page.benchmark = [];
    page.show = function (image) {
      show(image);
      page.view.finish();
      const handed = performance.now() - page.stats.lastKeyTime;
      requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
          page.benchmark.push({handed, frame: performance.now() - page.stats.lastKeyTime});
        };
        channel.port2.postMessage(0);
      });
    };
  });
  for (let i = 0; i < kKeyPresses; ++i) {
    const count = await game.page.evaluate(() => window.velmorPage.benchmark.length);
    await game.page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
    await game.page.waitForFunction((n) => window.velmorPage.benchmark.length > n &&
                                           window.velmorPage.stats.waiting, count, {polling: 5});
  }
  const figures = await game.page.evaluate(() => ({
    samples: window.velmorPage.benchmark,
    canvas: [document.getElementById('screen').width, document.getElementById('screen').height],
    drawer: window.velmorPage.view.drawer,
  }));
  await game.context.close();
  return figures;
}
console.log(`\nkey event to picture, ${kKeyPresses} presses each; goal <= ${kKeyGoal} ms at the median`);
console.log('| page | density | canvas (device pixels) | drawn by | to the display: median / 90th | ' +
            'to the next frame: median / 90th | goal |');
console.log('|---|---:|---|---|---:|---:|---|');
// The page's way of drawing (WebGL), then its other way, in a browser
// without WebGL.
const withoutWebGl = await launchBrowser({withoutWebGl: true});
for (const chromium of [browser, withoutWebGl]) {
  for (const deviceScaleFactor of kDensities) {
    for (const viewport of kViewports) {
      const { samples, canvas, drawer } = await keyFigures(chromium, viewport, deviceScaleFactor);
      const handed = samples.map((sample) => sample.handed);
      const frame = samples.map((sample) => sample.frame);
      console.log(`| ${viewport.width}x${viewport.height} | ${deviceScaleFactor} | ${canvas[0]}x${canvas[1]} | ` +
                  `${drawer} | ${median(handed).toFixed(2)} / ${percentile(handed, 0.9).toFixed(2)} ms | ` +
                  `${median(frame).toFixed(2)} / ${percentile(frame, 0.9).toFixed(2)} ms | ` +
                  `${met(median(handed) <= kKeyGoal)} |`);
    }
  }
}
await withoutWebGl.close();

// Idle: the page's main-thread task time while the game waits for a key,
// beside the same for an empty page (the browser's own housekeeping).
async function idleShare(page) {
  // What the last key left behind (a collection, say) is not idling.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const devtools = await page.context().newCDPSession(page);
  await devtools.send('Performance.enable');
  const taskTime = async () => (await devtools.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const before = await taskTime();
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  return ((await taskTime()) - before) / kIdleSeconds * 100;
}
const game = await openGame(browser, site.url, {clock: null, viewport: {width: 1280, height: 800}});
await game.page.keyboard.press('ArrowLeft');
const idle = await idleShare(game.page);
const empty = await game.context.newPage();
await empty.goto(site.url + 'empty.html');
const emptyIdle = await idleShare(empty);
console.log(`\nidle: ${idle.toFixed(3)} % of one core (main-thread task time over ${kIdleSeconds} s ` +
            `of waiting for a key); an empty page: ${emptyIdle.toFixed(3)} %`);
await game.context.close();
await browser.close();
await site.close();
console.log(`load after (/proc/loadavg): ${fs.readFileSync('/proc/loadavg', 'utf8').trim()}`);

const nativeBuild = nativeBuildArgument || path.resolve(path.dirname(settings.program));
const windowBenchmark = path.join(nativeBuild, 'bench', 'velmor_window_benchmark');
console.log('\nnative window (velmor_window_benchmark):');
if (fs.existsSync(windowBenchmark)) {
  process.stdout.write(execFileSync(windowBenchmark, {encoding: 'utf8'}));
} else {
  console.log(`not built (${windowBenchmark}): cmake --build build --target velmor_window_benchmark`);
}
