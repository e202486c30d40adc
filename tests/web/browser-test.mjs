// The web page and the <ostrel-kalto> element in headless Chromium
// (Debian's), driven by puppeteer-core.
//   node browser-test.mjs GROUP WEB_DIR KALTO_RENDER NODE_MODULES [PACKAGE]
// GROUP is one of:
//   pixels   the canvas against kalto-render's frames, both builds, a key
//            script typed into the address as a person would, and the
//            self-contained page opened from disk
//   input    keys, a tap and a drag through the browser's input events,
//            pause and single steps, keys released on blur and when hidden,
//            pacing by a controlled clock, the status line not rewritten
//            per frame
//   query    bad query values give a message instead of a picture; &bare
//            and the scale of the picture; no WebAssembly, no JavaScript,
//            reduced motion, the help; a long key script to a far frame
//   worker   thread=worker: still frames, a key script and the plain build
//            from the canvas and frameRGBAAsync, live frames and their
//            events, keys and a tap forwarded to single steps, removal,
//            one worker per page, ended with its elements; without
//            OffscreenCanvas or with a policy refusing Blob workers, the
//            main thread
//   package  the packed .tgz installed into an empty project, the element
//            loaded unbundled (an import map, a CDN-style path) and bundled
//            (esbuild, Rollup, webpack): exact frames, attributes, the API;
//            its TypeScript declarations checked by the compiler
// One browser serves every case of a group; the page is served from
// WEB_DIR by a small server on 127.0.0.1.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { createReadStream, existsSync } from 'node:fs';
import { stat } from 'node:fs/promises';
import http from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, test } from 'node:test';

const [group, webDir, kaltoRender, nodeModules, packageFile] = process.argv.slice(2);
const puppeteer = createRequire(path.join(path.resolve(nodeModules), 'x'))('puppeteer-core');

const Width = 320;
const Height = 200;
const FrameBytes = Width * Height * 3;
const StepMilliseconds = 1000 / 70;

let browser;
let server;
let origin;
// Pages a group writes for itself, served beside WEB_DIR's files: name to
// HTML.
const generatedPages = new Map();
// How long any one wait may take: only a page or a browser that hangs
// reaches it, however busy the machine (the test's own timeout is longer).
const Patience = 240000;

before(async () => {
  server = http.createServer(async (request, response) => {
    const name = path.basename(new URL(request.url, 'http://x').pathname) || 'index.html';
    if (generatedPages.has(name)) {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end(generatedPages.get(name));
      return;
    }
    const file = path.join(webDir, name);
    try {
      await stat(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.webp': 'image/webp',
      '.png': 'image/png' };
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    timeout: Patience,
    protocolTimeout: Patience,
    // Chromium's sandbox cannot start as root.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage',
      '--window-size=800,600'],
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

// The canvas's pixels in the element `selector`, as rgb24. A canvas that
// a worker draws has no context here: it is copied onto one that has.
async function canvasPixels(page, selector = 'ostrel-kalto') {
  const base64 = await page.evaluate((chosen) => {
    const element = document.querySelector(chosen);
    let canvas = element.shadowRoot.querySelector('canvas');
    if (element.inWorker) {
      const copy = document.createElement('canvas');
      [copy.width, copy.height] = [canvas.width, canvas.height];
      copy.getContext('2d').drawImage(canvas, 0, 0);
      canvas = copy;
    }
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array((rgba.length / 4) * 3);
    for (let p = 0, q = 0; p < rgba.length; p += 4, q += 3) rgb.set(rgba.subarray(p, p + 3), q);
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
    return btoa(text);
  }, selector);
  return Buffer.from(base64, 'base64');
}

// The element's frameRGBAAsync() in the element `selector`, as rgb24.
async function asyncPixels(page, selector = 'ostrel-kalto') {
  const base64 = await page.evaluate(async (chosen) => {
    const rgba = await document.querySelector(chosen).frameRGBAAsync();
    let text = '';
    for (let p = 0; p < rgba.length; p += 4) text += String.fromCharCode(rgba[p], rgba[p + 1], rgba[p + 2]);
    return btoa(text);
  }, selector);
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

// A new page whose waits are bounded by Patience alone.
async function newPage() {
  const page = await browser.newPage();
  page.setDefaultTimeout(Patience);
  return page;
}

async function openPage(url, { fakeClock = false, hasTouch = false } = {}) {
  const page = await newPage();
  await page.setViewport({ width: 800, height: 600, hasTouch });
  if (fakeClock) await page.evaluateOnNewDocument(installFakeClock);
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.state !== undefined);
  return page;
}

async function waitUntilShown(page) {
  await page.waitForFunction(() => document.body.dataset.state !== undefined);
  return page.evaluate(() => ({
    state: document.body.dataset.state,
    module: document.body.dataset.module,
    frame: String(document.querySelector('ostrel-kalto').currentFrame),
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

// Whether the picture `selector` (a path through shadow roots: "a >>> b")
// is shown and loads: false if it has not within 30 s.
const pictureShown = (page, selector) => page.waitForFunction((path) => {
  let node = document;
  for (const part of path.split(' >>> ')) node = (node.shadowRoot ?? node).querySelector(part);
  return node !== null && node.complete && node.naturalWidth > 0 && node.checkVisibility();
}, { timeout: 30000 }, selector).then(() => true, () => false);

// axe-core's violations on the page, best practices included: rule and
// elements.
async function axeViolations(page) {
  await page.addScriptTag({ path: path.join(path.resolve(nodeModules), 'axe-core/axe.min.js') });
  return page.evaluate(async () => {
    const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'];
    const { violations } = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
}

const frameOf = (page) => page.evaluate(() => document.querySelector('ostrel-kalto').currentFrame);

if (group === 'pixels') {
  const plainFrames = [0, 1, 300, 3000];
  const keys = 'enter@3-5,up+right@10-60,left@70,down@75-90';
  const keyFrame = 120;

  for (const build of ['simd', 'plain']) {
    test(`${build}: frames ${plainFrames.join(', ')} and a key script equal kalto-render's`, async () => {
      const [reference, keyed] = await Promise.all([referenceFrames(plainFrames),
        referenceFrames([keyFrame], keys)]);
      const simd = build === 'plain' ? '&simd=0' : '';
      // The script typed into the address as a person would: '+' as it
      // is, and once as %2B.
      const cases = [...plainFrames.map((n) => [n, '', reference.get(n)]),
        [keyFrame, `&keys=${keys}`, keyed.get(keyFrame)],
        [keyFrame, `&keys=${keys.replaceAll('+', '%2B')}`, keyed.get(keyFrame)]];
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
  test('a drag on a touch screen pans toward the finger', async () => {
    const page = await livePage({ hasTouch: true });
    await advance(page, 4);
    await page.touchscreen.touchStart(400, 300);
    await page.touchscreen.touchMove(440, 300);
    await advance(page, 5);  // frames 5 to 9 panning right
    await page.touchscreen.touchEnd();
    await advance(page, 3);
    const reference = await referenceFrames([12], 'right@5-9');
    assertSamePicture(await canvasPixels(page), reference.get(12), 'after the drag');
    await page.close();
  });

  test('the pause button pauses and plays', async () => {
    const page = await livePage();
    await advance(page, 3);
    await page.click('#play');
    await advance(page, 10);
    assert.equal(await frameOf(page), 3, 'paused by the button');
    assert.equal(await page.$eval('#play', (b) => b.getAttribute('aria-label')), 'Play');
    // Space on the focused button is the button's, not a step.
    await page.keyboard.press(' ');
    await page.keyboard.press(' ');
    assert.equal(await frameOf(page), 3, 'Space on the button stepped');
    await page.click('#play');
    await advance(page, 1);
    await advance(page, 4);
    assert.equal(await frameOf(page), 7, 'playing again');
    await page.close();
  });

  // The element is kept as window.held, wherever it is moved.
  const heldFrame = (page) => page.evaluate(() => window.held.currentFrame);

  test('a keyboardTarget that is not an event target is refused; removed, the element stops', async () => {
    const page = await livePage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await advance(page, 5);
    const refused = await page.evaluate(() => {
      window.held = document.getElementById('scene');
      const results = [];
      for (const target of [{}, 5, 'window', { addEventListener() {} }]) {
        try {
          window.held.keyboardTarget = target;
          results.push('stored');
        } catch (error) {
          results.push(`${error.name}${window.held.keyboardTarget === window ? '' : ', but stored'}`);
        }
      }
      window.held.keyboardTarget = document;
      results.push(window.held.keyboardTarget === document ? 'document' : 'not set');
      window.held.remove();
      return results;
    });
    assert.deepEqual(refused, ['TypeError', 'TypeError', 'TypeError', 'TypeError', 'document']);
    await advance(page, 70);
    assert.equal(await heldFrame(page), 5, 'steps after removal');
    assert.deepEqual(errors, []);
    await page.close();
  });

  // Each case hides the element its own way, waits until that is seen,
  // and (where it can) shows it again.
  const hidings = {
    'display: none': {
      hide: () => { window.held.style.display = 'none'; },
      show: () => { window.held.style.display = ''; },
    },
    'a document without a window': {
      hide: () => { document.implementation.createHTMLDocument('').body.append(window.held); },
      show: () => { document.body.append(window.held); },
    },
    'an iframe that was removed': {
      hide: () => {
        const frame = document.createElement('iframe');
        document.body.append(frame);
        frame.contentDocument.body.append(window.held);
        frame.remove();
      },
    },
    'a page scrolled past it': {
      hide: () => {
        for (const box of [document.documentElement, document.body]) box.style.overflow = 'visible';
        const main = document.querySelector('main');
        main.style.height = '5000px';
        main.style.alignItems = 'flex-start';
        window.scrollTo(0, 4000);
      },
      show: () => { window.scrollTo(0, 0); },
    },
  };
  // Resolves once an observer made now has seen whether the element
  // intersects the viewport as `wanted`; the element's own observer, made
  // before, has seen it by then too.
  const observed = (page, wanted) => page.evaluate((intersecting) => new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error(`not seen as ${intersecting ? 'on' : 'off'} screen in 30 s`)), 30000);
    const observer = new IntersectionObserver((entries) => {
      if (entries[entries.length - 1].isIntersecting !== intersecting) return;
      observer.disconnect();
      resolve();
    });
    observer.observe(window.held);
  }), wanted);

  for (const [name, { hide, show }] of Object.entries(hidings)) {
    test(`no steps while it cannot be seen: ${name}; shown again, it counts afresh`, async () => {
      const page = await livePage();
      await advance(page, 5);
      await page.evaluate(() => { window.held = document.getElementById('scene'); });
      await page.evaluate(hide);
      if (name !== 'an iframe that was removed' && name !== 'a document without a window') {
        await observed(page, false);
      }
      await advance(page, 70);
      assert.equal(await heldFrame(page), 5, 'steps while it could not be seen');
      if (show) {
        await page.evaluate(show);
        await observed(page, true);
        await advance(page, 1);  // the count begins again, as after a pause
        await advance(page, 9);
        assert.equal(await heldFrame(page), 14, 'steps after it was shown again');
        const reference = await referenceFrames([14]);
        assertSamePicture(await canvasPixels(page), reference.get(14), `${name}, shown again`);
      }
      await page.close();
    });
  }

  test('the status line is not rewritten per frame, yet follows the frames', async () => {
    const page = await livePage();
    const writes = await page.evaluate((interval) => {
      let count = 0;
      new MutationObserver((records) => { count += records.length; })
        .observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
      for (let i = 0; i < 140; ++i) window.testClock.frameAt(window.testClock.now + interval);
      return new Promise((resolve) => { setTimeout(() => resolve(count), 0); });
    }, StepMilliseconds * (1 + 1e-9));
    assert.ok(writes <= 1, `${writes} rewrites over 140 frames`);
    // Polled on a timer: this page's animation frames are the test's.
    await page.waitForFunction(() => / frame 140 /.test(document.getElementById('status').textContent),
      { polling: 50 });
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
      ['frame=200001', 'expected a frame number from 0 to 200000'],
      ['frame=', 'frame='],
      ['frame=1&frame=2', 'frame: given more than once'],
      ['keys=jump@3', 'unknown key "jump"'],
      ['keys=up right@3,jmp@4', 'unknown key "jmp"'],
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
    const page = await newPage();
    for (const [query, expected] of cases) {
      await page.goto(`${origin}/index.html?${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== undefined);
      const shown = await page.evaluate(() => ({
        state: document.body.dataset.state,
        message: document.getElementById('message').hidden ? '' : document.getElementById('message').textContent,
        canvas: !document.querySelector('ostrel-kalto').hidden,
      }));
      assert.equal(shown.state, 'error', query);
      assert.ok(shown.message.includes(expected), `${query}: "${shown.message}"`);
      assert.equal(shown.canvas, false, `${query}: the canvas is shown`);
    }
    await page.close();
  });

  test('a browser that refuses the SIMD module gets the plain one', async () => {
    const page = await newPage();
    await page.evaluateOnNewDocument(() => {
      WebAssembly.validate = () => false;
    });
    await page.goto(`${origin}/index.html?frame=1&bare`);
    assert.deepEqual(await waitUntilShown(page), { state: 'ready', module: 'plain', frame: '1' });
    await page.close();
  });

  test('index.html opened from disk says to open ostrel.html instead, with the picture', async () => {
    const page = await openPage(pathToFileURL(path.join(webDir, 'index.html')).href);
    const shown = await page.evaluate(() => [document.body.dataset.state,
      document.getElementById('unloaded').textContent]);
    assert.equal(shown[0], 'error');
    assert.match(shown[1], /open ostrel\.html instead/);
    assert.ok(await pictureShown(page, '#unloaded img'), 'the recorded picture');
    await page.close();
  });

  test('the key script message underlines the bad token', async () => {
    const page = await openPage(`${origin}/index.html?keys=${encodeURIComponent('enter@4,jump@5')}`);
    const message = await page.evaluate(() => document.getElementById('message').textContent);
    assert.ok(message.endsWith('  enter@4,jump@5\n          ^^^^'), message);
    assert.equal(message.split('enter@4,jump@5').length, 2, `the script quoted once: ${message}`);
    await page.close();
  });

  test('bare: only the canvas, at 1:1, at the top-left corner', async () => {
    const page = await openPage(`${origin}/index.html?frame=2&bare`);
    await waitUntilShown(page);
    const layout = await page.evaluate(() => {
      const box = document.getElementById('scene').getBoundingClientRect();
      const scene = document.getElementById('scene');
      const shown = [...document.body.querySelectorAll('*')].filter((e) => e.checkVisibility()
        && (e === scene || !e.contains(scene)));
      return { box: [box.left, box.top, box.width, box.height], shown: shown.map((e) => e.id || e.tagName) };
    });
    assert.deepEqual(layout, { box: [0, 0, Width, Height], shown: ['scene'] });
    await page.close();
  });

  test('the picture at the largest whole-number scale, 4:3 on request, with the status line', async () => {
    const cases = [['', 800, 600, 2 * Width, 2 * Height], ['?aspect=4:3', 800, 600, 2 * Width, 2 * 240],
      ['', 1000, 700, 3 * Width, 3 * Height], ['', 300, 200, 300, 187.5]];
    for (const [query, width, height, ...expected] of cases) {
      const page = await newPage();
      await page.setViewport({ width, height });
      await page.goto(`${origin}/index.html${query}`);
      await page.waitForFunction(() => document.body.dataset.state !== undefined);
      const box = await page.evaluate(() => {
        const r = document.getElementById('scene').getBoundingClientRect();
        return [r.width, r.height];
      });
      assert.deepEqual(box, expected, `${query} in ${width} x ${height}`);
      await page.waitForFunction(() => /frame \d+ · WebAssembly SIMD/.test(document.getElementById('status').textContent));
      await page.close();
    }
  });

  test('without WebAssembly: the recorded picture and one sentence, as without JavaScript', async () => {
    const sentence = async (page, path) => page.evaluate((parts) => {
      let node = document;
      for (const part of parts.split(' >>> ')) node = (node.shadowRoot ?? node).querySelector(part);
      return node.checkVisibility() ? node.textContent : '';
    }, path);
    const texts = [];
    for (const url of [`${origin}/index.html`, pathToFileURL(path.join(webDir, 'ostrel.html')).href]) {
      const page = await newPage();
      await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
      await page.goto(url);
      await page.waitForFunction(() => document.body.dataset.state !== undefined);
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'fallback', url);
      assert.ok(await pictureShown(page, 'ostrel-kalto >>> .fallback img'), `${url}: the picture`);
      assert.ok(await page.$eval('#scene a', (a) => a.checkVisibility()), `${url}: the recording's link`);
      texts.push(await sentence(page, 'ostrel-kalto >>> .fallback p'));
      await page.close();
    }
    const page = await newPage();
    await page.setJavaScriptEnabled(false);
    await page.goto(`${origin}/index.html`);
    const noscript = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('body *')].filter((e) => e.checkVisibility());
      return { tags: shown.map((e) => e.tagName), text: shown.find((e) => e.matches('.fallback p'))?.textContent,
        link: shown.some((e) => e.matches('a[href="kalto.webp"]')) };
    });
    assert.ok(noscript.tags.includes('IMG'), `without JavaScript: ${noscript.tags}`);
    assert.ok(noscript.link, "without JavaScript: the recording's link");
    assert.ok(await page.$eval('noscript img', (i) => i.complete && i.naturalWidth > 0));
    texts.push(noscript.text);
    await page.close();
    assert.match(texts[0], /^This browser cannot run the moving picture .*\.$/);
    assert.deepEqual(texts, [texts[0], texts[0], texts[0]]);
  });

  test('with reduced motion the page starts paused, with a play button', async () => {
    const page = await newPage();
    await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
    await page.evaluateOnNewDocument(installFakeClock);
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    await page.evaluate(() => window.testClock.run(1000, 1000 / 60));
    assert.equal(await frameOf(page), 0, 'steps made');
    const button = await page.$eval('#play', (b) => [b.checkVisibility(), b.getAttribute('aria-label')]);
    assert.deepEqual(button, [true, 'Play']);
    await page.click('#play');
    await page.evaluate(() => window.testClock.run(1000, 1000 / 60));
    assert.ok(await frameOf(page) > 60, 'playing after the button');
    await page.close();
  });

  test('? opens the help, a modal dialog that keeps the focus and lists the keys; Escape closes it', async () => {
    const page = await openPage(`${origin}/index.html`);
    const help = () => page.$eval('#help', (h) => ({ shown: h.checkVisibility(), modal: h.matches(':modal'),
      focusInside: h.contains(document.activeElement),
      expanded: document.getElementById('help-button').getAttribute('aria-expanded') }));
    assert.deepEqual(await help(), { shown: false, modal: false, focusInside: false, expanded: 'false' });
    await page.keyboard.type('?');
    assert.deepEqual(await help(), { shown: true, modal: true, focusInside: true, expanded: 'true' });
    const text = await page.$eval('#help', (h) => h.textContent);
    for (const key of ['Enter', 'Arrows', 'P', 'Space', 'F', 'S', 'H', 'Tap', 'Drag']) {
      assert.ok(text.includes(key), `${key} in the help`);
    }
    for (const key of ['Tab', 'Tab', 'Tab']) {
      await page.keyboard.press(key);
      const focused = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
      assert.ok((await help()).focusInside, `Tab left the help for ${focused}`);
    }
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    assert.ok((await help()).focusInside, 'Shift+Tab left the help');
    await page.keyboard.press('Escape');
    // The dialog's close event, which the page answers, comes in a task of
    // its own after the key: the state is read once it has been handled.
    await page.waitForFunction(() => document.getElementById('help-button').getAttribute('aria-expanded') === 'false',
      { timeout: 60000 });
    assert.deepEqual(await help(), { shown: false, modal: false, focusInside: false, expanded: 'false' });
    await page.click('#help-button');
    assert.equal((await help()).modal, true);
    await page.click('#help-close');
    assert.equal((await help()).shown, false);
    await page.close();
  });

  test('the page has a main landmark, a heading and a description; running, it fetches no picture', async () => {
    const page = await browser.newPage();
    const pictures = [];
    page.on('request', (request) => {
      if (/\.(png|webp)$/.test(new URL(request.url()).pathname)) pictures.push(request.url());
    });
    await page.goto(`${origin}/index.html`);
    await page.waitForFunction(() => document.body.dataset.state === 'running');
    const outline = await page.evaluate(() => ({
      main: document.querySelectorAll('main').length,
      inMain: document.querySelector('main').contains(document.getElementById('scene')),
      headings: [...document.querySelectorAll('h1')].map((h) => h.textContent),
      description: document.querySelector('meta[name="description"]')?.content.length > 50,
    }));
    assert.deepEqual(outline, { main: 1, inMain: true, headings: ['Kalto, the animated picture, live'],
      description: true });
    // The fallback's link to the recording is there but not shown.
    assert.equal(await page.$eval('#scene a', (a) => [a.getAttribute('href'), a.checkVisibility()].join()),
      'kalto.webp,false');
    assert.deepEqual(pictures, []);
    await page.close();
  });

  // Lighthouse as a site's maintainer runs it (its own mobile emulation),
  // through this browser. Its performance score rests on the time tasks
  // take, so it is in the page benchmark, not here.
  test('Lighthouse: accessibility, best practices and SEO all 100; no picture requested', async () => {
    const { default: lighthouse } = await import(
      pathToFileURL(path.join(path.resolve(nodeModules), 'lighthouse/core/index.js')).href);
    const page = await browser.newPage();
    const requested = [];
    page.on('request', (request) => requested.push(new URL(request.url()).pathname));
    const { lhr } = await lighthouse(`${origin}/index.html`, { output: 'json', logLevel: 'error',
      onlyCategories: ['accessibility', 'best-practices', 'seo'] }, undefined, page);
    const failing = Object.values(lhr.categories).flatMap((category) => category.auditRefs
      .filter((ref) => ref.weight > 0 && lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
      .map((ref) => `${category.id}: ${ref.id}`));
    assert.deepEqual(failing, []);
    assert.deepEqual(Object.values(lhr.categories).map((category) => category.score), [1, 1, 1]);
    assert.ok(requested.includes('/ostrel-kalto.js'), `requests seen: ${requested}`);
    assert.deepEqual(requested.filter((name) => /\.(png|webp)$/.test(name)), []);
    await page.close();
  });

  test('axe-core finds nothing on the page: running, still, an error, the help open', async () => {
    for (const [query, help] of [['', false], ['?frame=5', false], ['?frame=abc', false], ['', true]]) {
      const page = await openPage(`${origin}/index.html${query}`);
      if (help) await page.click('#help-button');
      assert.deepEqual(await axeViolations(page), [], `${query}${help ? ', the help open' : ''}`);
      await page.close();
    }
  });

  test('the canvas is an image with a label that says what it shows', async () => {
    const page = await openPage(`${origin}/index.html?frame=5`);
    await waitUntilShown(page);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('scene').shadowRoot.querySelector('canvas');
      return [c.getAttribute('role'), c.getAttribute('aria-label')];
    });
    assert.deepEqual(canvas, ['img', 'Kalto, an animated picture: green noise flowing into a moving texture, frame 5']);
    await page.close();
  });

  // Once frames x entries: 42,130 entries to frame 84,270 took 23 s (the
  // reader's own bound is tested under node, web.query). From disk, as no
  // web server takes an address this long.
  test('a far frame with a long key script', async () => {
    const names = ['enter', 'up', 'left', 'down+right'];
    const entries = Array.from({ length: 42130 }, (_, i) => `${names[i % 4]}@${2 * i + 1}`);
    const frame = 84270;
    const file = pathToFileURL(path.join(webDir, 'ostrel.html')).href;
    const page = await openPage(`${file}?frame=${frame}&keys=${entries.join(',')}&bare`);
    assert.deepEqual(await waitUntilShown(page), { state: 'ready', module: 'simd', frame: String(frame) });
    await page.close();
  });
}

if (group === 'worker') {
  const keys = 'enter@3-5,up+right@10-60,left@70,down@75-90';
  const page = (name, head, body) => {
    generatedPages.set(name, `<!DOCTYPE html><meta charset="utf-8"><title>${name}</title>${head}`
      + `<script type="module" src="ostrel-kalto.js"></script>${body}\n`);
    return `${origin}/${name}`;
  };
  const stills = '<ostrel-kalto id="first" frame="0" thread="worker"></ostrel-kalto>'
    + '<ostrel-kalto id="far" frame="300" thread="worker"></ostrel-kalto>'
    + `<ostrel-kalto id="keyed" frame="120" keys="${keys}" thread="worker"></ostrel-kalto>`
    + '<ostrel-kalto id="plain" frame="300" simd="off" thread="worker"></ostrel-kalto>';
  const allStill = (tab) => tab.waitForFunction(
    () => [...document.querySelectorAll('ostrel-kalto')].every((e) => e.state === 'still'));

  test('in a worker: still frames, a key script and the plain build equal kalto-render\'s', async () => {
    const [reference, keyed] = await Promise.all([referenceFrames([0, 300]), referenceFrames([120], keys)]);
    const tab = await newPage();
    await tab.goto(page('stills.html', '', stills));
    await allStill(tab);
    for (const [id, build, expected] of [['first', 'simd', reference.get(0)], ['far', 'simd', reference.get(300)],
      ['keyed', 'simd', keyed.get(120)], ['plain', 'plain', reference.get(300)]]) {
      const shown = await tab.$eval(`#${id}`, (e) => {
        let refused = '';
        try {
          e.frameRGBA();
        } catch (error) {
          refused = error.name;
        }
        return { inWorker: e.inWorker, build: e.build, frame: e.currentFrame, refused };
      });
      assert.deepEqual(shown, { inWorker: true, build, frame: Number(id === 'keyed' ? 120 : id === 'first' ? 0 : 300),
        refused: 'InvalidStateError' }, id);
      assertSamePicture(await canvasPixels(tab, `#${id}`), expected, `#${id}, the canvas`);
      assertSamePicture(await asyncPixels(tab, `#${id}`), expected, `#${id}, frameRGBAAsync`);
    }
    // Back on the main thread: the run starts again, on a canvas of its
    // own, with the same frame.
    await tab.$eval('#far', (e) => { e.thread = 'main'; });
    await allStill(tab);
    assert.equal(await tab.$eval('#far', (e) => e.inWorker), false);
    assertSamePicture(await canvasPixels(tab, '#far'), reference.get(300), 'back on the main thread');
    assertSamePicture(await asyncPixels(tab, '#far'), reference.get(300), 'back on the main thread, async');
    await tab.close();
  });

  // The frames the worker drew before it heard of a pause come in; then
  // none: the frame they settle on.
  const settled = async (tab) => {
    for (;;) {
      const before = await frameOf(tab);
      await new Promise((resolve) => { setTimeout(resolve, 200); });
      if ((await frameOf(tab)) === before) return before;
    }
  };

  test('in a worker, live: its own clock, frame events in order; paused, Space steps with the keys held', async () => {
    const tab = await newPage();
    await tab.setViewport({ width: 800, height: 600, hasTouch: true });
    await tab.goto(page('live.html', '', '<ostrel-kalto id="live" thread="worker"></ostrel-kalto>'));
    await tab.waitForFunction(() => document.getElementById('live').state === 'running');
    const seen = await tab.evaluate(() => new Promise((resolve) => {
      const element = document.getElementById('live');
      const frames = [];
      element.addEventListener('frame', (event) => {
        frames.push([event.detail.frame, element.currentFrame]);
        if (frames.length === 20) resolve({ frames, inWorker: element.inWorker });
      });
    }));
    assert.equal(seen.inWorker, true);
    assert.ok(seen.frames.every(([frame, current], i) => frame === current
      && (i === 0 || frame > seen.frames[i - 1][0])), JSON.stringify(seen.frames));

    await tab.focus('#live');
    await tab.keyboard.press('p');
    assert.equal(await tab.$eval('#live', (e) => e.state), 'paused');
    const paused = await settled(tab);
    await tab.keyboard.down('ArrowLeft');
    const announced = tab.evaluate(() => new Promise((resolve) => {
      document.getElementById('live').addEventListener('frame', (event) => resolve(event.detail.frame),
        { once: true });
    }));
    await tab.keyboard.press(' ');
    assert.equal(await announced, paused + 1, 'the frame event of the single step');
    await tab.keyboard.up('ArrowLeft');
    assert.equal(await settled(tab), paused + 1, 'steps while paused');
    // A tap re-seeds at the next step.
    await tab.touchscreen.tap(160, 100);
    assert.equal(await tab.$eval('#live', (e) => e.step()), paused + 2);
    assert.equal(await settled(tab), paused + 2, 'the step after the tap');
    const reference = await referenceFrames([paused + 1, paused + 2], `left@${paused + 1},enter@${paused + 2}`);
    assertSamePicture(await canvasPixels(tab, '#live'), reference.get(paused + 2), 'the tap, the canvas');
    assertSamePicture(await asyncPixels(tab, '#live'), reference.get(paused + 2), 'the tap, async');

    // Removed, it stops; put back, it goes on where it was.
    await tab.$eval('#live', (e) => { window.held = e; e.remove(); e.paused = false; });
    await new Promise((resolve) => { setTimeout(resolve, 300); });
    assert.equal(await tab.evaluate(() => window.held.currentFrame), paused + 2, 'steps after removal');
    await tab.evaluate(() => document.body.append(window.held));
    await tab.waitForFunction((at) => window.held.currentFrame > at + 5, {}, paused + 2);
    await tab.close();
  });

  test('in a worker, with no frame listener: currentFrame follows, and once paused is the frame shown', async () => {
    const tab = await newPage();
    await tab.goto(page('unheard.html', '', '<ostrel-kalto id="unheard" thread="worker"></ostrel-kalto>'));
    await tab.waitForFunction(() => document.getElementById('unheard').currentFrame > 0);
    const seen = await tab.evaluate(() => new Promise((resolve) => {
      const frames = new Set();
      const timer = setInterval(() => frames.add(document.getElementById('unheard').currentFrame), 20);
      setTimeout(() => {
        clearInterval(timer);
        resolve(frames.size);
      }, 1000);
    }));
    assert.ok(seen >= 3, `${seen} frame numbers seen in a second`);
    await tab.$eval('#unheard', (e) => e.pause());
    const paused = await settled(tab);
    const reference = await referenceFrames([paused]);
    assertSamePicture(await asyncPixels(tab, '#unheard'), reference.get(paused), `paused at ${paused}`);
    // A thread it cannot take is an error that names it.
    await tab.$eval('#unheard', (e) => e.setAttribute('thread', 'gpu'));
    await tab.waitForFunction(() => document.getElementById('unheard').state === 'error');
    assert.match(await tab.$eval('#unheard', (e) => e.error), /^thread: expected main or worker/);
    await tab.close();
  });

  // One worker serves all of a page's elements; it ends with the last.
  test('one worker for the elements of a page, ended once they are removed and forgotten', async () => {
    const tab = await newPage();
    await tab.goto(page('forgotten.html', '', '<ostrel-kalto thread="worker"></ostrel-kalto>'.repeat(3)));
    const running = () => tab.waitForFunction(
      () => [...document.querySelectorAll('ostrel-kalto')].every((e) => e.state === 'running'));
    await running();
    assert.equal(tab.workers().length, 1);
    const session = await tab.createCDPSession();
    const collected = async (left) => {
      for (let tries = 0; tab.workers().length > left && tries < 100; ++tries) {
        await session.send('HeapProfiler.collectGarbage');
        await new Promise((resolve) => { setTimeout(resolve, 100); });
      }
      return tab.workers().length;
    };
    // Two removed: the third still runs in the same worker.
    await tab.evaluate(() => { for (const element of [...document.querySelectorAll('ostrel-kalto')].slice(1)) element.remove(); });
    await new Promise((resolve) => { setTimeout(resolve, 500); });
    assert.equal(await collected(1), 1);
    const frame = await frameOf(tab);
    await tab.waitForFunction((at) => document.querySelector('ostrel-kalto').currentFrame > at + 5, {}, frame);
    await tab.evaluate(() => document.querySelector('ostrel-kalto').remove());
    assert.equal(await collected(0), 0, 'workers left');
    // A new element starts a new one.
    await tab.evaluate(() => document.body.append(Object.assign(document.createElement('ostrel-kalto'),
      { thread: 'worker' })));
    await running();
    assert.equal(tab.workers().length, 1);
    await tab.close();
  });

  // Each case takes away what the worker needs; the element runs on the
  // main thread instead, as with thread=main.
  const withoutWorker = {
    'no OffscreenCanvas': ['', () => { delete globalThis.OffscreenCanvas; }],
    'a policy that refuses workers from a Blob': [
      '<meta http-equiv="Content-Security-Policy" content="worker-src \'self\'">', () => {}],
  };
  for (const [name, [head, takeAway]] of Object.entries(withoutWorker)) {
    test(`thread=worker with ${name}: on the main thread, the same frames`, async () => {
      const [reference, keyed] = await Promise.all([referenceFrames([0, 300]), referenceFrames([120], keys)]);
      const tab = await newPage();
      await tab.evaluateOnNewDocument(takeAway);
      await tab.goto(page(`${name.replaceAll(' ', '-')}.html`, head, stills));
      await allStill(tab);
      for (const [id, expected] of [['first', reference.get(0)], ['far', reference.get(300)],
        ['keyed', keyed.get(120)], ['plain', reference.get(300)]]) {
        assert.equal(await tab.$eval(`#${id}`, (e) => e.inWorker), false, id);
        assertSamePicture(await canvasPixels(tab, `#${id}`), expected, `#${id}`);
      }
      await tab.close();
    });
  }
}

if (group === 'package') {
  const version = path.basename(packageFile).match(/^ostrel-kalto-(.*)\.tgz$/)[1];
  const keys = 'enter@3-5,up+right@10-60,left@70,down@75-90';
  // The same four elements on every page: frame 0, frame 300, a key
  // script with '+' typed as it is, and the key script in a worker (which
  // must start however the module was bundled); the page's own styles,
  // hostile to what the element holds, stay out of its shadow root.
  const body = '<style>canvas, div, p { display: none !important; }</style>'
    + '<ostrel-kalto id="first" frame="0"></ostrel-kalto>'
    + '<ostrel-kalto id="far" frame="300"></ostrel-kalto>'
    + `<ostrel-kalto id="keyed" frame="120" keys="${keys}"></ostrel-kalto>`
    + `<ostrel-kalto id="worker" frame="120" keys="${keys}" thread="worker"></ostrel-kalto>`;
  const ways = {
    'import map': '<script type="importmap">{ "imports": { "ostrel-kalto": '
      + '"./node_modules/ostrel-kalto/ostrel-kalto.js" } }</script>'
      + '<script type="module">import \'ostrel-kalto\';</script>',
    'CDN-style path': `<script type="module" src="/cdn/ostrel-kalto@${version}/ostrel-kalto.js"></script>`,
    esbuild: '<script src="dist/esbuild.js"></script>',
    Rollup: '<script type="module" src="dist/rollup.js"></script>',
    webpack: '<script src="dist/webpack.js"></script>',
  };
  const ManyElements = 20;
  const ManyFrame = 1200;
  let project;
  let projectServer;
  let projectOrigin;
  let reference;

  before(async () => {
    const { mkdtemp, writeFile } = await import('node:fs/promises');
    const { tmpdir } = await import('node:os');
    const { execFileSync } = await import('node:child_process');
    project = await mkdtemp(path.join(tmpdir(), 'ostrel-kalto-project-'));
    await writeFile(path.join(project, 'package.json'), '{ "name": "try-ostrel-kalto", "private": true }\n');
    // npm as a user runs it; the package has no dependencies, so nothing
    // is fetched.
    execFileSync(process.env.NPM ?? 'npm', ['install', '--offline', '--no-audit', '--no-fund', '--loglevel=error',
      path.resolve(packageFile)], { cwd: project, stdio: 'inherit' });
    await writeFile(path.join(project, 'main.js'), "import 'ostrel-kalto';\n");
    const load = createRequire(path.join(path.resolve(nodeModules), 'x'));
    const entry = path.join(project, 'main.js');
    const dist = path.join(project, 'dist');
    // Each bundler with its defaults: an entry and an output, nothing else
    // (Rollup needs its plugin to find anything in node_modules at all).
    await load('esbuild').build({ entryPoints: [entry], bundle: true, outfile: path.join(dist, 'esbuild.js'),
      absWorkingDir: project, logLevel: 'error' });
    const { rollup } = load('rollup');
    const { nodeResolve } = load('@rollup/plugin-node-resolve');
    const bundle = await rollup({ input: entry, plugins: [nodeResolve()] });
    await bundle.write({ file: path.join(dist, 'rollup.js') });
    await new Promise((resolve, reject) => {
      load('webpack')({ context: project, entry, output: { path: dist, filename: 'webpack.js' } },
        (error, stats) => (error || stats.hasErrors() ? reject(error ?? new Error(stats.toString())) : resolve()));
    });
    // Many elements on one page, for the far frames they compute at once.
    await writeFile(path.join(project, 'many.html'), `<!DOCTYPE html><meta charset="utf-8"><title>many</title>${
      ways['import map']}${'<ostrel-kalto frame="0"></ostrel-kalto>'.repeat(ManyElements)}\n`);
    for (const [way, script] of Object.entries(ways)) {
      await writeFile(path.join(project, `${way.replaceAll(' ', '-')}.html`),
        `<!DOCTYPE html><meta charset="utf-8"><title>${way}</title>${script}${body}\n`);
    }
    projectServer = http.createServer(async (request, response) => {
      let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
      name = name.replace(`/cdn/ostrel-kalto@${version}/`, '/node_modules/ostrel-kalto/');
      const file = path.join(project, path.normalize(name));
      try {
        if (!(await stat(file)).isFile()) throw new Error('not a file');
      } catch {
        response.writeHead(404).end();
        return;
      }
      const type = { '.html': 'text/html', '.js': 'text/javascript' }[path.extname(file)];
      response.writeHead(200, { 'Content-Type': type ?? 'application/octet-stream' });
      createReadStream(file).pipe(response);
    });
    await new Promise((resolve) => projectServer.listen(0, '127.0.0.1', resolve));
    projectOrigin = `http://127.0.0.1:${projectServer.address().port}`;
    reference = { ...Object.fromEntries(await referenceFrames([0, 1, 120, 300, ManyFrame])) };
    reference.keyed = (await referenceFrames([120], keys)).get(120);
  });

  after(async () => {
    projectServer?.close();
    if (project) await (await import('node:fs/promises')).rm(project, { recursive: true, force: true });
  });

  const allStill = (page) => page.waitForFunction(
    () => [...document.querySelectorAll('ostrel-kalto')].every((e) => e.state === 'still'));

  for (const way of Object.keys(ways)) {
    test(`${way}: frames 0, 300 and a keyed one equal kalto-render's`, async () => {
      const page = await newPage();
      await page.goto(`${projectOrigin}/${way.replaceAll(' ', '-')}.html`);
      await allStill(page);
      assert.equal(await page.$eval('#worker', (e) => e.inWorker), true, `${way}: no worker`);
      for (const [id, expected] of [['first', reference[0]], ['far', reference[300]], ['keyed', reference.keyed],
        ['worker', reference.keyed]]) {
        assertSamePicture(await canvasPixels(page, `#${id}`), expected, `${way}, #${id}`);
        assert.ok(await page.$eval(`#${id}`, (e) => e.shadowRoot.querySelector('canvas').checkVisibility()),
          `${way}, #${id}: the page's styles reached the canvas`);
      }
      await page.close();
    });
  }

  // Each element computing in tasks of its own, started from the same
  // task, once held the page for ManyElements slices at a time.
  test(`${ManyElements} elements computing far frames at once leave no long task`, async () => {
    const page = await browser.newPage();
    await page.goto(`${projectOrigin}/many.html`);
    await allStill(page);
    const { longTasks, frames } = await page.evaluate((far) => new Promise((resolve) => {
      const longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) longTasks.push(Math.round(entry.duration));
      }).observe({ type: 'longtask' });
      const elements = [...document.querySelectorAll('ostrel-kalto')];
      let left = elements.length;
      for (const element of elements) {
        element.addEventListener('statechange', () => {
          if (element.state !== 'still' || --left > 0) return;
          // The observer's last entries come in a task of their own.
          setTimeout(() => resolve({ longTasks, frames: elements.map((e) => e.currentFrame) }), 100);
        });
      }
      // In a task of the page's own, as a framework's update would.
      setTimeout(() => { for (const element of elements) element.setAttribute('frame', String(far)); }, 0);
    }), ManyFrame);
    assert.deepEqual(frames, Array(ManyElements).fill(ManyFrame));
    // The browser reports tasks from 50 ms; the margin is for a loaded
    // machine, which can stretch one slice.
    assert.ok(longTasks.every((ms) => ms < 100), `long tasks of ${longTasks.join(', ')} ms`);
    assertSamePicture(await canvasPixels(page), reference[ManyFrame], `frame ${ManyFrame} of many`);
    await page.close();
  });

  test('package.json names the project\'s addresses and the node it needs', async () => {
    const { readFile } = await import('node:fs/promises');
    const manifest = JSON.parse(await readFile(path.join(project, 'node_modules/ostrel-kalto/package.json'), 'utf-8'));
    const addresses = [manifest.homepage, manifest.repository?.url, manifest.bugs?.url];
    assert.ok(addresses.every((url) => /^(git\+)?https:\/\/[^/\s]+\/\S*$/.test(url)), addresses.join(', '));
    assert.match(manifest.repository.url, /\.git$/);
    assert.match(manifest.engines?.node ?? '', /^>=\d+$/);
  });

  test('the Custom Elements Manifest names every attribute, property, method, event and part', async () => {
    const { readFile } = await import('node:fs/promises');
    const installed = path.join(project, 'node_modules/ostrel-kalto');
    const manifestFile = JSON.parse(await readFile(path.join(installed, 'package.json'), 'utf-8')).customElements;
    const manifest = JSON.parse(await readFile(path.join(installed, manifestFile), 'utf-8'));
    // Valid against the schema of the version it names.
    const load = createRequire(path.join(path.resolve(nodeModules), 'x'));
    const schema = load('custom-elements-manifest/schema.json');
    assert.equal(manifest.schemaVersion, load('custom-elements-manifest/package.json').version);
    const Ajv = load('ajv');
    const validate = new Ajv({ allErrors: true, strict: false }).compile(schema);
    assert.ok(validate(manifest), JSON.stringify(validate.errors));
    const declarations = manifest.modules.flatMap((m) => (m.declarations ?? []).map((d) => ({ ...d, path: m.path })));
    const element = declarations.find((d) => d.tagName === 'ostrel-kalto');
    assert.deepEqual([element?.name, element?.path, element?.customElement], ['OstrelKaltoElement', 'ostrel-kalto.js', true]);
    // What the class has, read from the module itself (it loads in node).
    const { OstrelKaltoElement } = await import(pathToFileURL(path.join(installed, 'ostrel-kalto.js')).href);
    const callbacks = ['constructor', 'connectedCallback', 'disconnectedCallback', 'attributeChangedCallback'];
    const members = Object.getOwnPropertyNames(OstrelKaltoElement.prototype).filter((n) => !callbacks.includes(n));
    const listed = new Set(element.members.filter((m) => m.privacy !== 'private').map((m) => m.name));
    assert.deepEqual(members.filter((n) => !listed.has(n)), [], 'members missing from the manifest');
    assert.deepEqual(element.attributes.map((a) => a.name).sort(), [...OstrelKaltoElement.observedAttributes].sort());
    assert.ok(element.attributes.every((a) => a.description), 'an attribute without a description');
    assert.deepEqual(element.events.map((e) => e.name).sort(), ['frame', 'statechange']);
    // The parts, as the element's shadow root has them.
    const page = await browser.newPage();
    await page.goto(`${projectOrigin}/import-map.html`);
    await allStill(page);
    const parts = await page.$eval('#first', (e) => [...e.shadowRoot.querySelectorAll('[part]')].map((p) => p.part.value));
    assert.deepEqual(element.cssParts.map((p) => p.name).sort(), parts.sort());
    await page.close();
  });

  // A server render imports the element's module where there is no DOM.
  test('imported in node, as a server render does, the package defines nothing and throws nothing', async () => {
    const { execFileSync } = await import('node:child_process');
    const script = `const before = new Set(Object.getOwnPropertyNames(globalThis));
const element = await import('ostrel-kalto');
const added = Object.getOwnPropertyNames(globalThis).filter((name) => !before.has(name));
console.log(JSON.stringify({ added, exports: Object.keys(element).sort(), last: element.LastFrame }));`;
    const printed = execFileSync(process.execPath, ['--input-type=module', '-e', script],
      { cwd: project, encoding: 'utf-8' });
    assert.deepEqual(JSON.parse(printed), { added: [], exports: ['CannotRun', 'LastFrame', 'OstrelKaltoElement'],
      last: 200000 });
  });

  test('each attribute is a property that reads and writes it; a bad value is refused, not stored', async () => {
    const page = await browser.newPage();
    await page.goto(`${projectOrigin}/import-map.html`);
    await allStill(page);
    const results = await page.evaluate(() => {
      const element = document.createElement('ostrel-kalto');
      const attributes = () => Object.fromEntries(element.getAttributeNames().map((n) => [n, element.getAttribute(n)]));
      const properties = () => ({ frame: element.frame, keys: element.keys, paused: element.paused,
        aspect: element.aspect, simd: element.simd, thread: element.thread, poster: element.poster });
      const seen = [properties()];
      element.frame = 300;
      element.keys = 'up+right@3';
      element.paused = true;
      element.aspect = '4:3';
      element.simd = 'off';
      element.thread = 'worker';
      element.poster = 'still.png';
      seen.push(attributes(), properties());
      const refused = [];
      for (const [name, value] of [['frame', -1], ['frame', 2.5], ['frame', 200001], ['frame', '3e2'],
        ['frame', true], ['aspect', '5:4'], ['simd', 'on'], ['thread', 'gpu'], ['keys', {}], ['poster', 7]]) {
        try {
          element[name] = value;
          refused.push(`${name}=${value} stored`);
        } catch (error) {
          refused.push(error.name);
        }
      }
      seen.push(refused, attributes());
      element.frame = '12';
      for (const name of ['keys', 'aspect', 'simd', 'thread', 'poster']) element[name] = null;
      element.frame = undefined;
      element.paused = false;
      seen.push(attributes(), properties());
      element.setAttribute('frame', 'abc');
      seen.push(element.frame);
      return seen;
    });
    const defaults = { frame: null, keys: null, paused: false, aspect: '16:10', simd: 'auto', thread: 'main',
      poster: null };
    const set = { frame: '300', keys: 'up+right@3', paused: '', aspect: '4:3', simd: 'off', thread: 'worker',
      poster: 'still.png' };
    assert.deepEqual(results, [defaults, set,
      { frame: 300, keys: 'up+right@3', paused: true, aspect: '4:3', simd: 'off', thread: 'worker',
        poster: 'still.png' },
      Array(10).fill('TypeError'), set, {}, defaults, null]);
    await page.close();
  });

  // A framework that sets properties before the element's module has run.
  test('properties set before the element is defined take effect once it is', async () => {
    const { writeFile } = await import('node:fs/promises');
    await writeFile(path.join(project, 'early.html'), `<!DOCTYPE html><meta charset="utf-8"><title>early</title>
<ostrel-kalto id="early"></ostrel-kalto>
<script>const early = document.getElementById('early'); early.frame = 120; early.keys = '${keys}';</script>
${ways['import map']}\n`);
    const page = await browser.newPage();
    await page.goto(`${projectOrigin}/early.html`);
    await allStill(page);
    assert.deepEqual(await page.$eval('#early', (e) => [e.getAttribute('frame'), e.getAttribute('keys')]),
      ['120', keys]);
    assertSamePicture(await canvasPixels(page, '#early'), reference.keyed, 'properties set early');
    await page.close();
  });

  // What the elements bring to a page that is itself in order: live,
  // still, paused and in error.
  test('axe-core finds nothing on a page holding the elements', async () => {
    const { writeFile } = await import('node:fs/promises');
    await writeFile(path.join(project, 'accessible.html'), `<!DOCTYPE html><html lang="en"><meta charset="utf-8">
<title>Elements</title>${ways['import map']}<main><h1>Elements</h1><ostrel-kalto></ostrel-kalto>
<ostrel-kalto frame="30"></ostrel-kalto><ostrel-kalto paused></ostrel-kalto><ostrel-kalto keys="jump@3"></ostrel-kalto>
</main></html>\n`);
    const page = await browser.newPage();
    await page.goto(`${projectOrigin}/accessible.html`);
    await page.waitForFunction(() => [...document.querySelectorAll('ostrel-kalto')].map((e) => e.state).join()
      === 'running,still,paused,error');
    assert.deepEqual(await axeViolations(page), []);
    await page.close();
  });

  test('the TypeScript declarations type the element, its API and its events', async () => {
    const { writeFile } = await import('node:fs/promises');
    const file = path.join(project, 'use.ts');
    await writeFile(file, `import { OstrelKaltoElement, LastFrame, CannotRun } from 'ostrel-kalto';
const element: OstrelKaltoElement = document.createElement('ostrel-kalto');
const found: OstrelKaltoElement | null = document.querySelector('ostrel-kalto');
element.setAttribute('keys', 'up+right@30');
element.keyboardTarget = window;
element.paused = !element.paused;
element.frame = 300;
element.frame = null;
element.keys = 'enter@3';
element.aspect = '4:3';
element.simd = 'off';
element.thread = 'worker';
element.poster = 'still.png';
element.keyboardTarget = null;
const properties: [number | null, string | null, '16:10' | '4:3', 'auto' | 'off', 'main' | 'worker', string | null,
  EventTarget] = [element.frame, element.keys, element.aspect, element.simd, element.thread, element.poster,
  element.keyboardTarget];
// @ts-expect-error a thread the element does not take
element.thread = 'gpu';
const inWorker: boolean = element.inWorker;
const later: Promise<Uint8ClampedArray> = element.frameRGBAAsync();
// @ts-expect-error an aspect the element does not take
element.aspect = '5:4';
// @ts-expect-error the frame is a number
const wrongFrame: string = element.frame;
element.addEventListener('frame', (event) => { const shown: number = event.detail.frame; void shown; });
const next: number = element.step();
const pixels: Uint8ClampedArray = element.frameRGBA();
const state: 'loading' | 'computing' | 'still' | 'running' | 'paused' | 'error' | 'unsupported' = element.state;
const build: 'simd' | 'plain' | null = element.build;
const ready: Promise<void> = element.ready;
const facts: [number, number, string, string] = [element.currentFrame, LastFrame, CannotRun, element.error];
element.pause();
element.play();
// @ts-expect-error the element has no such method: the declarations are not "any"
element.rewind();
void [found, next, pixels, state, build, ready, facts, properties, wrongFrame, inWorker, later];
`);
    const ts = createRequire(path.join(path.resolve(nodeModules), 'x'))('typescript');
    const program = ts.createProgram([file], { noEmit: true, strict: true, target: ts.ScriptTarget.ES2022,
      module: ts.ModuleKind.ESNext, moduleResolution: ts.ModuleResolutionKind.Bundler,
      lib: ['lib.es2022.d.ts', 'lib.dom.d.ts'], types: [] });
    const problems = ts.getPreEmitDiagnostics(program)
      .map((d) => ts.flattenDiagnosticMessageText(d.messageText, '\n'));
    assert.deepEqual(problems, []);
  });

  // The frameworks' types come from the tests' own node_modules, linked
  // into the project as an app that installed them would have them.
  test('typed in React (tsc --strict), Vue (vue-tsc) and Svelte (svelte-check)', async () => {
    const { cp, mkdir, symlink } = await import('node:fs/promises');
    const { execFile } = await import('node:child_process');
    const { promisify } = await import('node:util');
    const frameworks = path.join(path.dirname(new URL(import.meta.url).pathname), 'frameworks');
    const checked = path.join(project, 'frameworks');
    await cp(frameworks, checked, { recursive: true });
    await mkdir(path.join(project, 'node_modules/@types'), { recursive: true });
    for (const name of ['@types/react', 'vue', 'svelte'].filter((n) => !existsSync(path.join(project, 'node_modules', n)))) {
      await symlink(path.join(path.resolve(nodeModules), name), path.join(project, 'node_modules', name));
    }
    const run = (tool, args) => promisify(execFile)(process.execPath, [path.join(path.resolve(nodeModules), tool),
      ...args], { cwd: checked, encoding: 'utf-8' }).then(({ stdout }) => ({ status: 0, stdout }),
      (error) => ({ status: error.code, stdout: `${error.stdout}${error.stderr}` }));
    const [react, vue, svelte] = await Promise.all([
      run('typescript/bin/tsc', ['-p', 'tsconfig.json']),
      run('vue-tsc/bin/vue-tsc.js', ['-p', 'tsconfig.json']),
      run('svelte-check/bin/svelte-check', ['--tsconfig', './tsconfig.json', '--output', 'machine'])]);
    assert.deepEqual(react, { status: 0, stdout: '' }, 'tsc');
    assert.deepEqual(vue, { status: 0, stdout: '' }, 'vue-tsc');
    // Bad.svelte's two mistakes, and nothing else.
    const problems = svelte.stdout.split('\n').filter((line) => / (ERROR|WARNING) /.test(line));
    assert.equal(problems.length, 2, svelte.stdout);
    assert.ok(problems[0].includes('"Bad.svelte"') && problems[0].includes('5:4'), problems[0]);
    assert.ok(problems[1].includes('"Bad.svelte"') && problems[1].includes("'{}'"), problems[1]);
  });

  // An app of each framework, built by Vite with its plugin for that
  // framework, sets frame and keys through the framework's own binding.
  test('built by Vite for React, Vue and Svelte: the properties set, the frame exact', async () => {
    const { cp, mkdir, symlink } = await import('node:fs/promises');
    const modules = path.resolve(nodeModules);
    const apps = path.join(project, 'apps');
    await cp(path.join(path.dirname(new URL(import.meta.url).pathname), 'apps'), apps, { recursive: true });
    for (const name of ['react', 'react-dom']) {
      await symlink(path.join(modules, name), path.join(project, 'node_modules', name));
    }
    const { build } = await import(pathToFileURL(path.join(modules, 'vite/dist/node/index.js')).href);
    const { default: vue } = await import(pathToFileURL(path.join(modules, '@vitejs/plugin-vue/dist/index.mjs')).href);
    const { svelte } = await import(pathToFileURL(path.join(modules, '@sveltejs/vite-plugin-svelte/src/index.js')).href);
    const plugins = {
      react: [],
      vue: [vue({ template: { compilerOptions: { isCustomElement: (tag) => tag === 'ostrel-kalto' } } })],
      svelte: [svelte()],
    };
    for (const [name, used] of Object.entries(plugins)) {
      await mkdir(path.join(apps, name, 'dist'), { recursive: true });
      await build({ root: path.join(apps, name), base: './', configFile: false, logLevel: 'error', plugins: used,
        build: { outDir: 'dist', emptyOutDir: true } });
      const page = await browser.newPage();
      await page.goto(`${projectOrigin}/apps/${name}/dist/index.html`);
      await page.waitForFunction(() => document.getElementById('scene')?.state === 'still', { timeout: 60000 });
      assert.deepEqual(await page.$eval('#scene', (e) => [e.frame, e.keys, e.thread, e.inWorker, e.currentFrame]),
        [120, keys, 'worker', true, 120], name);
      assertSamePicture(await canvasPixels(page, '#scene'), reference.keyed, `${name}, built by Vite`);
      await page.close();
    }
  });

  test('attribute changes take effect; the API\'s frame equals the canvas', async () => {
    const page = await newPage();
    await page.goto(`${projectOrigin}/import-map.html`);
    await allStill(page);
    const set = (id, name, value) => page.evaluate((which, attribute, to) => {
      const element = document.getElementById(which);
      if (to === null) element.removeAttribute(attribute);
      else element.setAttribute(attribute, to);
    }, id, name, value);

    // frame: on from 0 to 1; the key script removed: the same frame
    // without keys; the plain build: the same picture.
    await set('first', 'frame', '1');
    await set('keyed', 'keys', null);
    await set('far', 'simd', 'off');
    await allStill(page);
    assertSamePicture(await canvasPixels(page, '#first'), reference[1], 'frame set to 1');
    assertSamePicture(await canvasPixels(page, '#keyed'), reference[120], 'keys removed');
    assertSamePicture(await canvasPixels(page, '#far'), reference[300], 'simd off');
    assert.equal(await page.$eval('#far', (e) => e.build), 'plain');

    // The API: frameRGBA is the canvas; step makes the next frame and
    // says so with a frame event; aspect changes the shape.
    const api = await page.evaluate(() => {
      const element = document.getElementById('first');
      const canvas = element.shadowRoot.querySelector('canvas');
      const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
      const rgba = element.frameRGBA();
      const onCanvas = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
      let announced = null;
      element.addEventListener('frame', (event) => { announced = event.detail.frame; });
      const stepped = element.step();
      const after = canvas.getContext('2d').getImageData(0, 0, 320, 200).data;
      const before = element.getBoundingClientRect().height;
      element.setAttribute('aspect', '4:3');
      return { equal: same(rgba, onCanvas), stepped, announced, afterStep: same(element.frameRGBA(), after),
        changed: !same(rgba, after), heights: [before, element.getBoundingClientRect().height] };
    });
    assert.deepEqual(api, { equal: true, stepped: 2, announced: 2, afterStep: true, changed: true,
      heights: [200, 240] });

    // paused: a live element makes no step until it is removed; a bad
    // value is refused with a message that names it.
    await set('first', 'frame', null);
    await set('first', 'paused', '');
    await page.waitForFunction(() => document.getElementById('first').state === 'paused');
    const pausedAt = await page.$eval('#first', (e) => e.currentFrame);
    await new Promise((resolve) => { setTimeout(resolve, 300); });
    assert.equal(await page.$eval('#first', (e) => e.currentFrame), pausedAt, 'steps while paused');
    await set('first', 'paused', null);
    await page.waitForFunction((at) => document.getElementById('first').currentFrame > at + 5, {}, pausedAt);
    // Focused, the element takes its keys itself: P pauses it.
    await page.focus('#first');
    await page.keyboard.press('p');
    assert.deepEqual(await page.$eval('#first', (e) => [e.state, e.paused]), ['paused', true]);
    await set('keyed', 'keys', 'up+jump@4');
    await page.waitForFunction(() => document.getElementById('keyed').state === 'error');
    assert.match(await page.$eval('#keyed', (e) => e.error), /^keys: unknown key "jump"/);
    await page.close();
  });
}
