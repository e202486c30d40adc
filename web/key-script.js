// kalto-render's key script: "enter@40-45,up+right@100-220,left@300",
// entries separated by commas, each keys joined by '+', '@', and a frame or
// an inclusive range of frames, for a run of `frames` frames (keys act from
// frame 1 to frames - 1). The same rules and refusals as the C++ reader;
// tests/data/key-scripts.tsv holds the cases both are tested with.
//
// Bounded work: one pass over the text, and the keys of a frame found by a
// binary search over the frames where they change (constant time when the
// frames are asked in order, as a run does).
import { KeyBits } from './key-bits.js';

// Frame numbers have at most nine digits.
export const LastScriptFrame = 999999999;

const KeyNameList = Object.keys(KeyBits).join(', ');

// A refusal shows this many characters of the script either side of the
// bad token, and at most this many of the token; "..." marks a cut.
const Around = 30;
const MostShown = 40;

const isTrail = (text, i) => (text.charCodeAt(i) & 0xfc00) === 0xdc00;

// `at` moved on (or back, for a negative count) by up to `count`
// characters, never into one.
function charactersFrom(text, at, count) {
  let i = at;
  for (let left = Math.abs(count); left > 0; --left) {
    if (count > 0) {
      if (i >= text.length) break;
      i += 1;
      if (isTrail(text, i)) i += 1;
    } else {
      if (i <= 0) break;
      i -= 1;
      if (isTrail(text, i) && i > 0) i -= 1;
    }
  }
  return i;
}

const characters = (text) => Array.from(text).length;

// text[from, to) in double quotes, cut to its first MostShown characters.
function quoted(text, from, to) {
  const cut = charactersFrom(text, from, MostShown);
  return `"${text.slice(from, Math.min(cut, to))}${cut < to ? '..."' : '"'}`;
}

// Where text[at, at + length) is, as two lines: a short window of the
// script and carets under the token, counted in characters as shown.
export function pointAt(text, at, length) {
  const to = Math.min(text.length, at + length, charactersFrom(text, at, MostShown));
  const start = charactersFrom(text, at, -Around);
  const end = charactersFrom(text, to, Around);
  const before = start > 0 ? '...' : '';
  const line = before + text.slice(start, end) + (end < text.length ? '...' : '');
  const carets = Math.max(1, characters(text.slice(at, to)));
  return `  ${line}\n  ${' '.repeat(before.length + characters(text.slice(start, at)))}${'^'.repeat(carets)}`;
}

export class KeyScriptError extends Error {
  // The bad token is text[at, at + length): empty where it is missing.
  constructor(text, at, length, reason) {
    super(`${reason}\n${pointAt(text, at, length)}`);
    this.at = at;
    this.length = length;
    this.reason = reason;
  }
}

// The first `wanted` (a character code) in text[from, to), or `to`: never
// looks past `to`, so that each character is read once per role.
function find(text, wanted, from, to) {
  for (let i = from; i < to; ++i) if (text.charCodeAt(i) === wanted) return i;
  return to;
}

const Comma = 44;
const At = 64;
const Plus = 43;
const Dash = 45;

// A frame number written in text[from, to), or -1.
function frameNumber(text, from, to) {
  if (to <= from || to - from > 9) return -1;
  for (let i = from; i < to; ++i) {
    const c = text.charCodeAt(i);
    if (c < 48 || c > 57) return -1;
  }
  return Number(text.slice(from, to));
}

// The keys held on each frame, as the frames where they change.
class KeyTimeline {
  // `starts` ascending, `keys[i]` held from starts[i] to starts[i + 1] - 1.
  constructor(starts, keys) {
    this.starts = starts;
    this.keys = keys;
    this.last = 0;
  }

  keysAt(frame) {
    const { starts } = this;
    let i = this.last;
    if (!(starts[i] <= frame && (i + 1 === starts.length || frame < starts[i + 1]))) {
      let low = 0;
      let high = starts.length - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (starts[middle] <= frame) low = middle;
        else high = middle - 1;
      }
      i = low;
      this.last = i;
    }
    return this.keys[i];
  }
}

// Overlapping entries add their keys: a sweep over where entries begin and
// end, counting per key bit.
function timelineOf(entries) {
  const changes = [];
  for (const { keys, first, last } of entries) {
    changes.push([first, keys, 1], [last + 1, keys, -1]);
  }
  changes.sort((a, b) => a[0] - b[0]);
  const bits = Object.values(KeyBits);
  const counts = new Map(bits.map((bit) => [bit, 0]));
  const starts = [0];
  const keys = [0];
  for (let i = 0; i < changes.length;) {
    const frame = changes[i][0];
    for (; i < changes.length && changes[i][0] === frame; ++i) {
      for (const bit of bits) if (changes[i][1] & bit) counts.set(bit, counts.get(bit) + changes[i][2]);
    }
    let held = 0;
    for (const bit of bits) if (counts.get(bit) > 0) held |= bit;
    if (held === keys[keys.length - 1]) continue;
    if (starts[starts.length - 1] === frame) keys[keys.length - 1] = held;
    else {
      starts.push(frame);
      keys.push(held);
    }
  }
  return new KeyTimeline(starts, keys);
}

// Reads `text` for a run of `frames` frames; throws KeyScriptError at the
// first bad token. Returns the script's keys by frame: keysAt(frame).
export function parseKeyScript(text, frames) {
  const refuse = (at, length, reason) => {
    throw new KeyScriptError(text, at, length, reason);
  };
  if (text === '') refuse(0, 1, 'the script is empty');
  const entries = [];
  for (let start = 0; start <= text.length;) {
    const end = find(text, Comma, start, text.length);
    const at = find(text, At, start, end);
    if (at === end) refuse(start, end - start, 'expected keys@frames, e.g. enter@40-45');
    let keys = 0;
    for (let name = start; name <= at;) {
      const plus = find(text, Plus, name, at);
      const word = text.slice(name, plus);
      const key = Object.hasOwn(KeyBits, word) ? KeyBits[word] : 0;
      if (key === 0) refuse(name, plus - name, `unknown key ${quoted(text, name, plus)} (keys: ${KeyNameList})`);
      keys |= key;
      name = plus + 1;
    }
    const firstEnd = find(text, Dash, at, end);
    const first = frameNumber(text, at + 1, firstEnd);
    const last = firstEnd === end ? first : frameNumber(text, firstEnd + 1, end);
    if (first < 0 || last < 0) {
      refuse(at + 1, end - at - 1, 'expected a frame or a range of frames, e.g. 40 or 40-45');
    }
    if (last < first) refuse(at + 1, end - at - 1, 'the range ends before it starts');
    // Frame 0 is made by Attach, before any key is read.
    if (first === 0) {
      refuse(at + 1, firstEnd - at - 1,
        'frame 0 is the start-up picture, made before any key is read: keys act from frame 1');
    }
    if (last >= frames) {
      const lastAt = firstEnd === end ? at + 1 : firstEnd + 1;
      refuse(lastAt, end - lastAt, `frame ${last} is past the last frame, ${frames - 1}`);
    }
    entries.push({ keys, first, last });
    start = end + 1;
  }
  return timelineOf(entries);
}

// A script that holds no key.
export const NoKeys = new KeyTimeline([0], [0]);
