// The page in headless Chromium: every pattern's exact run shows the native
// headless picture pixel for pixel, and the live saver draws at the browser's
// refresh, leaves the page responsive and ends on a key.
//   node web/tests/browser-test.mjs PAGE NATIVE_TEMPORA
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {pathToFileURL} from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [pagePath, nativeTempora] = process.argv.slice(2);
if (!pagePath || !nativeTempora) {
  console.error('usage: browser-test.mjs PAGE NATIVE_TEMPORA');
  process.exit(2);
}
const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tempora-browser-'));

// The native program's PNGs: 8-bit RGB, not interlaced (what it writes).
function decodePng(bytes) {
  let at = 8, width = 0, height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error('not an 8-bit RGB PNG');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * 3, rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rgb[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  return {width, height, rgb};
}

const failures = [];
const fail = (what) => { failures.push(what); console.log('FAIL: ' + what); };

// puppeteer adds --headless itself (headless: true).
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync',
              '--user-data-dir=' + fs.mkdtempSync(path.join(work, 'profile-'))];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
// A container's small /dev/shm would crash the renderer.
try {
  const shm = fs.statfsSync('/dev/shm');
  if (shm.blocks * shm.bsize < 512 * 1024 * 1024) args.push('--disable-dev-shm-usage');
} catch {}
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args,
});

async function openPage(query, label) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') fail(`${label}: console error: ${m.text()}`); });
  page.on('pageerror', (e) => fail(`${label}: uncaught: ${e.message}`));
  await page.setViewport({width: 1024, height: 768});
  await page.goto(pageUrl + query);
  return page;
}

try {
  // Exact runs: the 256-colour look for every other pattern.
  for (let n = 1; n <= 22; ++n) {
    const options = {pattern: n, start: '2026-12-22T12:00:41.00', frames: 600, 'frame-step': 5,
                     size: n % 2 ? '640x480' : '720x400'};
    if (n % 2 === 0) options.depth = 8;
    const label = `pattern ${n}`;
    const png = path.join(work, `native-${n}.png`), dump = path.join(work, `native-${n}.json`);
    execFileSync(nativeTempora, ['--backend=headless', ...Object.entries(options).map(([k, v]) => `--${k}=${v}`),
                                 `--png=${png}`, `--dump-state=${dump}`],
                 {env: {...process.env, XDG_RUNTIME_DIR: work}});
    const expected = decodePng(fs.readFileSync(png));
    const page = await openPage('?' + new URLSearchParams(options), label);
    await page.waitForFunction(() => document.title === 'done' || document.title === 'failed',
                               {timeout: 120000});
    const shown = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const image = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const rgb = new Uint8Array(image.data.buffer).filter((_, i) => i % 4 !== 3);
      let text = '';
      for (let i = 0; i < rgb.length; i += 8192) text += String.fromCharCode(...rgb.subarray(i, i + 8192));
      return {title: document.title, width: canvas.width, height: canvas.height, pixels: btoa(text),
              state: JSON.stringify(window.temporaState)};
    });
    await page.close();
    if (shown.title !== 'done') { fail(`${label}: the run did not finish`); continue; }
    if (shown.width !== expected.width || shown.height !== expected.height) {
      fail(`${label}: canvas ${shown.width}x${shown.height}, native ${expected.width}x${expected.height}`);
      continue;
    }
    const got = Buffer.from(shown.pixels, 'base64');
    let differing = 0;
    for (let i = 0; i < got.length; i += 3)
      if (got[i] !== expected.rgb[i] || got[i + 1] !== expected.rgb[i + 1] || got[i + 2] !== expected.rgb[i + 2]) ++differing;
    if (differing) fail(`${label}: ${differing} pixels differ from the native picture`);
    if (shown.state !== JSON.stringify(JSON.parse(fs.readFileSync(dump, 'utf8'))))
      fail(`${label}: the state differs from the native run's`);
    console.log(`${label}: ${differing ? 'differs' : 'same picture'}`);
  }

  // The live saver: frames for two seconds while timers still run (no busy
  // loop), then a key ends it and the picker is back.
  const page = await openPage('', 'live');
  await page.select('#pattern', '4');
  await page.click('#start');
  const live = await page.evaluate(async () => {
    let ticks = 0;
    const timer = setInterval(() => ++ticks, 50);
    await new Promise((resolve) => setTimeout(resolve, 500));
    const before = window.temporaPresentations || 0;
    await new Promise((resolve) => setTimeout(resolve, 2000));
    clearInterval(timer);
    const canvas = document.querySelector('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let lit = 0;
    for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) ++lit;
    return {frames: (window.temporaPresentations || 0) - before, ticks, lit, running: document.body.className,
            width: canvas.width, height: canvas.height};
  });
  console.log(`live: ${live.frames} frames in 2 s, ${live.ticks} timer ticks, ${live.lit} lit pixels, ${live.width}x${live.height}`);
  if (live.running !== 'running') fail('live: the saver is not running');
  if (live.frames < 20) fail(`live: only ${live.frames} frames in two seconds`);
  if (live.ticks < 10) fail(`live: the page's timers ran ${live.ticks} times in 2.5 s: the saver holds the thread`);
  if (live.lit === 0) fail('live: nothing drawn');
  if (live.width !== 1024 || live.height !== 768) fail(`live: canvas ${live.width}x${live.height}, not the page's 1024x768`);
  // Behind another tab nothing is drawn; in front again, drawing goes on.
  const other = await browser.newPage();
  await other.bringToFront();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const hidden = await page.evaluate(async () => {
    const before = window.temporaPresentations;
    await new Promise((resolve) => setTimeout(resolve, 1000));
    return {hidden: document.hidden, frames: window.temporaPresentations - before};
  });
  await page.bringToFront();
  await other.close();
  await new Promise((resolve) => setTimeout(resolve, 300));
  const shownAgain = await page.evaluate(async () => {
    const before = window.temporaPresentations;
    await new Promise((resolve) => setTimeout(resolve, 500));
    return window.temporaPresentations - before;
  });
  console.log(`live: hidden ${hidden.hidden}, ${hidden.frames} frames in 1 s; shown again, ${shownAgain} in 0.5 s`);
  if (!hidden.hidden || hidden.frames !== 0) fail(`live: ${hidden.frames} frames drawn while hidden`);
  if (shownAgain === 0) fail('live: no frames once shown again');

  // A key, a click or a pointer move ends it; each start is a fresh program.
  const pickerBack = () => page.waitForFunction(
      () => document.body.className === '' &&
            getComputedStyle(document.getElementById('picker')).display !== 'none',
      {timeout: 10000}).then(() => true, () => false);
  const endings = {
    key: () => page.keyboard.press('Space'),
    // The pointer stays where it pressed Start: a click without a move.
    click: async () => { await page.mouse.down(); await page.mouse.up(); },
    'pointer move': async () => { await page.mouse.move(100, 100); await page.mouse.move(400, 300, {steps: 5}); },
  };
  let first = true;
  for (const [what, input] of Object.entries(endings)) {
    if (!first) {
      await page.click('#start');
      await page.waitForFunction(() => (window.temporaPresentations || 0) > 0 &&
                                       document.body.className === 'running', {timeout: 10000});
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    first = false;
    await page.evaluate(() => { window.temporaPresentations = 0; });
    await input();
    if (await pickerBack()) console.log(`live: a ${what} ended the saver; the picker is back`);
    else fail(`live: a ${what} did not end the saver`);
  }
  await page.close();
} finally {
  await browser.close();
  fs.rmSync(work, {recursive: true, force: true});
}
if (failures.length) {
  console.log(`${failures.length} failures`);
  process.exit(1);
}
console.log('browser test passed');
