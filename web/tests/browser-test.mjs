// The page in headless Chromium: every pattern's exact run shows the native
// headless picture pixel for pixel, and the live saver draws at the browser's
// refresh, leaves the page responsive and ends on a key. The page itself, by
// screenshots: whole at 1280x800 with the saver and its 22 patterns, the whole
// clock on an upright phone (a 640x480 screen at least, no text over the
// face), the whole width of a 3840x2160 window, a saver pixel an exact block
// on a dense screen, errors on the page; reachable by keyboard, and axe-core
// finds nothing serious in it. The page is served from its build folder as
// the README says (web/serve.mjs, its compressed copy sent), and its link to
// the project leads somewhere.
//   node web/tests/browser-test.mjs PAGE NATIVE_TEMPORA
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';
import {serve} from '../serve.mjs';

const [pagePath, nativeTempora] = process.argv.slice(2);
if (!pagePath || !nativeTempora) {
  console.error('usage: browser-test.mjs PAGE NATIVE_TEMPORA');
  process.exit(2);
}
// Served from the page's own folder, as the README's serve line does.
const server = await serve(path.dirname(path.resolve(pagePath)), 0);
const pageUrl = `http://127.0.0.1:${server.address().port}/${path.basename(pagePath)}`;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tempora-browser-'));

// The native program's PNGs (8-bit RGB) and the browser's screenshots (8-bit
// RGBA), not interlaced; answered as RGB.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 3;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
        throw new Error('not an 8-bit RGB or RGBA PNG');
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const n = channels, stride = width * n, pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= n ? pixels[y * stride + x - n] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= n && y > 0 ? pixels[(y - 1) * stride + x - n] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xFF;
    }
  }
  if (n === 3) return {width, height, rgb: pixels};
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < pixels.length; i += 4, j += 3) pixels.copy(rgb, j, i, i + 3);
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

async function openPage(query, label, viewport = {width: 1024, height: 768}) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') fail(`${label}: console error: ${m.text()}`); });
  page.on('pageerror', (e) => fail(`${label}: uncaught: ${e.message}`));
  await page.setViewport(viewport);
  await page.goto(pageUrl + query);
  return page;
}
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
// Waits until the page's program has put `count` more pictures into the canvas.
const presented = (page, count) => page.evaluate(() => window.temporaPresentations || 0).then(
    (before) => page.waitForFunction((at) => (window.temporaPresentations || 0) >= at,
                                     {timeout: 20000}, before + count));
// A screenshot, kept in the work folder (TEMPORA_SCREENSHOTS: a folder to keep them in).
const shots = process.env.TEMPORA_SCREENSHOTS || work;
async function screenshot(page, name) {
  const file = path.join(shots, name + '.png');
  await page.screenshot({path: file});
  return decodePng(fs.readFileSync(file));
}
// The clock's gold (its ring, hands and panel) in the 256-colour look.
const gold = (p, i) => p.rgb[i] > 150 && p.rgb[i + 1] > 110 && p.rgb[i + 2] < 120;
// axe-core's serious and critical findings on the page as it is now.
const axeSource = fs.readFileSync(path.join(path.dirname(new URL(import.meta.url).pathname),
                                            '../node_modules/axe-core/axe.min.js'), 'utf8');
async function accessibility(page, label) {
  await page.evaluate(axeSource);
  const found = await page.evaluate(async () => (await window.axe.run(document)).violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
  for (const f of found) fail(`${label}: accessibility: ${f}`);
  console.log(`${label}: axe-core found ${found.length} serious or critical faults`);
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
  await page.click('#gallery button[data-pattern="4"]');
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
  // Behind another tab nothing is drawn and the program wakes a few times a
  // second; in front again, the first picture is the whole one, and drawing
  // goes on.
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, {timeout: 10000});
  const hidden = await page.evaluate(async () => {
    const before = window.temporaPresentations, wakes = window.temporaWakes;
    const start = performance.now();
    await new Promise((resolve) => setTimeout(resolve, 2000));
    return {hidden: document.hidden, frames: window.temporaPresentations - before,
            wakesPerSecond: (window.temporaWakes - wakes) * 1000 / (performance.now() - start)};
  });
  const hiddenAt = await page.evaluate(() => window.temporaPresentations);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction((at) => window.temporaPresentations > at + 1, {timeout: 10000}, hiddenAt);
  const lastWhole = await page.evaluate(() => window.temporaLastWhole);
  console.log(`live: hidden ${hidden.hidden}, ${hidden.frames} frames in 2 s, ${hidden.wakesPerSecond.toFixed(1)} ` +
              `wakes a second; shown again, picture ${lastWhole - hiddenAt} after it whole`);
  if (!hidden.hidden || hidden.frames !== 0) fail(`live: ${hidden.frames} frames drawn while hidden`);
  if (hidden.wakesPerSecond > 5) fail(`live: ${hidden.wakesPerSecond.toFixed(1)} wakes a second while hidden`);
  if (lastWhole !== hiddenAt + 1) fail('live: the first picture once shown again was not the whole one');

  // A key, a click or a pointer move ends it; each start is a fresh program.
  const pickerBack = () => page.waitForFunction(
      () => document.body.className === '' &&
            document.getElementById('gallery').getBoundingClientRect().height > 0,
      {timeout: 10000}).then(() => true, () => false);
  // Each ending after the first starts the saver again its own way: a click
  // on the preview in the frame, or Start.
  const endings = [
    ['key', null, () => page.keyboard.press('Space')],
    // Pressed and let go where the click on the preview was: the click ends
    // the saver, and the page under it starts nothing.
    ['click', '#frame', async () => { await page.mouse.down(); await pause(150); await page.mouse.up(); }],
    ['pointer move', '#start', async () => { await page.mouse.move(100, 100); await page.mouse.move(400, 300, {steps: 5}); }],
  ];
  let first = true;
  for (const [what, start, input] of endings) {
    if (!first) {
      await page.click(start);
      await page.waitForFunction(() => (window.temporaPresentations || 0) > 0 &&
                                       document.body.className === 'running', {timeout: 10000});
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    first = false;
    await page.evaluate(() => { window.temporaPresentations = 0; });
    await input();
    if (await pickerBack()) console.log(`live: a ${what} ended the saver; the page is back`);
    else fail(`live: a ${what} did not end the saver`);
    // The input that ended it starts nothing more.
    await pause(500);
    if (await page.evaluate(() => document.body.className) !== '') fail(`live: the ${what} that ended the saver started it again`);
  }
  await page.close();

  // 1280x800: the whole page in the window, the saver running in its frame,
  // the 22 pictures of the gallery, each a button naming its pattern.
  {
    const label = 'page at 1280x800';
    const page = await openPage('', label, {width: 1280, height: 800});
    await presented(page, 10);
    const layout = await page.evaluate(() => {
      const inside = (r) => r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      const frame = document.getElementById('frame').getBoundingClientRect();
      const pictures = [...document.querySelectorAll('#gallery button')].map((b) => {
        const img = b.querySelector('img');
        return {pattern: b.dataset.pattern, name: b.dataset.name, text: b.textContent.trim(),
                loaded: img.complete && img.naturalWidth === 160, shown: inside(img.getBoundingClientRect())};
      });
      const developers = document.getElementById('developers');
      return {scrollWidth: document.documentElement.scrollWidth, scrollHeight: document.documentElement.scrollHeight,
              frame: {left: frame.left, top: frame.top, width: frame.width, height: frame.height, shown: inside(frame)},
              pictures, developers: inside(developers.getBoundingClientRect()) && /\?pattern=N/.test(developers.textContent),
              project: !!document.querySelector('header a[href]')};
    });
    console.log(`${label}: document ${layout.scrollWidth}x${layout.scrollHeight}, saver frame ` +
                `${Math.round(layout.frame.width)}x${Math.round(layout.frame.height)}, ${layout.pictures.length} pictures`);
    if (layout.scrollWidth > 1280 || layout.scrollHeight > 800) fail(`${label}: a scroll bar (${layout.scrollWidth}x${layout.scrollHeight})`);
    if (!layout.frame.shown) fail(`${label}: the saver's frame is not all in the window`);
    if (layout.pictures.length !== 22) fail(`${label}: ${layout.pictures.length} pictures in the gallery, not 22`);
    layout.pictures.forEach((p, i) => {
      if (p.pattern !== String(i + 1) || p.text !== `${i + 1} ${p.name}`) fail(`${label}: picture ${i + 1} is "${p.text}"`);
      if (!p.loaded || !p.shown) fail(`${label}: the picture of ${p.text} is not shown`);
    });
    if (!layout.developers) fail(`${label}: the developer notes are not shown`);
    if (!layout.project) fail(`${label}: no link to the project`);
    // The screenshot: the saver has drawn its gold clock in the frame, and every
    // picture shows its gold clock too.
    const shot = await screenshot(page, 'page-1280x800');
    const goldIn = (x0, y0, w, h) => {
      let count = 0;
      for (let y = Math.round(y0); y < Math.round(y0 + h); ++y)
        for (let x = Math.round(x0); x < Math.round(x0 + w); ++x) if (gold(shot, (y * shot.width + x) * 3)) ++count;
      return count;
    };
    const f = layout.frame;
    if (goldIn(f.left, f.top, f.width, f.height) < 1000) fail(`${label}: the screenshot shows no clock in the saver's frame`);
    const boxes = await page.$$eval('#gallery img', (imgs) => imgs.map((i) => {
      const r = i.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height];
    }));
    boxes.forEach((b, i) => { if (goldIn(...b) < 50) fail(`${label}: the screenshot shows no clock in picture ${i + 1}`); });
    await accessibility(page, label);

    // Everything by keyboard: Tab reaches the link, the buttons and the 22
    // pictures; Enter on a picture starts its pattern; a key ends it and the
    // focus is back on the picture.
    const reached = new Set();
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => {
        const e = document.activeElement;
        return e.dataset.pattern ? 'pattern ' + e.dataset.pattern : e.id || e.tagName;
      }));
    }
    const wanted = ['project', 'start', 'fullscreen', ...Array.from({length: 22}, (_, i) => 'pattern ' + (i + 1))];
    const missed = wanted.filter((w) => !reached.has(w));
    if (missed.length) fail(`${label}: Tab never reaches ${missed.join(', ')}`);
    await page.focus('#gallery button[data-pattern="7"]');
    await page.keyboard.press('Enter');
    const runs = await page.waitForFunction(() => document.body.className === 'running', {timeout: 10000})
        .then(() => presented(page, 5)).then(() => true, () => false);
    if (!runs) fail(`${label}: Enter on a picture did not start the saver`);
    await pause(300);
    await page.keyboard.press('Escape');
    const back = await page.waitForFunction(
        () => document.body.className === '' && document.activeElement.dataset.pattern === '7',
        {timeout: 10000}).then(() => true, () => false);
    if (!back) fail(`${label}: a key did not end the saver with the focus back on its picture`);
    else console.log(`${label}: by keyboard, every control reached; a picture started and ended the saver`);
    await page.close();
  }

  // An upright phone: the saver on the largest 4:3 screen that fits, black
  // bars above and below, the whole clock on it.
  {
    const label = 'phone at 390x844';
    const page = await openPage('', label, {width: 390, height: 844, isMobile: true, hasTouch: true});
    await presented(page, 5);
    await accessibility(page, label);
    await page.click('#gallery button[data-pattern="4"]');
    await page.waitForFunction(() => document.body.className === 'running', {timeout: 10000});
    await presented(page, 20);
    const box = await page.evaluate(() => {
      const c = document.getElementById('saver'), r = c.getBoundingClientRect();
      return {left: r.left, top: r.top, width: r.width, height: r.height, pixels: [c.width, c.height]};
    });
    // 390 wide: 390 x 293 (3/4 of 390 is 292.5, which the layout rounds), its
    // top on a whole pixel, (844 - 293) / 2 rounded down. Smaller than the
    // classic screen, it shows one of 640 x 481 (390 x 293 grown by 640 / 390),
    // scaled down.
    const expected = {left: 0, top: 275, width: 390, height: 293, pixels: [640, 481]};
    if (JSON.stringify(box) !== JSON.stringify(expected))
      fail(`${label}: the saver's screen is ${JSON.stringify(box)}, not ${JSON.stringify(expected)}`);
    const shot = await screenshot(page, 'phone-390x844');
    let goldOutside = 0;
    for (let y = 0; y < shot.height; ++y)
      for (let x = 0; x < shot.width; ++x)
        if ((y < 275 || y >= 275 + 293) && gold(shot, (y * shot.width + x) * 3)) ++goldOutside;
    if (goldOutside) fail(`${label}: ${goldOutside} gold pixels on the bars`);
    // The ring's top and bottom inside the screen. A clock with no margin
    // (one run in ten) may touch the first or last row: a single short run of
    // gold where the ring's outer edge meets it. A clock too big for the
    // screen is cut there: the row crosses the ring's band twice, or along a
    // chord far wider. Across the middle, gold in both halves: the ring's two
    // sides, not half a clock.
    const golden = (y, from, to) => {
      let count = 0;
      for (let x = from; x < to; ++x) if (gold(shot, ((275 + y) * shot.width + x) * 3)) ++count;
      return count;
    };
    const runs = (y) => {
      const found = [];
      for (let x = 0; x < 390; ++x) {
        if (!gold(shot, ((275 + y) * shot.width + x) * 3)) continue;
        if (found.length && found[found.length - 1].end === x) ++found[found.length - 1].end;
        else found.push({start: x, end: x + 1});
      }
      return found;
    };
    const edges = [golden(0, 0, 390), golden(292, 0, 390)];
    const halves = [golden(146, 0, 195), golden(146, 195, 390)];
    console.log(`${label}: gold on the first and last rows ${edges}, in the halves of the middle row ${halves}`);
    const cut = [0, 292].some((y) => {
      const r = runs(y);
      return r.length > 1 || (r.length === 1 && r[0].end - r[0].start > 390 / 8);
    });
    if (cut) fail(`${label}: the clock is cut at the top or bottom of the screen`);
    if (!halves[0] || !halves[1]) fail(`${label}: the middle row shows no ring on one side`);
    await page.close();
  }

  // The same phone at device scale 3: its 1170 x 879 screen pixels are the
  // saver's own, one each (not 390 x 293 at scale 3). On that screen, drawn
  // at 12:00:00 (every hand straight up) by the exact run of the same size,
  // no text of the panel lies on the clock's face.
  {
    const label = 'phone at 390x844, device scale 3';
    const page = await openPage('', label, {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true,
                                            hasTouch: true});
    await presented(page, 5);
    await page.click('#gallery button[data-pattern="4"]');
    await page.waitForFunction(() => document.body.className === 'running', {timeout: 10000});
    await presented(page, 10);
    const live = await page.evaluate(() => {
      const c = document.getElementById('saver'), r = c.getBoundingClientRect();
      return {screen: window.temporaScreen, pixels: [c.width, c.height], box: [r.left, r.top, r.width, r.height]};
    });
    console.log(`${label}: the saver's screen ${JSON.stringify(live.screen)} on ${live.box}`);
    const screen = live.screen || {};
    if (!(screen.width >= 640 && screen.height >= 480))
      fail(`${label}: the saver's screen is ${screen.width}x${screen.height}, smaller than 640x480`);
    // Centred on a whole screen pixel: (844 x 3 - 879) / 2 rounded down, over 3.
    // (The layout keeps 1/64 of a pixel.)
    if (live.box[0] !== 0 || Math.abs(live.box[1] - 826 / 3) > 1 / 32 || live.box[2] !== 390 || live.box[3] !== 293)
      fail(`${label}: the saver is shown on ${live.box}`);
    await screenshot(page, 'phone-390x844x3');
    await page.close();

    const size = `${screen.width}x${screen.height}`;
    const exact = await openPage('?' + new URLSearchParams({pattern: 4, start: '2026-12-22T12:00:00.00', frames: 2,
                                                            size, depth: 8}), label);
    await exact.waitForFunction(() => document.title === 'done' || document.title === 'failed', {timeout: 60000});
    const drawn = await exact.evaluate(() => {
      const c = document.querySelector('canvas'), clock = window.temporaState.clocks[0];
      const [cx, cy] = clock.centre, R = clock.radius;
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      // The panel's lines, left of the clock: the text colour's pixels beyond
      // the ring, each run of rows with any a line, boxed.
      const left = new Array(c.height).fill(Infinity), right = new Array(c.height).fill(-Infinity);
      let pixels = 0;
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < cx; ++x) {
          const i = (y * c.width + x) * 4;
          if (data[i] !== 239 || data[i + 1] !== 207 || data[i + 2] !== 63) continue;
          if (Math.hypot(x - cx, y - cy) <= R * 1.04) continue;
          left[y] = Math.min(left[y], x);
          right[y] = Math.max(right[y], x);
          ++pixels;
        }
      const lines = [];
      for (let y = 0; y < c.height; ++y) {
        if (right[y] < 0) continue;
        const last = lines[lines.length - 1];
        if (last && last.bottom >= y - 2) {
          last.bottom = y;
          last.left = Math.min(last.left, left[y]);
          last.right = Math.max(last.right, right[y]);
        } else {
          lines.push({top: y, bottom: y, left: left[y], right: right[y]});
        }
      }
      // A line's box on the face: its nearest point to the centre inside the circle.
      const onFace = lines.filter((l) => Math.hypot(Math.max(l.left - cx, 0, cx - l.right),
                                                   Math.max(l.top - cy, 0, cy - l.bottom)) < R);
      return {lines: lines.length, onFace: onFace.map((l) => `${l.left}..${l.right} x ${l.top}..${l.bottom}`), pixels};
    });
    await exact.close();
    console.log(`${label}: at ${size}, ${drawn.lines} lines of the panel, ${drawn.onFace.length} on the face`);
    if (drawn.onFace.length) fail(`${label}: the panel's text on the clock's face at ${drawn.onFace.join(', ')}`);
    if (drawn.lines < 3 || drawn.pixels < 500) fail(`${label}: only ${drawn.lines} lines of the panel drawn`);
  }

  // A 3840x2160 window: the page uses its width; served from the build folder,
  // the page comes compressed, and its link to the project leads to it.
  {
    const label = 'page at 3840x2160';
    const page = await browser.newPage();
    page.on('pageerror', (e) => fail(`${label}: uncaught: ${e.message}`));
    await page.setViewport({width: 3840, height: 2160});
    const response = await page.goto(pageUrl);
    await presented(page, 5);
    const measured = await page.evaluate(() => {
      const nav = performance.getEntriesByType('navigation')[0];
      const main = document.querySelector('main').getBoundingClientRect();
      const frame = document.getElementById('frame').getBoundingClientRect();
      return {load: nav.loadEventEnd - nav.startTime, firstPicture: window.temporaFirstPicture, sent: nav.encodedBodySize,
              size: nav.decodedBodySize, main: main.width, frame: [frame.width, frame.height],
              scrollWidth: document.documentElement.scrollWidth};
    });
    const encoding = response.headers()['content-encoding'];
    console.log(`${label}: ${measured.sent} bytes sent (${encoding}) for ${measured.size}; loaded in ` +
                `${Math.round(measured.load)} ms, first picture at ${Math.round(measured.firstPicture)} ms; ` +
                `main ${Math.round(measured.main)} wide, the saver's frame ${measured.frame.map(Math.round)}`);
    if (encoding !== 'br') fail(`${label}: the page came with content-encoding ${encoding}, not br`);
    if (measured.main < 3840 * 0.95) fail(`${label}: the page uses ${measured.main} of 3840 pixels' width`);
    if (measured.frame[0] < 1800) fail(`${label}: the saver's frame is only ${measured.frame[0]} wide`);
    if (measured.scrollWidth > 3840) fail(`${label}: a horizontal scroll bar (${measured.scrollWidth})`);
    const [followed] = await Promise.all([page.waitForNavigation(), page.click('#project')]);
    const text = await page.evaluate(() => document.body.innerText);
    console.log(`${label}: the project link led to ${followed.url()}, ${followed.status()}`);
    if (followed.status() !== 200 || !text.startsWith('# Tempora'))
      fail(`${label}: the project link led to ${followed.url()}: ${followed.status()} "${text.slice(0, 40)}"`);
    await page.close();
  }

  // A dense screen: the canvas has the screen's pixels, and each of the
  // saver's pixels is a 2x2 block of them, in the canvas and on the screen,
  // on the whole window (1280 x 800 of the saver's pixels; the frame's
  // preview, smaller than 640 x 480 at scale 2, draws at scale 1).
  {
    const label = 'devicePixelRatio 2';
    const page = await openPage('', label, {width: 1280, height: 800, deviceScaleFactor: 2});
    await presented(page, 5);
    await page.click('#gallery button[data-pattern="4"]');
    await page.waitForFunction(() => document.body.className === 'running', {timeout: 10000});
    await presented(page, 10);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('saver'), r = c.getBoundingClientRect();
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let odd = 0;
      for (let y = 0; y < c.height; y += 2)
        for (let x = 0; x < c.width; x += 2) {
          const at = (dx, dy) => ((y + dy) * c.width + x + dx) * 4;
          for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
            if (data[at(dx, dy)] !== data[at(0, 0)] || data[at(dx, dy) + 1] !== data[at(0, 0) + 1] ||
                data[at(dx, dy) + 2] !== data[at(0, 0) + 2]) ++odd;
        }
      return {width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height, left: r.left, top: r.top, odd};
    });
    console.log(`${label}: canvas ${canvas.width}x${canvas.height} on ${canvas.cssWidth}x${canvas.cssHeight} CSS pixels at ${canvas.left},${canvas.top}`);
    if (canvas.width !== canvas.cssWidth * 2 || canvas.height !== canvas.cssHeight * 2 || canvas.width % 2 || canvas.height % 2)
      fail(`${label}: the canvas's ${canvas.width}x${canvas.height} pixels are not the screen's`);
    if (canvas.odd) fail(`${label}: ${canvas.odd} pixels of the canvas differ within their 2x2 block`);
    const shot = await screenshot(page, 'dense-1280x800');
    let odd = 0, lit = 0;
    const x0 = canvas.left * 2, y0 = canvas.top * 2;
    for (let y = y0; y < y0 + canvas.height; y += 2)
      for (let x = x0; x < x0 + canvas.width; x += 2) {
        const at = (dx, dy) => ((y + dy) * shot.width + x + dx) * 3;
        if (shot.rgb[at(0, 0)]) ++lit;
        for (const [dx, dy] of [[1, 0], [0, 1], [1, 1]])
          if (shot.rgb.compare(shot.rgb, at(dx, dy), at(dx, dy) + 3, at(0, 0), at(0, 0) + 3) !== 0) ++odd;
      }
    // The frame may have moved on between the two reads: the screenshot's own blocks count.
    if (!lit || odd) fail(`${label}: on the screen ${odd} pixels differ within their 2x2 block (${lit} lit blocks)`);
    else console.log(`${label}: every saver pixel a 2x2 block of one colour, in the canvas and on the screen`);
    await page.close();
  }

  // A bad query: its message on the page, naming the parameter; the title "failed".
  {
    const label = 'bad query';
    const page = await openPage('?pattern=nonsense', label, {width: 1280, height: 800});
    await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', {timeout: 60000});
    const shown = await page.evaluate(() => {
      const e = document.getElementById('exact-error'), r = e.getBoundingClientRect();
      return {title: document.title, text: e.innerText, shown: r.width > 0 && r.height > 0 && r.bottom <= innerHeight};
    });
    console.log(`${label}: "${shown.text}"`);
    if (shown.title !== 'failed') fail(`${label}: the title is "${shown.title}"`);
    if (!shown.shown || !/--pattern=nonsense/.test(shown.text)) fail(`${label}: the page does not say what is wrong: "${shown.text}"`);
    await screenshot(page, 'bad-query');
    await accessibility(page, label);
    await page.close();
  }

  // An exact run says what was run beside its picture, the defaults included.
  {
    const label = 'exact run described';
    const page = await openPage('?pattern=4&frames=10&start=2026-12-22T12:00:41.00', label,
                                {width: 1280, height: 800, deviceScaleFactor: 2});
    await page.waitForFunction(() => document.title === 'done' || document.title === 'failed', {timeout: 60000});
    const shown = await page.evaluate(() => {
      const c = document.querySelector('canvas');
      return {ran: document.getElementById('ran').innerText.replace(/\s+/g, ' ').trim(),
              size: [c.width, c.height, c.getBoundingClientRect().width],
              beside: document.getElementById('ran').getBoundingClientRect().left >= c.getBoundingClientRect().right};
    });
    // 10 frames a hundredth apart from 12:00:41.00: the last at 12:00:41.09;
    // 640x480 at 24 bits is the default display.
    const expected = 'pattern 4 SPIRALS start 2026-12-22T12:00:41.00 frames 10 frame step 1 (hundredths of a second) ' +
                     'size 640x480 depth 24 bits scale 1 clock at the end 12:00:41.09';
    if (shown.ran !== expected) fail(`${label}: the page says "${shown.ran}", not "${expected}"`);
    // Its own size, one picture pixel per screen pixel: 320 CSS pixels at ratio 2.
    if (JSON.stringify(shown.size) !== '[640,480,320]') fail(`${label}: the picture is ${shown.size}`);
    if (!shown.beside) fail(`${label}: what was run is not beside the picture`);
    await screenshot(page, 'exact-run');
    await accessibility(page, label);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(work, {recursive: true, force: true});
}
if (failures.length) {
  console.log(`${failures.length} failures`);
  process.exit(1);
}
console.log('browser test passed');
