// Times the step of the page's two WebAssembly builds under node, on the
// frames after 2000 steps, and prints the time per step and their ratio.
//   node step-bench.mjs WEB_DIR
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const webDir = process.argv[2];
const Warmup = 2000;
const Batch = 200;
const Batches = 25;

async function timeStep(build) {
  const bytes = await readFile(path.join(webDir, `ostrel-${build}.wasm`));
  const { exports } = (await WebAssembly.instantiate(bytes, {})).instance;
  exports.OstrelStart();
  for (let i = 0; i < Warmup; ++i) exports.OstrelStep(0);
  const times = [];
  for (let b = 0; b < Batches; ++b) {
    const begin = performance.now();
    for (let i = 0; i < Batch; ++i) exports.OstrelStep(0);
    times.push((performance.now() - begin) / Batch);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] * 1000;  // the median, in microseconds
}

const plain = await timeStep('plain');
const simd = await timeStep('simd');
console.log(`WebAssembly step under node ${process.version}, after ${Warmup} steps (median of ${Batches} x ${Batch}):`);
console.log(`  plain build  ${plain.toFixed(1)} us`);
console.log(`  SIMD build   ${simd.toFixed(1)} us`);
console.log(`  plain / SIMD ${(plain / simd).toFixed(2)}x`);
