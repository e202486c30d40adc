// The page's side of the elements' worker (web/scene-worker.js): one
// worker for all the elements of a page that run in one (less CPU than a
// worker each: docs/PERFORMANCE.md), started from its
// bundled source (worker-source.js, a string) so that it loads however
// the element's module was bundled or served, and ended once none is
// left. Each element hands it its canvas and talks to it under an id.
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
let shared = null;
let nextId = 0;

// The worker, started if there is none: its scenes by id, and whether it
// has said anything yet (an error before that is a refusal).
function pageWorker() {
  if (shared !== null) return shared;
  sourceAddress ??= URL.createObjectURL(new Blob([WorkerSource], { type: 'text/javascript' }));
  const worker = { worker: new Worker(sourceAddress), scenes: new Map(), heard: false };
  worker.worker.onmessage = ({ data }) => {
    worker.heard = true;
    worker.scenes.get(data.id)?.receive(data);
  };
  worker.worker.onerror = (event) => {
    if (worker.heard) return;
    event.preventDefault();
    refused = true;
    if (shared === worker) shared = null;
    worker.worker.terminate();
    for (const scene of worker.scenes.values()) scene.onRefused();
  };
  shared = worker;
  return worker;
}

export class WorkerScene {
  // Takes the canvas (which must have no context yet) for good; onMessage
  // gets the worker's reports, onRefused is called if it cannot start.
  constructor(canvas, onMessage, onRefused) {
    this.owner = pageWorker();
    this.id = nextId++;
    this.onMessage = onMessage;
    this.onRefused = onRefused;
    this.reads = new Map();
    this.nextRead = 0;
    this.owner.scenes.set(this.id, this);
    const offscreen = canvas.transferControlToOffscreen();
    this.owner.worker.postMessage({ id: this.id, type: 'canvas', canvas: offscreen }, [offscreen]);
  }

  receive(data) {
    if (data.type !== 'pixels') {
      this.onMessage(data);
      return;
    }
    this.reads.get(data.readId)(data.pixels);
    this.reads.delete(data.readId);
  }

  post(message) { this.owner.worker.postMessage({ id: this.id, ...message }); }

  // A promise of a copy of the frame the worker shows.
  read() {
    const readId = this.nextRead++;
    return new Promise((resolve) => {
      this.reads.set(readId, resolve);
      this.post({ type: 'read', readId });
    });
  }

  // The scene ends; the worker with its last one.
  end() {
    this.post({ type: 'end' });
    this.owner.scenes.delete(this.id);
    if (this.owner.scenes.size > 0) return;
    this.owner.worker.terminate();
    if (shared === this.owner) shared = null;
  }
}
