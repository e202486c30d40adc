// The page's side of the element's worker (web/scene-worker.js): the
// worker started from its bundled source (worker-source.js, a string), so
// that it loads however the element's module was bundled or served, and
// the canvas handed to it.
import { WorkerSource } from './worker-source.js';

// Whether a scene can run in a worker here: workers, and canvases that
// hand their drawing to one. False once a worker could not start (a
// page's content security policy can refuse one from a Blob).
let refused = false;
export function canDrawInWorker() {
  return !refused && typeof Worker === 'function' && typeof OffscreenCanvas === 'function'
    && typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function'
    && typeof Blob === 'function' && typeof URL.createObjectURL === 'function';
}

let sourceAddress = null;

export class WorkerScene {
  // Takes the canvas (which must have no context yet) for good; onMessage
  // gets the worker's reports, onRefused is called if it cannot start.
  constructor(canvas, onMessage, onRefused) {
    sourceAddress ??= URL.createObjectURL(new Blob([WorkerSource], { type: 'text/javascript' }));
    this.worker = new Worker(sourceAddress);
    this.reads = new Map();
    this.nextRead = 0;
    this.started = false;
    this.worker.onmessage = ({ data }) => {
      this.started = true;
      if (data.type !== 'pixels') {
        onMessage(data);
        return;
      }
      this.reads.get(data.id)(data.pixels);
      this.reads.delete(data.id);
    };
    this.worker.onerror = (event) => {
      if (this.started) return;
      event.preventDefault();
      refused = true;
      onRefused();
    };
    const offscreen = canvas.transferControlToOffscreen();
    this.worker.postMessage({ type: 'canvas', canvas: offscreen }, [offscreen]);
  }

  post(message) { this.worker.postMessage(message); }

  // A promise of a copy of the frame the worker shows.
  read() {
    const id = this.nextRead++;
    return new Promise((resolve) => {
      this.reads.set(id, resolve);
      this.post({ type: 'read', id });
    });
  }

  end() { this.worker.terminate(); }
}
