// The web page in headless Chromium (Debian's), driven by puppeteer-core.
//   node browser-test.mjs GROUP WEB_DIR KALTO_RENDER NODE_MODULES
// GROUP is one of:
//   pixels  the canvas against kalto-render's frames, both builds, and the
//           self-contained page opened from disk
//   input   keys and a tap through the browser's input events, pause and
//           single steps, keys released on blur and when hidden; pacing by
//           a controlled clock
//   query   bad query values give a message instead of a picture; &bare
//           and the scale of the picture
// One browser serves every case of a group; the page is served from
// WEB_DIR by a small server on 127.0.0.1.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createReadStream } from 'node:fs';
import { stat } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

const [group, webDir, kaltoRender, nodeModules] = process.argv.slice(2);
const puppeteer = createRequire(path.join(path.resolve(nodeModules), 'x'))('puppeteer-core');

const Width = 320;
const Height = 200;
const FrameBytes = Width * Height * 3;
const StepMilliseconds = 1000 / 70;

let browser;
let server;
let origin;

before(async () => {
  server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    const file = path.join(webDir, name);
    try {
      await stat(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--window-size=800,600'],
  });
});

after(async () => {
  await browser?.close();
  server?.close();
});

// Frames `wanted` of kalto-render's run with `keys`, as rgb24.
function referenceFrames(wanted, keys) {
  const last = Math.max(...wanted);
  const args = ['--frames', String(last + 1), '--raw', '-'];
  if (keys) args.push('--keys', keys);
  const child = spawn(kaltoRender, args, { stdio: ['ignore', 'pipe', 'inherit'] });
  const frames = new Map();
  let offset = 0;
  const pieces = new Map(wanted.map((n) => [n, []]));
  child.stdout.on('data', (chunk) => {
    for (const [n, list] of pieces) {
      const begin = n * FrameBytes - offset;
      const end = begin + FrameBytes;
      if (end > 0 && begin < chunk.length) list.push(chunk.subarray(Math.max(begin, 0), Math.min(end, chunk.length)));
    }
    offset += chunk.length;
  });
  return new Promise((resolve, reject) => {
    child.on('error', reject);
    child.on('close', (status) => {
      if (status !== 0) return reject(new Error(`kalto-render exited with ${status}`));
      for (const [n, list] of pieces) frames.set(n, Buffer.concat(list));
      resolve(frames);
    });
  });
}

// The canvas's pixels, as rgb24.
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let p = 0, q = 0; p < rgba.length; p += 4, q += 3) rgb.set(rgba.subarray(p, p + 3), q);
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function assertSamePicture(actual, expected, what) {
  assert.equal(actual.length, expected.length, `${what}: size`);
  if (actual.equals(expected)) return;
  let p = 0;
  while (actual[p] === expected[p]) ++p;
  const pixel = Math.floor(p / 3);
  assert.fail(`${what}: first difference at pixel ${pixel} (x ${pixel % Width}, y ${Math.floor(pixel / Width)})`);
}

async function openPage(url, { fakeClock = false, hasTouch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600, hasTouch });
  if (fakeClock) await page.evaluateOnNewDocument(installFakeClock);
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout: 60000 });
  return page;
}

async function waitUntilShown(page) {
  await page.waitForFunction(() => document.body.dataset.state !== undefined, { timeout: 120000 });
  return page.evaluate(() => ({
    state: document.body.dataset.state,
    module: document.body.dataset.module,
    frame: document.getElementById('picture').dataset.frame,
  }));
}

// Runs in the page before its script: animation frames come only when the
// test asks, at the times it gives.
function installFakeClock() {
  let now = 1000;
  let callbacks = [];
  window.requestAnimationFrame = (callback) => {
    callbacks.push(callback);
    return callbacks.length;
  };
  performance.now = () => now;
  window.testClock = {
    // One animation frame at time `at`.
    frameAt(at) {
      now = at;
      const due = callbacks;
      callbacks = [];
      for (const callback of due) callback(now);
    },
    // Animation frames every `interval` milliseconds for `duration`.
    run(duration, interval) {
      const end = now + duration;
      while (now + interval <= end + 1e-9) this.frameAt(now + interval);
    },
    get now() { return now; },
  };
}

const frameOf = (page) => page.evaluate(() => Number(document.getElementById('picture').dataset.frame));

if (group === 'pixels') {
  const plainFrames = [0, 1, 300, 3000];
  const keys = 'enter@3-5,up+right@10-60,left@70,down@75-90';
  const keyFrame = 120;

  for (const build of ['simd', 'plain']) {
    test(`${build}: frames ${plainFrames.join(', ')} and a key script equal kalto-render's`, async () => {
      const [reference, keyed] = await Promise.all([referenceFrames(plainFrames),
        referenceFrames([keyFrame], keys)]);
      const simd = build === 'plain' ? '&simd=0' : '';
      const cases = [...plainFrames.map((n) => [n, '', reference.get(n)]),
        [keyFrame, `&keys=${encodeURIComponent(keys)}`, keyed.get(keyFrame)]];
      for (const [n, script, expected] of cases) {
        const page = await openPage(`${origin}/index.html?frame=${n}${script}${simd}&bare`);
        const shown = await waitUntilShown(page);
        assert.deepEqual(shown, { state: 'ready', module: build, frame: String(n) });
        assertSamePicture(await canvasPixels(page), expected, `frame ${n}${script}`);
        await page.close();
      }
    });
  }

  test('the self-contained page opens from disk and shows the same frames', async () => {
    const reference = await referenceFrames([300]);
    const file = pathToFileURL(path.join(webDir, 'ostrel.html')).href;
    for (const build of ['simd', 'plain']) {
      const page = await openPage(`${file}?frame=300${build === 'plain' ? '&simd=0' : ''}`);
      assert.deepEqual(await waitUntilShown(page), { state: 'ready', module: build, frame: '300' });
      assertSamePicture(await canvasPixels(page), reference.get(300), `ostrel.html, ${build}`);
      await page.close();
    }
  });
}

if (group === 'input') {
  // Animation frames one step apart (a hair over, so that rounding never
  // loses one): each makes exactly one step.
  const advance = (page, steps) => page.evaluate((count, interval) => {
    for (let i = 0; i < count; ++i) window.testClock.frameAt(window.testClock.now + interval);
  }, steps, StepMilliseconds * (1 + 1e-9));

  async function livePage({ hasTouch = false } = {}) {
    const page = await openPage(`${origin}/index.html`, { fakeClock: true, hasTouch });
    assert.equal((await waitUntilShown(page)).state, 'running');
    await page.evaluate(() => window.testClock.frameAt(1000));  // the count begins
    return page;
  }

  test('held Enter re-seeds and held arrows pan, P pauses, Space steps once', async () => {
    const page = await livePage();
    await advance(page, 10);
    await page.keyboard.down('Enter');
    await advance(page, 3);  // frames 11 to 13 with Enter
    await page.keyboard.up('Enter');
    await advance(page, 7);
    await page.keyboard.down('ArrowUp');
    await page.keyboard.down('ArrowRight');
    await advance(page, 10);  // frames 21 to 30 panning up and right
    await page.keyboard.up('ArrowUp');
    await page.keyboard.up('ArrowRight');
    await advance(page, 5);
    assert.equal(await frameOf(page), 35);
    const reference = await referenceFrames([35, 36], 'enter@11-13,up+right@21-30');
    assertSamePicture(await canvasPixels(page), reference.get(35), 'after Enter and the arrows');

    await page.keyboard.press('p');
    await advance(page, 70);
    assert.equal(await frameOf(page), 35, 'paused');
    await page.keyboard.press(' ');
    assert.equal(await frameOf(page), 36, 'one step while paused');
    assertSamePicture(await canvasPixels(page), reference.get(36), 'the single step');
    await page.keyboard.press('p');
    await advance(page, 1);  // the count begins again on resuming
    await advance(page, 9);
    assert.equal(await frameOf(page), 36 + 9, 'resumed');
    await page.close();
  });

  test('keys held when the page loses focus are released', async () => {
    const page = await livePage();
    await advance(page, 5);
    await page.keyboard.down('Enter');
    await page.keyboard.down('ArrowLeft');
    await advance(page, 3);  // frames 6 to 8 with Enter and Left
    // Another window takes the focus: the keys' release never reaches the page.
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await advance(page, 7);
    assert.equal(await frameOf(page), 15);
    const reference = await referenceFrames([15], 'enter+left@6-8');
    assertSamePicture(await canvasPixels(page), reference.get(15), 'after the blur');
    await page.close();
  });

  test('70 steps in a second of page time at any refresh rate; a stall is not made up', async () => {
    for (const hertz of [30, 60, 144]) {
      const page = await livePage();
      await page.evaluate((interval) => window.testClock.run(1000, interval), 1000 / hertz);
      const steps = await frameOf(page);
      assert.ok(Math.abs(steps - 70) <= 1, `${hertz} Hz: ${steps} steps`);

      // Two seconds without an animation frame, then on at the same rate.
      await page.evaluate(() => window.testClock.frameAt(window.testClock.now + 2000));
      const afterStall = await frameOf(page);
      assert.ok(afterStall - steps <= 5, `${hertz} Hz: ${afterStall - steps} steps at once after a stall`);
      await page.evaluate((interval) => window.testClock.run(1000, interval), 1000 / hertz);
      const later = (await frameOf(page)) - afterStall;
      assert.ok(Math.abs(later - 70) <= 1, `${hertz} Hz after the stall: ${later} steps in a second`);
      await page.close();
    }
  });

  test('a tap on a touch screen re-seeds once', async () => {
    const page = await livePage({ hasTouch: true });
    await advance(page, 4);
    await page.touchscreen.tap(400, 300);
    await advance(page, 6);  // frame 5 re-seeded, then filtered on
    const reference = await referenceFrames([10], 'enter@5');
    assertSamePicture(await canvasPixels(page), reference.get(10), 'after the tap');
    await page.close();
  });

  // A hidden page gets no animation frames; when it shows again, the time
  // it was away is not made up, and keys held when it went are released.
  test('a page hidden for a while goes on where it was, with no key held', async () => {
    const page = await livePage();
    await advance(page, 10);
    await page.keyboard.down('Enter');
    const setVisibility = (state) => page.evaluate((visibility) => {
      Object.defineProperty(document, 'visibilityState', { value: visibility, configurable: true });
      Object.defineProperty(document, 'hidden', { value: visibility === 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    await page.evaluate(() => window.testClock.frameAt(window.testClock.now + 5000));
    await setVisibility('visible');
    await page.evaluate(() => window.testClock.frameAt(window.testClock.now + 1000 / 60));
    assert.equal(await frameOf(page), 10, 'steps made up after the page was hidden');
    await advance(page, 5);
    const reference = await referenceFrames([15]);
    assertSamePicture(await canvasPixels(page), reference.get(15), 'Enter released when hidden');
    await page.close();
  });
}

if (group === 'query') {
  test('a bad query value shows a message that names it, and no picture', async () => {
    const cases = [
      ['frame=abc', 'frame=abc'],
      ['frame=-1', 'frame=-1'],
      ['frame=1e3', 'frame=1e3'],
      ['frame=1234567890', 'frame=1234567890'],
      ['frame=', 'frame='],
      ['frame=1&frame=2', 'frame: given more than once'],
      ['keys=jump@3', 'unknown key "jump"'],
      ['keys=enter@5-3', 'the range ends before it starts'],
      ['keys=enter', 'expected keys@frames'],
      ['keys=enter@x', 'expected a frame or a range of frames'],
      ['keys=', 'the script is empty'],
      ['keys=enter@3,', 'expected keys@frames'],
      ['keys=enter@0-3', 'frame 0 is the start-up picture'],
      ['frame=10&keys=up@5-10,enter@11', 'frame 11 is past the last frame, 10'],
      ['keys=up@5-11&frame=10', 'frame 11 is past the last frame, 10'],
      ['simd=2', 'simd=2'],
      ['aspect=5:4', 'aspect=5:4'],
      ['bare=1', 'bare=1'],
      ['colour=red', 'colour: unknown'],
    ];
    const page = await browser.newPage();
    for (const [query, expected] of cases) {
      await page.goto(`${origin}/index.html?${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== undefined);
      const shown = await page.evaluate(() => ({
        state: document.body.dataset.state,
        message: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent,
        canvas: !document.getElementById('picture').hidden,
      }));
      assert.equal(shown.state, 'error', query);
      assert.ok(shown.message.includes(expected), `${query}: "${shown.message}"`);
      assert.equal(shown.canvas, false, `${query}: the canvas is shown`);
    }
    await page.close();
  });

  test('a browser that refuses the SIMD module gets the plain one', async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
    await page.goto(`${origin}/index.html?frame=1&bare`);
    assert.deepEqual(await waitUntilShown(page), { state: 'ready', module: 'plain', frame: '1' });
    await page.close();
  });

  test('index.html opened from disk says to open ostrel.html instead', async () => {
    const page = await openPage(pathToFileURL(path.join(webDir, 'index.html')).href);
    const shown = await page.evaluate(() => [document.body.dataset.state,
      document.getElementById('message').textContent]);
    assert.equal(shown[0], 'error');
    assert.match(shown[1], /open ostrel\.html instead/);
    await page.close();
  });

  test('the key script message underlines the bad token', async () => {
    const page = await openPage(`${origin}/index.html?keys=${encodeURIComponent('enter@4,jump@5')}`);
    const message = await page.evaluate(() => document.getElementById('message').textContent);
    assert.ok(message.endsWith('  enter@4,jump@5\n          ^^^^'), message);
    await page.close();
  });

  test('bare: only the canvas, at 1:1, at the top-left corner', async () => {
    const page = await openPage(`${origin}/index.html?frame=2&bare`);
    await waitUntilShown(page);
    const layout = await page.evaluate(() => {
      const box = document.getElementById('picture').getBoundingClientRect();
      const shown = [...document.body.children].filter((e) => e.tagName !== 'SCRIPT' && !e.hidden);
      return { box: [box.left, box.top, box.width, box.height], shown: shown.map((e) => e.id) };
    });
    assert.deepEqual(layout, { box: [0, 0, Width, Height], shown: ['picture'] });
    await page.close();
  });

  test('the picture at the largest whole-number scale, 4:3 on request, with the status line', async () => {
    const cases = [['', 800, 600, 2 * Width, 2 * Height], ['?aspect=4:3', 800, 600, 2 * Width, 2 * 240],
      ['', 1000, 700, 3 * Width, 3 * Height], ['', 300, 200, 300, 187.5]];
    for (const [query, width, height, ...expected] of cases) {
      const page = await browser.newPage();
      await page.setViewport({ width, height });
      await page.goto(`${origin}/index.html${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== undefined);
      const box = await page.evaluate(() => {
        const r = document.getElementById('picture').getBoundingClientRect();
        return [r.width, r.height];
      });
      assert.deepEqual(box, expected, `${query} in ${width} x ${height}`);
      await page.waitForFunction(() => /frame \d+ · WebAssembly SIMD/.test(document.getElementById('status').textContent));
      await page.close();
    }
  });
}
