// <ostrel-kalto>: the Kalto scene as a custom element, defined on import.

/** loading, computing (a far `frame`), still (the `frame` shown), running,
 * paused, error (a bad attribute: see `error`), unsupported (no WebAssembly). */
export type OstrelKaltoState =
  | 'loading' | 'computing' | 'still' | 'running' | 'paused' | 'error' | 'unsupported';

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
  /** Reflects the `paused` attribute. */
  paused: boolean;
  /** Where Enter, the arrows, P and Space are listened to (the element itself by default). */
  keyboardTarget: EventTarget;
  /** One step with the keys held now; returns the new frame number. */
  step(): number;
  pause(): void;
  /** Runs live from the frame shown: removes `paused` and `frame`. */
  play(): void;
  /** A copy of the frame shown: 320 × 200 pixels, red, green, blue, alpha. */
  frameRGBA(): Uint8ClampedArray;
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
