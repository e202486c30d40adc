// Times the step of the page's two WebAssembly builds, on the frames after
// 2000 steps, under node and, given the web tests' npm packages
// (puppeteer-core), in Debian's chromium; prints the time per step and the
// ratio of the builds, and the time of the palette expansion that makes
// the canvas's picture of a frame (OstrelPicture).
//   node step-bench.mjs WEB_DIR [NODE_MODULES]
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import path from 'node:path';

const [webDir, nodeModules] = process.argv.slice(2);

// The median times of one step and of one expansion, in microseconds. Runs
// in node and, as its source, in the page: it takes the module as base64.
async function timeStep(base64) {
  const Warmup = 2000;
  const Batch = 200;
  const Batches = 25;
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const { exports } = (await WebAssembly.instantiate(bytes, {})).instance;
  exports.OstrelStart();
  for (let i = 0; i < Warmup; ++i) exports.OstrelStep(0);
  const median = (call) => {
    const times = [];
    for (let b = 0; b < Batches; ++b) {
      const begin = performance.now();
      for (let i = 0; i < Batch; ++i) call();
      times.push((performance.now() - begin) / Batch);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)] * 1000;
  };
  return [median(() => exports.OstrelStep(0)), median(() => exports.OstrelPicture())];
}

function report(where, [plain, plainPicture], [simd, simdPicture]) {
  console.log(`WebAssembly step in ${where}, after 2000 steps (median of 25 x 200):`);
  console.log(`  plain build  ${plain.toFixed(1)} us, palette expansion ${plainPicture.toFixed(1)} us`);
  console.log(`  SIMD build   ${simd.toFixed(1)} us, palette expansion ${simdPicture.toFixed(1)} us`);
  console.log(`  plain / SIMD ${(plain / simd).toFixed(2)}x`);
}

const modules = await Promise.all(['plain', 'simd'].map(
  async (build) => (await readFile(path.join(webDir, `ostrel-${build}.wasm`))).toString('base64')));

report(`node ${process.version}`, await timeStep(modules[0]), await timeStep(modules[1]));

if (nodeModules) {
  const puppeteer = createRequire(path.join(path.resolve(nodeModules), 'x'))('puppeteer-core');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox cannot start as root.
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-dev-shm-usage'],
  });
  try {
    const page = await browser.newPage();
    const [plain, simd] = [await page.evaluate(timeStep, modules[0]), await page.evaluate(timeStep, modules[1])];
    report(`chromium ${(await browser.version()).replace(/^\D*/, '')}`, plain, simd);
  } finally {
    await browser.close();
  }
}
