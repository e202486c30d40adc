// <ostrel-kalto> in React 19 with strict TypeScript: attributes typed, events as on-props.
import 'ostrel-kalto';
import type { OstrelKaltoFrameEvent } from 'ostrel-kalto';
export function App({ frame }: { frame: number }) {
  return <ostrel-kalto frame={frame} keys="enter@3" paused aspect="4:3" simd="off" thread="worker" poster="still.png"
    id="scene" className="scene" ref={(element) => { element?.step(); }}
    onframe={(event: OstrelKaltoFrameEvent) => { const shown: number = event.detail.frame; void shown; }}
    onstatechange={() => {}} />;
}
// @ts-expect-error an aspect the element does not take
export const wrong = <ostrel-kalto aspect="5:4" />;
// @ts-expect-error no such attribute
export const unknown = <ostrel-kalto rewind />;
