// The elements' worker (web/worker-scene.js starts it): their scenes, each
// with its clock and its drawing, off the page's main thread. For each
// element the page sends its canvas (an OffscreenCanvas) once, then the
// compiled module, the key script and what to show; it forwards the keys
// held and whether the element can be seen. Each frame drawn is reported
// back, so that the element's currentFrame and frame event follow it: one
// by one once the page listens for frame events (announce); until then
// four times a second, and when the clock stops, which keeps the page's
// main thread nearly idle. Far frames of all its scenes share one queue.
//
// Messages in, each with the element's id: canvas {canvas}; start
// {generation, fresh, module, build, keys, frames, target}; run {running};
// keys {held}; tap; step; read {readId}; announce; end.
// Messages out, each with the id: shown, still and frame {generation,
// frame, build}; pixels {readId, pixels}; error {generation, message}.
import { parseKeyScript, NoKeys } from './key-script.js';
import { KeyBits } from './key-bits.js';
import { Pacer, StepsPerSecond } from './pacer.js';
import { Height, Width, instantiateScene } from './scene-instance.js';
import { SliceQueue } from './slice-queue.js';

// How often, in ms, frames are reported while nothing listens for each.
const ReportMilliseconds = 250;

const slices = new SliceQueue();

// The next tick: by animation frames where a worker has them, else by a
// timer at the step rate.
const nextTick = typeof requestAnimationFrame === 'function'
  ? (run) => requestAnimationFrame(run)
  : (run) => setTimeout(() => run(performance.now()), 1000 / StepsPerSecond);

// One element's scene, named by its messages' type.
class Run {
  constructor(id, { canvas }) {
    this.id = id;
    this.context = canvas.getContext('2d');
    this.pacer = new Pacer();
    this.scene = null;
    this.timeline = NoKeys;
    this.generation = 0;
    this.held = 0;
    this.tapped = false;
    this.ticking = null;
    this.announcing = false;
    this.reportedAt = -Infinity;
    this.reportedFrame = -1;
  }

  report(type) {
    const { scene } = this;
    this.reportedAt = performance.now();
    this.reportedFrame = scene.frame;
    postMessage({ id: this.id, type, generation: this.generation, frame: scene.frame, build: scene.build });
  }

  stepOnce() {
    const tap = this.tapped ? KeyBits.enter : 0;
    this.tapped = false;
    this.scene.step(this.held | tap | this.timeline.keysAt(this.scene.frame + 1));
  }

  draw(type) {
    this.context.putImageData(this.scene.image(), 0, 0);
    this.report(type);
  }

  run({ running }) {
    if (!running) {
      if (this.ticking !== null && this.scene.frame !== this.reportedFrame) this.report('frame');
      this.ticking = null;
      return;
    }
    if (this.ticking !== null || this.scene === null) return;
    this.pacer.reset();
    const ticks = {};
    const tick = (now) => {
      if (this.ticking !== ticks) return;
      nextTick(tick);
      const steps = this.pacer.due(now);
      if (steps === 0) return;
      for (let i = 0; i < steps; ++i) this.stepOnce();
      this.context.putImageData(this.scene.image(), 0, 0);
      if (this.announcing || now - this.reportedAt >= ReportMilliseconds) this.report('frame');
    };
    this.ticking = ticks;
    nextTick(tick);
  }

  start(message) {
    this.#start(message).catch((error) => {
      postMessage({ id: this.id, type: 'error', generation: message.generation, message: error.message });
    });
  }

  async #start(message) {
    this.generation = message.generation;
    this.run({ running: false });
    if (message.fresh) {
      this.scene = null;
      const made = await instantiateScene(message.module, message.build);
      if (this.generation !== message.generation) return;
      this.scene = made;
      this.timeline = message.keys === null ? NoKeys : parseKeyScript(message.keys, message.frames);
    }
    const { target } = message;
    if (target === null) {
      this.draw('shown');
      return;
    }
    const { scene } = this;
    slices.add((until) => {
      if (this.generation !== message.generation || !runs.has(this.id)) return true;
      while (scene.frame < target) {
        this.stepOnce();
        if (performance.now() >= until) break;
      }
      if (scene.frame < target) return false;
      this.draw('still');
      return true;
    });
  }

  keys({ held }) { this.held = held; }

  tap() { this.tapped = true; }

  announce() { this.announcing = true; }

  step() {
    if (this.scene === null) return;
    this.stepOnce();
    this.draw('frame');
  }

  read({ readId }) {
    const pixels = this.scene === null ? new Uint8ClampedArray(Width * Height * 4) : this.scene.picture().slice();
    postMessage({ id: this.id, type: 'pixels', readId, pixels }, [pixels.buffer]);
  }

  end() {
    this.ticking = null;
    runs.delete(this.id);
  }
}

const runs = new Map();

onmessage = ({ data }) => {
  if (data.type === 'canvas') runs.set(data.id, new Run(data.id, data));
  else runs.get(data.id)?.[data.type](data);
};
