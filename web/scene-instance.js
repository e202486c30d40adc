// One scene in its own instance of a compiled build of the module, from
// frame 0, and the number of the frame it holds. A new run needs a new
// instance: the scene's random generator is the module's and starts only
// once. Used on the page and in the element's worker, which is given the
// compiled module and so carries no copy of its bytes.

export const Width = 320;
export const Height = 200;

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

// A new scene from a compiled build (a WebAssembly.Module).
export async function instantiateScene(module, build) {
  const instance = await WebAssembly.instantiate(module, {});
  return new SceneInstance(instance.exports, build);
}
