// The page's WebAssembly modules under node: what they import and export,
// their size, the start-up through the page's entry, and scenes made again
// and again from the fixed arena.
//   node module-test.mjs WEB_DIR
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import test from 'node:test';

const webDir = process.argv[2];
const SizeBudget = 40 * 1024;
const Exports = ['memory', 'OstrelStart', 'OstrelStep', 'OstrelFrame', 'OstrelColours',
  'OstrelPicture', 'OstrelRepaints'];

async function load(build) {
  const bytes = await readFile(path.join(webDir, `ostrel-${build}.wasm`));
  const module = await WebAssembly.compile(bytes);
  const instance = await WebAssembly.instantiate(module, {});
  return { bytes, module, exports: instance.exports };
}

for (const build of ['plain', 'simd']) {
  test(`${build}: imports nothing, exports the page's entry, fits the budget`, async () => {
    const { bytes, module } = await load(build);
    assert.deepEqual(WebAssembly.Module.imports(module), []);
    assert.deepEqual(WebAssembly.Module.exports(module).map((e) => e.name).sort(), [...Exports].sort());
    assert.ok(bytes.length < SizeBudget, `${bytes.length} bytes`);
  });

  test(`${build}: start-up writes the green palette, asks for one repaint and fills`, async () => {
    const { exports } = await load(build);
    assert.equal(exports.OstrelRepaints(), 0);
    assert.equal(exports.OstrelStart(), 1);
    assert.equal(exports.OstrelRepaints(), 1);
    const colours = new Uint8Array(exports.memory.buffer, exports.OstrelColours(), 1024);
    // Blue, green, red, reserved: green only.
    for (let i = 0; i < 256; ++i) {
      assert.equal(colours[4 * i] + colours[4 * i + 2] + colours[4 * i + 3], 0, `entry ${i}`);
    }
    assert.ok(colours[4 * 255 + 1] > colours[4 * 1 + 1]);
    const frame = new Uint8Array(exports.memory.buffer, exports.OstrelFrame(), 64000);
    const picture = new Uint32Array(exports.memory.buffer, exports.OstrelPicture(), 64000);
    const distinct = new Set(frame);
    assert.ok(distinct.size > 200, 'noise');
    for (const p of [0, 1, 321, 63999]) {
      const c = frame[p];
      const expected = (colours[4 * c + 2] | (colours[4 * c + 1] << 8) | (colours[4 * c] << 16) |
        0xff000000) >>> 0;
      assert.equal(picture[p], expected, `pixel ${p}`);
    }
  });

  // Every start releases the scene before: the arena is never used up.
  test(`${build}: scenes made again and again`, async () => {
    const { exports } = await load(build);
    for (let i = 0; i < 2000; ++i) assert.equal(exports.OstrelStart(), 1, `scene ${i}`);
  });
}

test('both builds make the same frames, with keys', async () => {
  const builds = await Promise.all(['plain', 'simd'].map(load));
  const frames = builds.map(({ exports }) => {
    exports.OstrelStart();
    for (let i = 1; i <= 400; ++i) exports.OstrelStep(i >= 100 && i <= 102 ? 1 : i % 7 === 0 ? 2 | 16 : 0);
    return Buffer.from(new Uint8Array(exports.memory.buffer, exports.OstrelFrame(), 64000));
  });
  assert.ok(frames[0].equals(frames[1]));
});
