// <ostrel-kalto>: the scene as a custom element, defined when this module
// is imported in a browser (imported where there is no DOM, as a server
// render does, it defines nothing). It steps its own scene 70 times a
// second by the real clock while it can be seen, and draws each new frame
// on a canvas in its shadow root.
//
// Attributes:
//   frame="N"      show frame N (0 to LastFrame) and stop; frame i is the one
//                  after the i-th step, as kalto-render numbers them
//   keys="SCRIPT"  keys held on given frames, by kalto-render's --keys rules;
//                  a change starts the run again from frame 0
//   paused         no steps until it is removed
//   aspect         16:10 (square pixels, the default) or 4:3
//   simd           auto (the default) or off (the plain build)
//   thread         main (the default) or worker: the scene, its clock and
//                  its drawing in a worker (the page's one for them), where
//                  the browser has workers and OffscreenCanvas (elsewhere
//                  on the main thread, as with main); a change starts the
//                  run again from frame 0
//   poster="URL"   a picture shown, with one sentence, where the scene cannot
//                  run (fetched only then); the element's children are shown
//                  below it there
// Each attribute is also a property of the same name that reads and writes
// it (frame a number or null); a property refuses a value the attribute
// could not take, and keeps the one it had.
// Focused (or with keyboardTarget set), Enter re-seeds, the arrows pan, P
// pauses and resumes and Space steps once while paused; on a touch screen a
// tap re-seeds and a drag pans.
import { parseKeyScript, NoKeys, LastScriptFrame } from './key-script.js';
import { KeyBits } from './key-bits.js';
import { Pacer } from './pacer.js';
import { Width, Height, compileScene, hasWebAssembly, loadScene } from './scene-module.js';
import { pageSlices } from './slice-queue.js';
import { WorkerScene, canDrawInWorker } from './worker-scene.js';

// The farthest frame the frame attribute takes: about a minute of
// computing with the plain build, never an endless one.
export const LastFrame = 200000;
const FramePattern = /^[0-9]{1,6}$/;
// A drag of this many CSS pixels from where a finger went down pans.
const DragPixels = 16;

export const CannotRun = 'This browser cannot run the moving picture (it needs JavaScript and '
  + 'WebAssembly); here is a picture of it.';
const CannotRunNoPoster = 'This browser cannot run the moving picture (it needs JavaScript and '
  + 'WebAssembly).';
const Label = 'Kalto, an animated picture: green noise flowing into a moving texture';

const KeyForEvent = {
  Enter: KeyBits.enter, ArrowUp: KeyBits.up, ArrowDown: KeyBits.down, ArrowLeft: KeyBits.left,
  ArrowRight: KeyBits.right,
};

// The attributes as the scene takes them; throws an Error naming a bad one.
function readSettings(element) {
  const frameText = element.getAttribute('frame');
  let frame = null;
  if (frameText !== null) {
    if (!FramePattern.test(frameText) || Number(frameText) > LastFrame) {
      const shown = frameText.length > 40 ? `${frameText.slice(0, 40)}...` : frameText;
      throw new Error(`frame=${shown}: expected a frame number from 0 to ${LastFrame}, e.g. frame=700`);
    }
    frame = Number(frameText);
  }
  const aspect = element.getAttribute('aspect') ?? '16:10';
  if (aspect !== '16:10' && aspect !== '4:3') throw new Error('aspect: expected 16:10 or 4:3');
  const simd = element.getAttribute('simd') ?? 'auto';
  if (simd !== 'auto' && simd !== 'off') throw new Error('simd: expected auto or off');
  const thread = element.getAttribute('thread') ?? 'main';
  if (thread !== 'main' && thread !== 'worker') throw new Error('thread: expected main or worker');
  const keys = element.getAttribute('keys');
  let timeline = NoKeys;
  if (keys !== null) {
    try {
      timeline = parseKeyScript(keys, frame === null ? LastScriptFrame + 1 : frame + 1);
    } catch (error) {
      throw new Error(`keys: ${error.message}`);
    }
  }
  return { frame, keys, timeline, simd: simd === 'auto', worker: thread === 'worker',
    paused: element.hasAttribute('paused') };
}

const Style = `
:host { display: inline-block; position: relative; width: ${Width}px; aspect-ratio: 16 / 10;
  background: #000; contain: content; }
:host([aspect="4:3"]) { aspect-ratio: 4 / 3; }
:host([hidden]) { display: none; }
canvas { display: block; width: 100%; height: 100%; image-rendering: pixelated;
  touch-action: none; }
.fallback { display: flex; flex-direction: column; width: 100%; height: 100%; }
.fallback img { flex: 1; min-height: 0; width: 100%; object-fit: contain; }
p { margin: 0; padding: 0.5em; font: 14px/1.4 sans-serif; color: #cfc; background: #000; }
.message { white-space: pre-wrap; font-family: monospace; color: #fcc; background: #311;
  overflow: auto; height: 100%; box-sizing: border-box; }
[hidden] { display: none !important; }
`;

// A worker ends with its element: the worker's reports reach the element
// only through a WeakRef, so that the worker does not keep it.
const workerEnds = globalThis.FinalizationRegistry === undefined ? null
  : new FinalizationRegistry((remote) => remote.end());

// Where there is no DOM, a class that stands in, so that the module loads.
const ElementBase = globalThis.HTMLElement ?? class {};

// A property's new value as the attribute's text, or a TypeError naming
// the property and what it takes; null and undefined remove the attribute.
function attributeValue(name, value) {
  if (value === null || value === undefined) return null;
  const { allowed, expected, number } = Properties[name];
  const text = number && typeof value === 'number' ? String(value) : value;
  if (typeof text !== 'string' || !allowed(text)) {
    const shown = String(value).slice(0, 40);
    throw new TypeError(`${name}: expected ${expected}, not ${shown}`);
  }
  return text;
}

const anyText = () => true;
const Properties = {
  frame: { allowed: (text) => FramePattern.test(text) && Number(text) <= LastFrame, number: true,
    expected: `a frame number from 0 to ${LastFrame} or null` },
  keys: { allowed: anyText, expected: 'a key script (a string) or null' },
  aspect: { allowed: (text) => text === '16:10' || text === '4:3', expected: "'16:10', '4:3' or null" },
  simd: { allowed: (text) => text === 'auto' || text === 'off', expected: "'auto', 'off' or null" },
  thread: { allowed: (text) => text === 'main' || text === 'worker', expected: "'main', 'worker' or null" },
  poster: { allowed: anyText, expected: 'an address (a string) or null' },
};

/**
 * The Kalto scene: green noise flowing into a moving texture, stepped 70
 * times a second while it can be seen.
 * @tag ostrel-kalto
 * @attr {string} frame - Show frame N (0 to LastFrame) and stop.
 * @attr {string} keys - Keys held on given frames, e.g. enter@40-45,up+right@100-220.
 * @attr {boolean} paused - No steps until it is removed.
 * @attr {'16:10' | '4:3'} aspect - 16:10 (square pixels, the default) or 4:3.
 * @attr {'auto' | 'off'} simd - auto (the default) or off (the plain build).
 * @attr {'main' | 'worker'} thread - main (the default) or worker: the scene, its clock and its
 * drawing in a worker, where the browser has workers and OffscreenCanvas.
 * @attr {string} poster - A picture shown where the scene cannot run.
 * @fires {CustomEvent<{frame: number}>} frame - A frame was drawn: event.detail.frame.
 * @fires {Event} statechange - The state changed (see state).
 * @csspart canvas - The picture, 320 × 200.
 * @csspart fallback - What is shown where the scene cannot run.
 * @csspart poster - The poster picture in the fallback.
 * @csspart message - The message shown for an attribute it cannot take.
 * @slot - Shown below the poster where the scene cannot run.
 */
export class OstrelKaltoElement extends ElementBase {
  static observedAttributes = ['frame', 'keys', 'paused', 'aspect', 'simd', 'thread', 'poster'];

  #canvas;
  #context = null;
  // Whether the canvas has a context or was handed to a worker: a canvas
  // for the other thread is then a new one.
  #canvasTaken = false;
  // The scene's worker (thread=worker), and what it last reported.
  #remote = null;
  #remoteLoaded = false;
  #remoteFrame = 0;
  #remoteBuild = null;
  #remoteRunning = false;
  #sentKeys = 0;
  // Whether anything has listened for frame events, which a worker then
  // reports one by one.
  #announcing = false;
  #fallback;
  #message;
  #scene = null;
  #sceneSimd = null;
  #keysText = null;
  #timeline = NoKeys;
  #target = null;
  #paused = false;
  #state = 'loading';
  #error = '';
  #generation = 0;
  #updateQueued = false;
  #pacer = new Pacer();
  #animation = 0;
  #ticks = null;
  #onScreen = true;
  #observer = null;
  #document = null;
  #view = null;
  #heldKeys = 0;
  #touchKeys = 0;
  #tapped = false;
  #touch = null;
  #keyboardTarget = this;
  #ready;
  #resolveReady;

  constructor() {
    super();
    const root = this.attachShadow({ mode: 'open' });
    root.innerHTML = `<style>${Style}</style>`
      + `<canvas part="canvas" width="${Width}" height="${Height}" role="img"></canvas>`
      + '<div class="fallback" part="fallback" hidden><img part="poster"><p></p><slot></slot></div>'
      + '<p class="message" part="message" role="alert" hidden></p>';
    this.#canvas = root.querySelector('canvas');
    this.#canvas.setAttribute('aria-label', Label);
    this.#fallback = root.querySelector('.fallback');
    this.#showPoster();
    this.#message = root.querySelector('.message');
    this.#ready = new Promise((resolve) => { this.#resolveReady = resolve; });
    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      this.addEventListener(type, this.#onPointer);
    }
  }

  connectedCallback() {
    // Properties a framework set before the element was defined are
    // instance fields that hide the setters: they are set again through them.
    for (const name of [...OstrelKaltoElement.observedAttributes, 'keyboardTarget']) {
      if (!Object.hasOwn(this, name)) continue;
      const value = this[name];
      delete this[name];
      this[name] = value;
    }
    if (this.#keyboardTarget === this && !this.hasAttribute('tabindex')) this.tabIndex = 0;
    this.#listenToKeys(this.#keyboardTarget);
    // The document and window the element is in now, which need not be
    // the ones this module was loaded in (an element moved to an iframe).
    this.#document = this.ownerDocument;
    this.#view = this.#document.defaultView;
    this.#view?.addEventListener('blur', this.#releaseKeys);
    this.#document.addEventListener('visibilitychange', this.#onVisibility);
    // Taken as on screen until the observer first says otherwise.
    this.#onScreen = true;
    if (typeof IntersectionObserver === 'function') {
      this.#observer = new IntersectionObserver(this.#onIntersection);
      this.#observer.observe(this);
    }
    this.#updateClock();
    this.#queueUpdate();
  }

  disconnectedCallback() {
    // The clock and any far frame first, so that nothing after can leave
    // them going.
    this.#generation += 1;
    this.#updateClock();
    this.#observer?.disconnect();
    this.#observer = null;
    this.#view?.removeEventListener('blur', this.#releaseKeys);
    this.#document?.removeEventListener('visibilitychange', this.#onVisibility);
    this.#view = null;
    this.#document = null;
    this.#forgetKeys(this.#keyboardTarget);
  }

  attributeChangedCallback(name) {
    if (name === 'poster') this.#showPoster();
    else if (name === 'paused' && (this.#state === 'running' || this.#state === 'paused')) {
      this.#setPaused(this.hasAttribute('paused'));
    } else this.#queueUpdate();
  }

  /** The number of the frame shown. With thread=worker, the last frame
   * the worker reported drawn, with its frame event (each frame while
   * anything listens for them, else four times a second and where it
   * stops), or after step() the one it is asked to draw. */
  get currentFrame() {
    if (this.#remote !== null) return this.#remoteFrame;
    return this.#scene === null ? 0 : this.#scene.frame;
  }

  /** loading, computing, still, running, paused, error or unsupported. */
  get state() { return this.#state; }

  /** The message shown in the error state. */
  get error() { return this.#error; }

  /** The WebAssembly build running: simd, plain, or null before it loads. */
  get build() {
    if (this.#remote !== null) return this.#remoteBuild;
    return this.#scene === null ? null : this.#scene.build;
  }

  /** Whether the scene runs in a worker: thread=worker where the browser
   * can. */
  get inWorker() { return this.#remote !== null; }

  /** Settles once the first frame is shown, or the scene cannot run. */
  get ready() { return this.#ready; }

  get paused() { return this.hasAttribute('paused'); }

  set paused(value) { this.toggleAttribute('paused', Boolean(value)); }

  /** The frame attribute: a number, or null (also where the attribute is
   * one the element cannot take, which it shows as an error). */
  get frame() {
    const text = this.getAttribute('frame');
    return text !== null && Properties.frame.allowed(text) ? Number(text) : null;
  }

  set frame(value) { this.#setAttribute('frame', value); }

  get keys() { return this.getAttribute('keys'); }

  set keys(value) { this.#setAttribute('keys', value); }

  /** The aspect and build asked for: the default where unset or unusable. */
  get aspect() { return this.getAttribute('aspect') === '4:3' ? '4:3' : '16:10'; }

  set aspect(value) { this.#setAttribute('aspect', value); }

  get simd() { return this.getAttribute('simd') === 'off' ? 'off' : 'auto'; }

  set simd(value) { this.#setAttribute('simd', value); }

  /** The thread asked for: main where unset or unusable. */
  get thread() { return this.getAttribute('thread') === 'worker' ? 'worker' : 'main'; }

  set thread(value) { this.#setAttribute('thread', value); }

  get poster() { return this.getAttribute('poster'); }

  set poster(value) { this.#setAttribute('poster', value); }

  /** Where Enter, the arrows, P and Space are listened to: the element
   * itself (while focused) unless set, e.g. to window. */
  get keyboardTarget() { return this.#keyboardTarget; }

  set keyboardTarget(target) {
    const chosen = target ?? this;
    if (typeof chosen.addEventListener !== 'function' || typeof chosen.removeEventListener !== 'function') {
      throw new TypeError('keyboardTarget: expected an EventTarget (an element, document or window) or null');
    }
    this.#forgetKeys(this.#keyboardTarget);
    this.#releaseKeys();
    this.#keyboardTarget = chosen;
    if (this.isConnected) this.#listenToKeys(chosen);
  }

  pause() { this.paused = true; }

  /** Runs live from the frame shown: removes paused and frame. */
  play() {
    this.removeAttribute('frame');
    this.paused = false;
  }

  /** One step with the keys held now, and the new frame drawn. Returns the
   * new frame's number (in a worker, drawn soon after, with a frame event). */
  step() {
    if (this.#remote !== null) {
      if (!this.#remoteLoaded || this.#error !== '') return this.currentFrame;
      this.#remote.post({ type: 'step' });
      this.#remoteFrame += 1;
      return this.#remoteFrame;
    }
    if (this.#scene === null || this.#error !== '') return this.currentFrame;
    this.#stepOnce();
    this.#draw();
    return this.#scene.frame;
  }

  /** A copy of the frame shown, red, green, blue and alpha per pixel,
   * row by row (320 × 200). With the scene in a worker, only
   * frameRGBAAsync() can have it: this throws an InvalidStateError. */
  frameRGBA() {
    if (this.#remote !== null) {
      throw new DOMException('frameRGBA: the scene runs in a worker; frameRGBAAsync() reads its frame',
        'InvalidStateError');
    }
    return this.#scene === null ? new Uint8ClampedArray(Width * Height * 4) : this.#scene.picture().slice();
  }

  /** A promise of frameRGBA()'s copy, on either thread: in a worker, of
   * the frame it shows once the steps asked for before are made. */
  frameRGBAAsync() {
    return this.#remote === null ? Promise.resolve(this.frameRGBA()) : this.#remote.read();
  }

  /** As EventTarget's. A frame listener has a worker (thread=worker)
   * report every frame it draws; until there is one, it reports four times
   * a second and where it stops, which is what currentFrame then follows. */
  addEventListener(type, listener, options) {
    if (type === 'frame' && !this.#announcing) {
      this.#announcing = true;
      this.#remote?.post({ type: 'announce' });
    }
    super.addEventListener(type, listener, options);
  }

  #setAttribute(name, value) {
    const text = attributeValue(name, value);
    if (text === null) this.removeAttribute(name);
    else this.setAttribute(name, text);
  }

  // The fallback: the poster, if any, and the sentence that fits it. The
  // picture is fetched only once the fallback is shown.
  #showPoster() {
    const poster = this.getAttribute('poster');
    const image = this.#fallback.querySelector('img');
    image.hidden = poster === null;
    image.alt = 'A picture of the scene: green noise flowing into a moving texture';
    if (poster === null) image.removeAttribute('src');
    else if (!this.#fallback.hidden) image.src = poster;
    this.#fallback.querySelector('p').textContent = poster === null ? CannotRunNoPoster : CannotRun;
  }

  #queueUpdate() {
    if (this.#updateQueued) return;
    this.#updateQueued = true;
    queueMicrotask(() => {
      this.#updateQueued = false;
      if (this.isConnected) this.#update();
    });
  }

  // Makes the scene show what the attributes ask for.
  async #update() {
    const generation = ++this.#generation;
    let settings;
    try {
      settings = readSettings(this);
    } catch (error) {
      this.#fail(error.message);
      return;
    }
    if (!hasWebAssembly()) {
      this.#show('fallback');
      this.#setState('unsupported');
      this.#resolveReady();
      return;
    }
    const worker = settings.worker && canDrawInWorker();
    if (worker !== (this.#remote !== null)) this.#changeThread(worker);
    if (this.#remote !== null) {
      this.#updateRemote(settings, generation);
      return;
    }
    // A run starts again in a new instance of the module: the scene's
    // random generator starts afresh only with a new instance.
    const scene = this.#scene;
    if (scene === null || this.#sceneSimd !== settings.simd || settings.keys !== this.#keysText
      || (settings.frame !== null && settings.frame < scene.frame)) {
      this.#setState('loading');
      let loaded;
      try {
        loaded = await loadScene(settings.simd);
      } catch (error) {
        if (generation === this.#generation) this.#fail(`The scene could not be loaded: ${error.message}`);
        return;
      }
      if (generation !== this.#generation) return;
      this.#scene = loaded;
      this.#sceneSimd = settings.simd;
      this.#keysText = settings.keys;
      this.#timeline = settings.timeline;
    }
    this.#error = '';
    this.#target = settings.frame;
    this.#show('canvas');
    if (this.#target !== null) {
      this.#computeTo(generation);
      return;
    }
    this.#canvas.setAttribute('aria-label', Label);
    this.#draw();
    this.#setPaused(settings.paused);
    this.#resolveReady();
  }

  // The scene in a new thread: main (here) or a worker. The run starts
  // again from frame 0.
  #changeThread(worker) {
    this.#setState('loading');
    if (this.#remote !== null) {
      workerEnds?.unregister(this.#remote);
      this.#remote.end();
    }
    this.#remote = null;
    this.#remoteLoaded = false;
    this.#remoteRunning = false;
    this.#sentKeys = 0;
    this.#scene = null;
    if (this.#canvasTaken) {
      const canvas = this.#canvas.cloneNode(false);
      this.#canvas.replaceWith(canvas);
      this.#canvas = canvas;
      this.#context = null;
      this.#canvasTaken = false;
    }
    if (!worker) return;
    const element = new WeakRef(this);
    try {
      this.#remote = new WorkerScene(this.#canvas, (message) => element.deref()?.#onWorker(message),
        () => element.deref()?.#queueUpdate());
    } catch {
      // A worker refused at once: on this thread, as where there is none.
      return;
    }
    this.#canvasTaken = true;
    workerEnds?.register(this, this.#remote, this.#remote);
    if (this.#announcing) this.#remote.post({ type: 'announce' });
  }

  // What the attributes ask for, from the worker: a new instance there as
  // here, and what it shows reported back (#onWorker).
  async #updateRemote(settings, generation) {
    const fresh = !this.#remoteLoaded || this.#sceneSimd !== settings.simd || settings.keys !== this.#keysText
      || (settings.frame !== null && settings.frame < this.#remoteFrame);
    let compiled = {};
    if (fresh) {
      this.#setState('loading');
      try {
        compiled = await compileScene(settings.simd);
      } catch (error) {
        if (generation === this.#generation) this.#fail(`The scene could not be loaded: ${error.message}`);
        return;
      }
      if (generation !== this.#generation) return;
      this.#remoteLoaded = true;
      this.#remoteFrame = 0;
      this.#remoteBuild = compiled.build;
      this.#sceneSimd = settings.simd;
      this.#keysText = settings.keys;
    }
    this.#error = '';
    this.#target = settings.frame;
    this.#show('canvas');
    if (this.#target !== null && this.#target > this.#remoteFrame) this.#setState('computing');
    this.#sendKeys();
    // The worker stops its clock for a start; #onWorker starts it again.
    this.#remoteRunning = false;
    this.#remote.post({ type: 'start', generation, fresh, module: compiled.module, build: compiled.build,
      keys: settings.keys, frames: settings.frame === null ? LastScriptFrame + 1 : settings.frame + 1,
      target: settings.frame });
  }

  #onWorker = (message) => {
    if (message.generation !== this.#generation) return;
    if (message.type === 'error') {
      this.#fail(`The scene could not be loaded: ${message.message}`);
      return;
    }
    this.#remoteFrame = message.frame;
    this.#announce();
    if (message.type === 'still') this.#showStill();
    else if (message.type === 'shown') {
      this.#canvas.setAttribute('aria-label', Label);
      this.#setPaused(this.hasAttribute('paused'));
      this.#updateClock();
      this.#resolveReady();
    }
  };

  // Steps to the frame attribute's frame in the page's slices, shows it
  // and stops.
  #computeTo(generation) {
    const scene = this.#scene;
    if (scene.frame >= this.#target) {
      this.#showStill();
      return;
    }
    this.#setState('computing');
    pageSlices.add((until) => {
      if (generation !== this.#generation) return true;
      do scene.step(this.#timeline.keysAt(scene.frame + 1));
      while (scene.frame < this.#target && performance.now() < until);
      if (scene.frame < this.#target) return false;
      this.#showStill();
      return true;
    });
  }

  #showStill() {
    this.#canvas.setAttribute('aria-label', `${Label}, frame ${this.currentFrame}`);
    if (this.#remote === null) this.#draw();
    this.#setState('still');
    this.#resolveReady();
  }

  #setPaused(paused) {
    this.#paused = paused;
    this.#pacer.reset();
    if (this.#target === null) this.#setState(paused ? 'paused' : 'running');
  }

  // Whether the element can be seen: in a document with a window, on
  // screen, and the page not hidden.
  #canBeSeen() {
    return this.isConnected && this.ownerDocument.defaultView !== null && this.#onScreen
      && this.ownerDocument.visibilityState !== 'hidden';
  }

  // The clock runs while the scene runs live and can be seen; started
  // again, it counts afresh, as after a pause.
  #updateClock() {
    const run = this.#state === 'running' && this.#canBeSeen();
    if (this.#remote !== null) {
      if (run !== this.#remoteRunning) this.#remote.post({ type: 'run', running: run });
      this.#remoteRunning = run;
      return;
    }
    if (run && this.#ticks === null) {
      this.#pacer.reset();
      this.#startTicks();
    } else if (!run && this.#ticks !== null) {
      cancelAnimationFrame(this.#animation);
      // A callback already queued, which cancelling may not reach, sees
      // it is not the current one and does nothing.
      this.#ticks = null;
    }
  }

  // Steps by the clock, once per animation frame, as many as are due.
  #startTicks() {
    const ticks = {};
    const tick = (now) => {
      if (this.#ticks !== ticks) return;
      if (this.#state !== 'running' || !this.#canBeSeen()) {
        this.#ticks = null;
        return;
      }
      this.#animation = requestAnimationFrame(tick);
      const steps = this.#pacer.due(now);
      if (steps === 0) return;
      for (let i = 0; i < steps; ++i) this.#stepOnce();
      this.#draw();
    };
    this.#ticks = ticks;
    this.#animation = requestAnimationFrame(tick);
  }

  #fail(text) {
    this.#error = text;
    this.#message.textContent = text;
    this.#show('message');
    this.#setState('error');
    this.#resolveReady();
  }

  #show(part) {
    this.#canvas.hidden = part !== 'canvas';
    this.#fallback.hidden = part !== 'fallback';
    this.#message.hidden = part !== 'message';
    if (part === 'fallback') this.#showPoster();
  }

  #setState(state) {
    if (state === this.#state) return;
    this.#state = state;
    this.#updateClock();
    this.dispatchEvent(new Event('statechange'));
  }

  #stepOnce() {
    const tapKeys = this.#tapped ? KeyBits.enter : 0;
    this.#tapped = false;
    const scene = this.#scene;
    scene.step(this.#heldKeys | this.#touchKeys | tapKeys | this.#timeline.keysAt(scene.frame + 1));
  }

  // The frame on the canvas: one putImageData from the module's memory.
  #draw() {
    if (this.#context === null) {
      this.#context = this.#canvas.getContext('2d');
      this.#canvasTaken = true;
    }
    this.#context.putImageData(this.#scene.image(), 0, 0);
    this.#announce();
  }

  #announce() {
    this.dispatchEvent(new CustomEvent('frame', { detail: { frame: this.currentFrame } }));
  }

  // The keys held, to the worker as they change; it steps with them.
  #sendKeys() {
    const held = this.#heldKeys | this.#touchKeys;
    if (this.#remote === null || held === this.#sentKeys) return;
    this.#sentKeys = held;
    this.#remote.post({ type: 'keys', held });
  }

  #listenToKeys(target) {
    target.addEventListener('keydown', this.#onKeyDown);
    target.addEventListener('keyup', this.#onKeyUp);
    if (target === this) this.addEventListener('blur', this.#releaseKeys);
  }

  #forgetKeys(target) {
    target.removeEventListener('keydown', this.#onKeyDown);
    target.removeEventListener('keyup', this.#onKeyUp);
    this.removeEventListener('blur', this.#releaseKeys);
  }

  #onKeyDown = (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.defaultPrevented) return;
    // Keys typed into a control of the page (Space or Enter on a button)
    // are the control's.
    if (this.#keyboardTarget !== this && event.target instanceof Element
      && event.target.closest('button, input, select, textarea, a[href], [contenteditable]')) return;
    const key = KeyForEvent[event.key];
    if (key) {
      this.#heldKeys |= key;
      this.#sendKeys();
      event.preventDefault();
      return;
    }
    if (event.key === ' ') {
      if (this.#state === 'paused') this.step();
    } else if ((event.key === 'p' || event.key === 'P') && !event.repeat) {
      if (this.#state === 'paused' || this.#state === 'running') this.paused = !this.paused;
    } else {
      return;
    }
    event.preventDefault();
  };

  #onKeyUp = (event) => {
    const key = KeyForEvent[event.key];
    if (key) this.#heldKeys &= ~key;
    this.#sendKeys();
  };

  // A key released while the page had no focus never reaches it.
  #releaseKeys = () => {
    this.#heldKeys = 0;
    this.#touchKeys = 0;
    this.#touch = null;
    this.#sendKeys();
  };

  #onVisibility = () => {
    this.#releaseKeys();
    this.#updateClock();
  };

  #onIntersection = (entries) => {
    this.#onScreen = entries[entries.length - 1].isIntersecting;
    this.#updateClock();
  };

  // A tap re-seeds (Enter for one step); a drag holds the arrows toward
  // which the finger has moved, until it lifts.
  #onPointer = (event) => {
    if (event.pointerType !== 'touch') return;
    const touch = this.#touch;
    if (event.type === 'pointerdown') {
      this.#touch = { id: event.pointerId, x: event.clientX, y: event.clientY, dragged: false };
      return;
    }
    if (touch === null || touch.id !== event.pointerId) return;
    if (event.type === 'pointermove') {
      const dx = event.clientX - touch.x;
      const dy = event.clientY - touch.y;
      if (!touch.dragged && Math.hypot(dx, dy) < DragPixels) return;
      touch.dragged = true;
      const half = DragPixels / 2;
      this.#touchKeys = (dx > half ? KeyBits.right : dx < -half ? KeyBits.left : 0)
        | (dy > half ? KeyBits.down : dy < -half ? KeyBits.up : 0);
      this.#sendKeys();
      event.preventDefault();
      return;
    }
    if (event.type === 'pointerup' && !touch.dragged) {
      if (this.#remote === null) this.#tapped = true;
      else this.#remote.post({ type: 'tap' });
    }
    this.#touchKeys = 0;
    this.#touch = null;
    this.#sendKeys();
  };
}

if (globalThis.customElements !== undefined && !customElements.get('ostrel-kalto')) {
  customElements.define('ostrel-kalto', OstrelKaltoElement);
}
