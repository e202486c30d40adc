// The element's worker (web/worker-scene.js starts it): one scene, its
// clock and its drawing, off the page's main thread. The page sends the
// canvas (an OffscreenCanvas) once, then the compiled module, the key
// script and what to show; it forwards the keys held and whether the
// element can be seen. Each frame drawn is reported back, so that the
// element's currentFrame and frame event follow it.
//
// Each frame the clock draws is reported once the page listens for frame
// events (announce); until then four times a second, and when the clock
// stops, which keeps the page's main thread nearly idle.
//
// Messages in: canvas {canvas}; start {generation, fresh, module, build,
// keys, frames, target}; run {running}; keys {held}; tap; step; read {id};
// announce.
// Messages out: shown, still and frame {generation, frame, build};
// pixels {id, pixels}; error {generation, message}.
import { parseKeyScript, NoKeys } from './key-script.js';
import { KeyBits } from './key-bits.js';
import { Pacer, StepsPerSecond } from './pacer.js';
import { Height, Width, instantiateScene } from './scene-instance.js';
import { SliceQueue } from './slice-queue.js';

const slices = new SliceQueue();
const pacer = new Pacer();
let context = null;
let scene = null;
let timeline = NoKeys;
let generation = 0;
let held = 0;
let tapped = false;
let ticking = null;
let announcing = false;
let reportedAt = -Infinity;
let reportedFrame = -1;
// How often, in ms, frames are reported while nothing listens for each.
const ReportMilliseconds = 250;

// The next tick: by animation frames where a worker has them, else by a
// timer at the step rate.
const nextTick = typeof requestAnimationFrame === 'function'
  ? (run) => requestAnimationFrame(run)
  : (run) => setTimeout(() => run(performance.now()), 1000 / StepsPerSecond);

function report(type) {
  reportedAt = performance.now();
  reportedFrame = scene.frame;
  postMessage({ type, generation, frame: scene.frame, build: scene.build });
}

function stepOnce() {
  const tap = tapped ? KeyBits.enter : 0;
  tapped = false;
  scene.step(held | tap | timeline.keysAt(scene.frame + 1));
}

function draw(type = 'frame') {
  context.putImageData(scene.image(), 0, 0);
  report(type);
}

function setRunning(running) {
  if (!running) {
    if (ticking !== null && scene.frame !== reportedFrame) report('frame');
    ticking = null;
    return;
  }
  if (ticking !== null || scene === null) return;
  pacer.reset();
  const ticks = {};
  const tick = (now) => {
    if (ticking !== ticks) return;
    nextTick(tick);
    const steps = pacer.due(now);
    if (steps === 0) return;
    for (let i = 0; i < steps; ++i) stepOnce();
    context.putImageData(scene.image(), 0, 0);
    if (announcing || now - reportedAt >= ReportMilliseconds) report('frame');
  };
  ticking = ticks;
  nextTick(tick);
}

async function start(message) {
  generation = message.generation;
  setRunning(false);
  if (message.fresh) {
    scene = null;
    const made = await instantiateScene(message.module, message.build);
    if (generation !== message.generation) return;
    scene = made;
    timeline = message.keys === null ? NoKeys : parseKeyScript(message.keys, message.frames);
  }
  const { target } = message;
  if (target === null) {
    draw('shown');
    return;
  }
  const current = scene;
  slices.add((until) => {
    if (generation !== message.generation) return true;
    while (current.frame < target) {
      stepOnce();
      if (performance.now() >= until) break;
    }
    if (current.frame < target) return false;
    draw('still');
    return true;
  });
}

const handlers = {
  canvas: ({ canvas }) => { context = canvas.getContext('2d'); },
  start: (message) => start(message).catch((error) => {
    postMessage({ type: 'error', generation: message.generation, message: error.message });
  }),
  run: ({ running }) => setRunning(running),
  keys: (message) => { held = message.held; },
  tap: () => { tapped = true; },
  announce: () => { announcing = true; },
  step: () => {
    if (scene === null) return;
    stepOnce();
    draw();
  },
  read: ({ id }) => {
    const pixels = scene === null ? new Uint8ClampedArray(Width * Height * 4) : scene.picture().slice();
    postMessage({ type: 'pixels', id, pixels }, [pixels.buffer]);
  },
};

onmessage = (event) => handlers[event.data.type](event.data);
