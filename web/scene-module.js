// The scene's WebAssembly module: both builds inlined (wasm-modules.js),
// each compiled once per page and instantiated once per element, so that
// every element runs a scene of its own.
import { PlainModule, SimdModule } from './wasm-modules.js';
import { instantiateScene } from './scene-instance.js';

export { Width, Height } from './scene-instance.js';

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

// The build to run and its compiled module, which a worker can be sent.
export async function compileScene(wantSimd) {
  const build = buildFor(wantSimd);
  return { build, module: await compile(build) };
}

// A scene of its own, on this thread.
export async function loadScene(wantSimd) {
  const { build, module } = await compileScene(wantSimd);
  return instantiateScene(module, build);
}
