// What the page's address asks for:
//   ?frame=N      frame N and nothing after it
//   &keys=SCRIPT  keys held on given frames, by kalto-render's --keys rules;
//                 a '+' is taken as typed (an address would make it a
//                 space), a space reads as '+', and %2B works too
//   &bare         only the picture, at 1:1, at the page's top-left corner
//   &simd=0       the plain build even where SIMD would run
//   &aspect=4:3   the picture as a 4:3 screen showed it (16:10 the default)
// Every refusal is a QueryError naming the bad part, quoting at most a
// short piece of it. The values of frame and keys go to the element as
// they are, which refuses a bad one with its own message.

export class QueryError extends Error {}

const Names = ['frame', 'keys', 'bare', 'simd', 'aspect'];
const MostQuoted = 40;

function quote(text) {
  const chars = Array.from(text.length > 4 * MostQuoted ? text.slice(0, 4 * MostQuoted) : text);
  return chars.length > MostQuoted ? `${chars.slice(0, MostQuoted).join('')}...` : chars.join('');
}

function decode(text, part) {
  try {
    return decodeURIComponent(text);
  } catch {
    throw new QueryError(`${quote(part)}: not a valid address (a % not followed by two hex digits)`);
  }
}

// The query string `search` (with or without its '?') as the element's
// settings: { frame, keys, bare, simd, fourByThree }.
export function readQuery(search) {
  const options = { frame: null, keys: null, bare: false, simd: true, fourByThree: false };
  const seen = new Set();
  for (const part of search.replace(/^\?/, '').split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const rawName = equals < 0 ? part : part.slice(0, equals);
    const rawValue = equals < 0 ? '' : part.slice(equals + 1);
    const name = decode(rawName.replaceAll('+', ' '), part);
    // Only a key script can hold a '+'; elsewhere it is a space as usual.
    const value = name === 'keys'
      ? decode(rawValue, part).replaceAll(' ', '+')
      : decode(rawValue.replaceAll('+', ' '), part);
    if (!Names.includes(name)) {
      throw new QueryError(`${quote(name)}: unknown (the page takes ${Names.join(', ')})`);
    }
    if (seen.has(name)) throw new QueryError(`${name}: given more than once`);
    seen.add(name);
    if (name === 'frame') {
      options.frame = value;
    } else if (name === 'keys') {
      options.keys = value;
    } else if (name === 'bare') {
      if (value !== '') throw new QueryError(`bare=${quote(value)}: bare takes no value`);
      options.bare = true;
    } else if (name === 'simd') {
      if (value !== '0' && value !== '1') throw new QueryError(`simd=${quote(value)}: expected 0 or 1`);
      options.simd = value === '1';
    } else if (value === '4:3' || value === '16:10') {
      options.fourByThree = value === '4:3';
    } else {
      throw new QueryError(`aspect=${quote(value)}: expected 4:3 or 16:10`);
    }
  }
  return options;
}
