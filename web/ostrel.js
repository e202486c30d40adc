// The scene in a browser: loads the WebAssembly module (the SIMD build when
// the browser accepts it), steps it 70 times a second by the real clock and
// draws every new frame on the canvas.
//
// The query string picks what is shown:
//   ?frame=N      frame N and nothing after it (0 is the start-up picture,
//                 frame i the one after the i-th step, as kalto-render
//                 numbers them)
//   &keys=SCRIPT  keys held on given frames, in kalto-render's --keys syntax
//   &bare         only the canvas, at 1:1, at the page's top-left corner
//   &simd=0       the plain build even where SIMD would run
//   &aspect=4:3   the picture as a 4:3 screen showed it (16:10, square
//                 pixels, is the default)
'use strict';

(() => {
  const Width = 320;
  const Height = 200;
  const StepsPerSecond = 70;
  // After a stall (a busy machine, a debugger) at most this many steps are
  // made up at once; the clock then counts again from there.
  const MostCatchUp = 4;
  // A frame mode works in slices of this many milliseconds, so that a far
  // frame keeps the page responsive while it is computed.
  const SliceMilliseconds = 30;

  // The page's key bits, as the module's entry takes them.
  const Key = { enter: 1, up: 2, down: 4, left: 8, right: 16 };
  const KeyForEvent = {
    Enter: Key.enter, ArrowUp: Key.up, ArrowDown: Key.down, ArrowLeft: Key.left,
    ArrowRight: Key.right,
  };

  class QueryError extends Error {}

  // Frame numbers have at most nine digits, in the query as in key scripts.
  const LastFrame = 999999999;

  // kalto-render's key script: "enter@40-45,up+right@100-220,left@300",
  // entries separated by commas, each keys joined by '+', '@', and a frame
  // or an inclusive range of frames, for a run of `frames` frames (keys act
  // from frame 1 to frames - 1). The same rules and the same messages, with
  // the bad token underlined.

  function refuseScript(text, at, length, reason) {
    throw new QueryError(`keys: ${reason}\n  ${text}\n  ${' '.repeat(at)}${'^'.repeat(Math.max(length, 1))}`);
  }

  function frameNumberIn(text, from, to) {
    const digits = text.slice(from, to);
    return /^[0-9]{1,9}$/.test(digits) ? Number(digits) : -1;
  }

  function parseKeyScript(text, frames) {
    if (text === '') refuseScript(text, 0, 1, 'the script is empty');
    const entries = [];
    let start = 0;
    while (start <= text.length) {
      let end = text.indexOf(',', start);
      if (end < 0) end = text.length;
      const at = text.indexOf('@', start);
      if (at < 0 || at >= end) {
        refuseScript(text, start, end - start, 'expected keys@frames, e.g. enter@40-45');
      }
      let keys = 0;
      for (let name = start; name <= at;) {
        let plus = text.indexOf('+', name);
        if (plus < 0 || plus > at) plus = at;
        const word = text.slice(name, plus);
        const key = Object.hasOwn(Key, word) ? Key[word] : 0;
        if (key === 0) {
          refuseScript(text, name, plus - name,
            `unknown key "${word}" (keys: enter, up, down, left, right)`);
        }
        keys |= key;
        name = plus + 1;
      }
      const dash = text.indexOf('-', at);
      const firstEnd = dash >= 0 && dash < end ? dash : end;
      const first = frameNumberIn(text, at + 1, firstEnd);
      const last = firstEnd === end ? first : frameNumberIn(text, firstEnd + 1, end);
      if (first < 0 || last < 0) {
        refuseScript(text, at + 1, end - at - 1,
          'expected a frame or a range of frames, e.g. 40 or 40-45');
      }
      if (last < first) refuseScript(text, at + 1, end - at - 1, 'the range ends before it starts');
      // Frame 0 is made by Attach, before any key is read.
      if (first === 0) {
        refuseScript(text, at + 1, firstEnd - at - 1,
          'frame 0 is the start-up picture, made before any key is read: keys act from frame 1');
      }
      if (last >= frames) {
        const lastAt = firstEnd === end ? at + 1 : firstEnd + 1;
        refuseScript(text, lastAt, end - lastAt, `frame ${last} is past the last frame, ${frames - 1}`);
      }
      entries.push({ keys, first, last });
      start = end + 1;
    }
    return (frame) => entries.reduce(
      (keys, entry) => (frame >= entry.first && frame <= entry.last ? keys | entry.keys : keys), 0);
  }

  // What the query asks for; a QueryError names the first bad value.
  function parseQuery(search) {
    const options = { frame: null, keysAt: () => 0, bare: false, simd: true, fourByThree: false };
    const seen = new Set();
    let keys = null;
    for (const [name, value] of new URLSearchParams(search)) {
      if (seen.has(name)) throw new QueryError(`${name}: given more than once`);
      seen.add(name);
      switch (name) {
        case 'frame':
          if (!/^[0-9]{1,9}$/.test(value)) {
            throw new QueryError(`frame=${value}: expected a frame number from 0 to ${LastFrame}, e.g. frame=700`);
          }
          options.frame = Number(value);
          break;
        case 'keys':
          keys = value;
          break;
        case 'bare':
          if (value !== '') throw new QueryError(`bare=${value}: bare takes no value`);
          options.bare = true;
          break;
        case 'simd':
          if (value !== '0' && value !== '1') throw new QueryError(`simd=${value}: expected 0 or 1`);
          options.simd = value === '1';
          break;
        case 'aspect':
          if (value !== '4:3' && value !== '16:10') {
            throw new QueryError(`aspect=${value}: expected 4:3 or 16:10`);
          }
          options.fourByThree = value === '4:3';
          break;
        default:
          throw new QueryError(`${name}: unknown (the page takes frame, keys, bare, simd and aspect)`);
      }
    }
    // Shown live, the run has no last frame.
    if (keys !== null) options.keysAt = parseKeyScript(keys, options.frame === null ? Infinity : options.frame + 1);
    return options;
  }

  // The module's bytes: inlined in the self-contained page, otherwise from
  // beside the page.
  async function moduleBytes(build) {
    const inlined = window.OstrelModules;
    if (inlined) return Uint8Array.from(atob(inlined[build]), (c) => c.charCodeAt(0));
    const response = await fetch(`ostrel-${build}.wasm`);
    if (!response.ok) throw new Error(`ostrel-${build}.wasm: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  async function loadModule(wantSimd) {
    if (wantSimd) {
      const bytes = await moduleBytes('simd');
      if (WebAssembly.validate(bytes)) {
        return { exports: (await WebAssembly.instantiate(bytes, {})).instance.exports, simd: true };
      }
    }
    const bytes = await moduleBytes('plain');
    return { exports: (await WebAssembly.instantiate(bytes, {})).instance.exports, simd: false };
  }

  // The scene in the module, and the frame number its frame holds.
  class PageScene {
    constructor(exports) {
      this.exports = exports;
      if (!exports.OstrelStart()) throw new Error('the module could not make its scene');
      this.frame = 0;
    }

    step(keys) {
      this.exports.OstrelStep(keys);
      this.frame += 1;
    }

    draw(context, image) {
      const pixels = new Uint8ClampedArray(this.exports.memory.buffer, this.exports.OstrelPicture(),
        Width * Height * 4);
      image.data.set(pixels);
      context.putImageData(image, 0, 0);
      context.canvas.dataset.frame = String(this.frame);
    }
  }

  // How many steps are due, from the real clock: a whole number of steps
  // per elapsed time since the count began, so no rounding accumulates.
  class Pacer {
    constructor() { this.reset(); }

    // The next call starts the count afresh (after a pause, a hidden page).
    reset() { this.origin = null; this.done = 0; }

    due(now) {
      if (this.origin === null) {
        this.origin = now;
        return 0;
      }
      const owed = Math.floor(((now - this.origin) * StepsPerSecond) / 1000) - this.done;
      if (owed > MostCatchUp) {
        this.origin = now;
        this.done = 0;
        return MostCatchUp;
      }
      this.done += owed;
      return owed;
    }
  }

  const canvas = document.getElementById('picture');
  const message = document.getElementById('message');
  const status = document.getElementById('status');

  function showMessage(text) {
    canvas.hidden = true;
    status.hidden = true;
    message.textContent = text;
    message.hidden = false;
    document.body.dataset.state = 'error';
  }

  // The largest whole-number scale that fits, in device pixels; below 1,
  // the picture shrinks to fit.
  function fitCanvas(fourByThree) {
    const ratio = window.devicePixelRatio || 1;
    const pictureHeight = fourByThree ? (Width * 3) / 4 : Height;
    const room = [window.innerWidth * ratio, window.innerHeight * ratio];
    let scale = Math.floor(Math.min(room[0] / Width, room[1] / pictureHeight));
    if (scale < 1) scale = Math.min(room[0] / Width, room[1] / pictureHeight);
    canvas.style.width = `${(Width * scale) / ratio}px`;
    canvas.style.height = `${(pictureHeight * scale) / ratio}px`;
  }

  // ?frame=N: computes frame N in slices, shows it and stops.
  function showStill(scene, options, draw) {
    const next = () => {
      const until = performance.now() + SliceMilliseconds;
      while (scene.frame < options.frame && performance.now() < until) {
        scene.step(options.keysAt(scene.frame + 1));
      }
      if (scene.frame < options.frame) {
        status.textContent = `computing frame ${options.frame}: ${scene.frame} steps made`;
        setTimeout(next, 0);
        return;
      }
      draw();
      status.textContent = `frame ${scene.frame} (still)`;
      document.body.dataset.state = 'ready';
    };
    next();
  }

  function run(scene, options, moduleKind, draw) {
    const pacer = new Pacer();
    let paused = false;
    let heldKeys = 0;
    let touching = false;
    let tapped = false;
    let statusShown = !options.bare;
    let measuredRate = 0;
    let rateSince = null;
    let rateSteps = 0;
    let stepsTotal = 0;

    const stepOnce = () => {
      const touchKeys = touching || tapped ? Key.enter : 0;
      tapped = false;
      scene.step(heldKeys | touchKeys | options.keysAt(scene.frame + 1));
      stepsTotal += 1;
    };

    const updateStatus = (now) => {
      if (rateSince === null || now - rateSince >= 1000) {
        if (rateSince !== null) measuredRate = ((stepsTotal - rateSteps) * 1000) / (now - rateSince);
        rateSince = now;
        rateSteps = stepsTotal;
      }
      if (!statusShown) return;
      const state = paused ? 'paused (Space steps, P resumes)' : `${measuredRate.toFixed(0)} steps/s`;
      status.textContent = `${state} · frame ${scene.frame} · ${moduleKind} · H hides this`;
    };

    const releaseKeys = () => {
      heldKeys = 0;
      touching = false;
    };

    const saveFrame = () => {
      const name = `kalto-frame-${String(scene.frame).padStart(6, '0')}.png`;
      canvas.toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 1000);
      }, 'image/png');
    };

    const toggleFullScreen = () => {
      if (document.fullscreenElement) document.exitFullscreen();
      else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen().catch(() => {});
      }
    };

    window.addEventListener('keydown', (event) => {
      if (event.ctrlKey || event.altKey || event.metaKey) return;
      const key = KeyForEvent[event.key];
      if (key) {
        heldKeys |= key;
        event.preventDefault();
        return;
      }
      if (event.repeat && event.key !== ' ') return;
      switch (event.key.toLowerCase()) {
        case 'p':
          paused = !paused;
          pacer.reset();
          break;
        case ' ':
          if (paused) {
            stepOnce();
            draw();
          }
          break;
        case 'f':
          toggleFullScreen();
          break;
        case 's':
          saveFrame();
          break;
        case 'h':
          statusShown = !statusShown;
          status.hidden = !statusShown;
          break;
        default:
          return;
      }
      event.preventDefault();
    });
    window.addEventListener('keyup', (event) => {
      const key = KeyForEvent[event.key];
      if (key) heldKeys &= ~key;
    });
    // A key released while the page had no focus never reaches it.
    window.addEventListener('blur', releaseKeys);
    document.addEventListener('visibilitychange', () => {
      releaseKeys();
      pacer.reset();
    });
    // On a touch screen a tap re-seeds: Enter is held while the finger is
    // down, and for at least one step.
    document.addEventListener('pointerdown', (event) => {
      if (event.pointerType !== 'touch') return;
      touching = true;
      tapped = true;
    });
    for (const type of ['pointerup', 'pointercancel']) {
      document.addEventListener(type, (event) => {
        if (event.pointerType === 'touch') touching = false;
      });
    }

    status.hidden = !statusShown;
    const frame = (now) => {
      if (!paused) {
        const steps = pacer.due(now);
        for (let i = 0; i < steps; ++i) stepOnce();
        if (steps > 0) draw();
      }
      updateStatus(now);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    document.body.dataset.state = 'running';
  }

  async function start() {
    let options;
    try {
      options = parseQuery(window.location.search);
    } catch (error) {
      if (!(error instanceof QueryError)) throw error;
      showMessage(`This page cannot show that: ${error.message}`);
      return;
    }
    if (options.bare) document.body.classList.add('bare');
    else {
      fitCanvas(options.fourByThree);
      window.addEventListener('resize', () => fitCanvas(options.fourByThree));
    }

    let scene;
    let simd;
    try {
      const loaded = await loadModule(options.simd);
      scene = new PageScene(loaded.exports);
      simd = loaded.simd;
    } catch (error) {
      // Browsers fetch nothing for a page opened from disk.
      const hint = window.location.protocol === 'file:' && !window.OstrelModules
        ? '\nOpened from disk, this page cannot load its modules: open ostrel.html instead,'
          + ' or serve this folder (scripts/run.sh --web).'
        : '';
      showMessage(`The scene could not be loaded: ${error.message}${hint}`);
      return;
    }
    document.body.dataset.module = simd ? 'simd' : 'plain';
    const moduleKind = simd ? 'WebAssembly SIMD' : 'WebAssembly (no SIMD)';

    const context = canvas.getContext('2d');
    const image = context.createImageData(Width, Height);
    const draw = () => scene.draw(context, image);
    draw();
    canvas.hidden = false;
    if (options.frame !== null) {
      status.hidden = options.bare;
      showStill(scene, options, draw);
    } else {
      run(scene, options, moduleKind, draw);
    }
  }

  start();
})();
