// The scene's WebAssembly module: both builds inlined (wasm-modules.js),
// each compiled once per page and instantiated once per element, so that
// every element runs a scene of its own.
import { PlainModule, SimdModule } from './wasm-modules.js';

export const Width = 320;
export const Height = 200;

// Whether this browser runs WebAssembly at all.
export function hasWebAssembly() {
  return typeof WebAssembly === 'object' && WebAssembly !== null
    && typeof WebAssembly.instantiate === 'function';
}

function bytesOf(base64) {
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return bytes;
}

const compiled = new Map();

function compile(build) {
  if (!compiled.has(build)) {
    compiled.set(build, WebAssembly.compile(bytesOf(build === 'simd' ? SimdModule : PlainModule)));
  }
  return compiled.get(build);
}

let simdAccepted = null;

// The build to run: SIMD where it is wanted and the browser accepts it.
function buildFor(wantSimd) {
  if (!wantSimd) return 'plain';
  if (simdAccepted === null) simdAccepted = WebAssembly.validate(bytesOf(SimdModule));
  return simdAccepted ? 'simd' : 'plain';
}

// One scene in its own instance of the module, from frame 0, and the
// number of the frame it holds. A new run needs a new instance: the
// scene's random generator is the module's and starts only once.
export class SceneInstance {
  constructor(exports, build) {
    this.exports = exports;
    this.build = build;
    this.shown = null;
    if (!exports.OstrelStart()) throw new Error('the module could not make its scene');
    this.frame = 0;
  }

  // The next frame, with `keys` (KeyBits) held.
  step(keys) {
    this.exports.OstrelStep(keys);
    this.frame += 1;
  }

  // The frame as red, green, blue, alpha bytes: a view into the module's
  // memory, valid until the next step.
  picture() {
    return new Uint8ClampedArray(this.exports.memory.buffer, this.exports.OstrelPicture(),
      Width * Height * 4);
  }

  // The frame as an ImageData over the same memory (the module's memory
  // never grows, so the view stays valid): no copy on the way to a canvas.
  image() {
    const pixels = this.picture();
    if (this.shown?.data.byteOffset !== pixels.byteOffset) this.shown = new ImageData(pixels, Width, Height);
    return this.shown;
  }
}

export async function loadScene(wantSimd) {
  const build = buildFor(wantSimd);
  const instance = await WebAssembly.instantiate(await compile(build), {});
  return new SceneInstance(instance.exports, build);
}
