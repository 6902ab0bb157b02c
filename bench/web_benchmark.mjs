// The web page's figures in headless Chromium on this machine: the bytes a
// visit transfers (as served, and gzip-compressed as a compressing server
// would send them), the time from navigation to the first picture on the
// canvas, the time from a key event to the moved hero on the canvas, and
// the page's processor time while the game waits for a key. Then the native
// window's figures, from velmor_window_benchmark when it is built.
// Prints figures; fails on none.
// Run: scripts/web.sh && node bench/web_benchmark.mjs [NATIVE_BUILD_DIR]

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { launchBrowser, openGame, serve, settings } from '../tests/web/page_harness.mjs';

const kLoads = 10;
const kKeyPresses = 60;
const kIdleSeconds = 10;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}
const kb = (bytes) => (bytes / 1024).toFixed(1);

const browser = await launchBrowser();
const site = await serve(settings.page);

// Transfer and first picture, over fresh visits (nothing cached).
const firstPictures = [];
let transfer = [];
for (let i = 0; i < kLoads; ++i) {
  site.sent.length = 0;
  const game = await openGame(browser, site.url, {clock: null});
  firstPictures.push(await game.page.evaluate(() => window.velmorPage.stats.firstPresentTime));
  transfer = [...site.sent];
  await game.context.close();
}
console.log('web page, headless Chromium, bundled world');
console.log('| file | bytes | gzip bytes |');
console.log('|---|---:|---:|');
for (const file of transfer) console.log(`| ${file.file} | ${file.bytes} | ${file.gzipBytes} |`);
const plain = transfer.reduce((sum, file) => sum + file.bytes, 0);
const gzip = transfer.reduce((sum, file) => sum + file.gzipBytes, 0);
console.log(`| all (${transfer.length} files) | ${plain} (${kb(plain)} KB) | ${gzip} (${kb(gzip)} KB) |`);
console.log(`navigation to the first picture: ${median(firstPictures).toFixed(1)} ms median, ` +
            `${Math.max(...firstPictures).toFixed(1)} ms at worst over ${kLoads} visits`);

// Key to canvas: a step left or right, from the key event's time stamp to
// the end of the canvas update it caused.
const game = await openGame(browser, site.url, {clock: null, viewport: {width: 1280, height: 800}});
const delays = [];
for (let i = 0; i < kKeyPresses; ++i) {
  const presents = await game.page.evaluate(() => window.velmorPage.stats.presents);
  await game.page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
  await game.page.waitForFunction((count) => window.velmorPage.stats.presents > count &&
                                             window.velmorPage.stats.waiting, presents, {polling: 5});
  delays.push(await game.page.evaluate(() =>
    window.velmorPage.stats.lastPresentTime - window.velmorPage.stats.lastKeyTime));
}
const scale = await game.page.evaluate(() => Math.floor(Math.min(
  document.getElementById('screen').width / 320, document.getElementById('screen').height / 240)));
console.log(`key event to canvas (scale ${scale}): ${median(delays).toFixed(2)} ms median, ` +
            `${percentile(delays, 0.9).toFixed(2)} ms at the 90th percentile, ` +
            `${Math.max(...delays).toFixed(2)} ms at worst over ${kKeyPresses} presses`);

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
const idle = await idleShare(game.page);
const empty = await game.context.newPage();
await empty.goto(site.url + 'empty.html');
const emptyIdle = await idleShare(empty);
console.log(`idle: ${idle.toFixed(3)} % of one core (main-thread task time over ${kIdleSeconds} s ` +
            `of waiting for a key); an empty page: ${emptyIdle.toFixed(3)} %`);
await game.context.close();
await browser.close();
await site.close();

const nativeBuild = process.argv[2] || path.resolve(path.dirname(settings.program));
const windowBenchmark = path.join(nativeBuild, 'bench', 'velmor_window_benchmark');
console.log('\nnative window (velmor_window_benchmark):');
if (fs.existsSync(windowBenchmark)) {
  process.stdout.write(execFileSync(windowBenchmark, {encoding: 'utf8'}));
} else {
  console.log(`not built (${windowBenchmark}): cmake --build build --target velmor_window_benchmark`);
}
