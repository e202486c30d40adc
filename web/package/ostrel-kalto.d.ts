// <ostrel-kalto>: the Kalto scene as a custom element, defined on import in
// a browser (imported where there is no DOM, it defines nothing).

/** loading, computing (a far `frame`), still (the `frame` shown), running,
 * paused, error (a bad attribute: see `error`), unsupported (no WebAssembly). */
export type OstrelKaltoState =
  | 'loading' | 'computing' | 'still' | 'running' | 'paused' | 'error' | 'unsupported';

export type OstrelKaltoAspect = '16:10' | '4:3';
export type OstrelKaltoSimd = 'auto' | 'off';
export type OstrelKaltoThread = 'main' | 'worker';

export interface OstrelKaltoFrameEvent extends CustomEvent<{ frame: number }> {}

export interface OstrelKaltoEventMap extends HTMLElementEventMap {
  frame: OstrelKaltoFrameEvent;
  statechange: Event;
}

export class OstrelKaltoElement extends HTMLElement {
  /** The number of the frame shown (0 is the start-up picture). */
  readonly currentFrame: number;
  readonly state: OstrelKaltoState;
  /** The message shown in the error state, or ''. */
  readonly error: string;
  /** The WebAssembly build running, or null before it is loaded. */
  readonly build: 'simd' | 'plain' | null;
  /** Settles once the first frame is shown, or the scene cannot run. */
  readonly ready: Promise<void>;
  /** Whether the scene runs in a worker: `thread` is 'worker' and the browser has workers
   * and OffscreenCanvas. `currentFrame` then follows the frames the worker reports. */
  readonly inWorker: boolean;
  /** Reflects the `paused` attribute. */
  paused: boolean;
  /** The `frame` attribute: the frame shown, still, or null to run live (also where the
   * attribute is one the element cannot take). Setting a value other than a whole number
   * from 0 to `LastFrame` (or its digits) throws a TypeError and keeps the one before. */
  get frame(): number | null;
  set frame(value: number | string | null | undefined);
  /** The `keys` attribute: a key script, as `kalto-render --keys` takes it. */
  get keys(): string | null;
  set keys(value: string | null | undefined);
  /** The `aspect` attribute; '16:10' where it is unset. */
  get aspect(): OstrelKaltoAspect;
  set aspect(value: OstrelKaltoAspect | null | undefined);
  /** The `simd` attribute: 'off' for the plain build; 'auto' where it is unset. */
  get simd(): OstrelKaltoSimd;
  set simd(value: OstrelKaltoSimd | null | undefined);
  /** The `thread` attribute: 'worker' to run the scene, its clock and its drawing off the
   * main thread where the browser can; 'main' where it is unset. */
  get thread(): OstrelKaltoThread;
  set thread(value: OstrelKaltoThread | null | undefined);
  /** The `poster` attribute: the picture shown where the scene cannot run. */
  get poster(): string | null;
  set poster(value: string | null | undefined);
  /** Where Enter, the arrows, P and Space are listened to (the element itself by default;
   * null sets that again). Anything that is not an EventTarget throws a TypeError. */
  get keyboardTarget(): EventTarget;
  set keyboardTarget(target: EventTarget | null);
  /** One step with the keys held now; returns the new frame number (in a worker, drawn
   * soon after, with its frame event). */
  step(): number;
  pause(): void;
  /** Runs live from the frame shown: removes `paused` and `frame`. */
  play(): void;
  /** A copy of the frame shown: 320 × 200 pixels, red, green, blue, alpha. In a worker
   * (`inWorker`) it throws an InvalidStateError: `frameRGBAAsync` reads the frame there. */
  frameRGBA(): Uint8ClampedArray;
  /** A promise of `frameRGBA`'s copy, on either thread. */
  frameRGBAAsync(): Promise<Uint8ClampedArray>;
  addEventListener<K extends keyof OstrelKaltoEventMap>(type: K,
    listener: (this: OstrelKaltoElement, event: OstrelKaltoEventMap[K]) => unknown,
    options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject,
    options?: boolean | AddEventListenerOptions): void;
  removeEventListener<K extends keyof OstrelKaltoEventMap>(type: K,
    listener: (this: OstrelKaltoElement, event: OstrelKaltoEventMap[K]) => unknown,
    options?: boolean | EventListenerOptions): void;
  removeEventListener(type: string, listener: EventListenerOrEventListenerObject,
    options?: boolean | EventListenerOptions): void;
}

/** The farthest frame the `frame` attribute takes. */
export const LastFrame: number;

/** The sentence shown, under the `poster` picture, where the scene cannot run. */
export const CannotRun: string;

declare global {
  interface HTMLElementTagNameMap {
    'ostrel-kalto': OstrelKaltoElement;
  }
}

/** The attributes as a template or JSX writes them, each also a property. */
export interface OstrelKaltoAttributes {
  frame?: number | `${number}` | null;
  keys?: string | null;
  paused?: boolean;
  aspect?: OstrelKaltoAspect | null;
  simd?: OstrelKaltoSimd | null;
  thread?: OstrelKaltoThread | null;
  poster?: string | null;
}

// The frameworks' own lists of elements, each extended where that framework's
// types are installed. The empty interfaces merge into the framework's own
// and stand in for them where it is not installed, so that nothing here
// needs React, Vue or Svelte.

// React 19: <ostrel-kalto frame={300} onframe={...}>, events as on-props.
declare module 'react' {
  interface HTMLAttributes<T> {}
  interface ClassAttributes<T> {}
  namespace JSX {
    interface IntrinsicElements {
      'ostrel-kalto': ClassAttributes<OstrelKaltoElement> & HTMLAttributes<OstrelKaltoElement>
        & OstrelKaltoAttributes & {
          onframe?: (event: OstrelKaltoFrameEvent) => void;
          onstatechange?: (event: Event) => void;
        };
    }
  }
}

// Vue: <ostrel-kalto :frame="300" @frame="...">, checked by vue-tsc.
declare module 'vue' {
  interface GlobalComponents {
    'ostrel-kalto': new () => {
      $props: OstrelKaltoAttributes & {
        onFrame?: (event: OstrelKaltoFrameEvent) => void;
        onStatechange?: (event: Event) => void;
      };
    };
  }
}

// Svelte 5: <ostrel-kalto {frame} onframe={...}>, checked by svelte-check.
declare module 'svelte/elements' {
  interface HTMLAttributes<T extends EventTarget> {}
  interface SvelteHTMLElements {
    'ostrel-kalto': HTMLAttributes<OstrelKaltoElement> & OstrelKaltoAttributes & {
      onframe?: (event: OstrelKaltoFrameEvent) => void;
      onstatechange?: (event: Event) => void;
    };
  }
}
