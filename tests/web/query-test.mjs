// The page's readers of what a user types, under node: the key-script
// reader against the cases every reader shares (tests/data/key-scripts.tsv),
// its messages, the address reader, and a seeded fuzz loop over addresses.
//   node query-test.mjs MODULES_DIR KEY_SCRIPT_TABLE
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

const [modulesDir, tablePath] = process.argv.slice(2);
const load = (name) => import(pathToFileURL(path.join(modulesDir, name)).href);
const { parseKeyScript, KeyScriptError, LastScriptFrame } = await load('key-script.js');
const { KeyBits } = await load('key-bits.js');
const { readQuery, QueryError } = await load('page-query.js');

const keysNamed = (names) => (names === 'none' ? 0
  : names.split('+').reduce((keys, name) => keys | KeyBits[name], 0));

const characters = (text) => Array.from(text).length;

// The keys a reading holds, in the table's form: FIRST-LAST=KEYS runs.
function runsOf(timeline) {
  const names = Object.keys(KeyBits);
  const runs = [];
  timeline.starts.forEach((first, i) => {
    if (timeline.keys[i] === 0) return;
    const last = i + 1 < timeline.starts.length ? timeline.starts[i + 1] - 1 : LastScriptFrame;
    runs.push(`${first}-${last}=${names.filter((name) => timeline.keys[i] & KeyBits[name]).join('+')}`);
  });
  return runs.length === 0 ? 'none' : runs.join(' ');
}

test('every case of the shared key-script table', async () => {
  const lines = (await readFile(tablePath, 'utf8')).split('\n');
  let cases = 0;
  for (const line of lines) {
    if (line === '' || line.startsWith('#')) continue;
    const [script, framesText, result, column, token, reason] = line.split('\t');
    const frames = framesText === 'endless' ? LastScriptFrame + 1 : Number(framesText);
    cases += 1;
    if (result !== 'refused') {
      const timeline = parseKeyScript(script, frames);
      assert.equal(runsOf(timeline), result, script);
      // The runs and keysAt agree at both ends of each run.
      for (const [first, last, keys] of result === 'none' ? []
        : result.split(' ').map((run) => run.match(/^(\d+)-(\d+)=(.*)$/).slice(1))) {
        for (const frame of [Number(first), Number(last)]) {
          assert.equal(timeline.keysAt(frame), keysNamed(keys), `${script}: frame ${frame}`);
        }
      }
      continue;
    }
    assert.throws(() => parseKeyScript(script, frames), (error) => {
      assert.ok(error instanceof KeyScriptError, `${script}: ${error}`);
      assert.equal(script.slice(error.at, error.at + error.length), token, script);
      assert.equal(characters(script.slice(0, error.at)), Number(column), script);
      assert.ok(error.reason.includes(reason), `${script}: "${error.reason}"`);
      // The script, and under it one caret a character of the token.
      const shown = `\n  ${script}\n  ${' '.repeat(Number(column))}${'^'.repeat(Math.max(1, characters(token)))}`;
      assert.ok(error.message.endsWith(shown), `${script}: ${error.message}`);
      return true;
    });
  }
  assert.ok(cases > 20, `${cases} cases read`);
});

// The message's last two lines: the window of the script and the carets.
const pointer = (script) => {
  try {
    parseKeyScript(script, 100);
  } catch (error) {
    return error.message.split('\n').slice(1).join('\n');
  }
  return assert.fail(`${script} accepted`);
};

test('a refusal quotes a short window around the bad token, once, carets under it', () => {
  const long = Array.from({ length: 5000 }, (_, i) => `up@${1 + (i % 90)}`).join(',');
  const cases = [
    ['enter@4,jump@5', '  enter@4,jump@5\n          ^^^^'],
    // Counted in characters, not bytes or code units.
    ['entér@1', '  entér@1\n  ^^^^^'],
    ['up@1,ünknöwn@2', '  up@1,ünknöwn@2\n       ^^^^^^^'],
    ['😀@1', '  😀@1\n  ^'],
    [`${long},jump@5`, `  ...${`${long},`.slice(-30)}jump@5\n     ${' '.repeat(30)}^^^^`],
    [`jump@5,${long}`, `  jump@5,${long.slice(0, 27)}...\n  ^^^^`],
    [`${'x'.repeat(100000)}@5`, `  ${'x'.repeat(70)}...\n  ${'^'.repeat(40)}`],
  ];
  for (const [script, expected] of cases) assert.equal(pointer(script), expected, script.slice(0, 40));
  // The reason names a long unknown key by its start only.
  assert.throws(() => parseKeyScript(`${'y'.repeat(100000)}@5`, 100),
    (error) => error.message.length < 300 && error.reason.includes(`"${'y'.repeat(40)}..."`));
});

test('an address: a + in keys as typed, a space there a +, %2B as well', () => {
  for (const typed of ['up+right@30', 'up right@30', 'up%2Bright@30', 'up%20right@30']) {
    assert.equal(readQuery(`?keys=${typed}&frame=40`).keys, 'up+right@30', typed);
  }
  assert.deepEqual(readQuery('?frame=12&bare&simd=0&aspect=4:3'),
    { frame: '12', keys: null, bare: true, simd: false, fourByThree: true });
  const refused = [
    ['frame=1&frame=2', 'frame: given more than once'],
    ['colour=red', 'colour: unknown'],
    ['keys=up%ZZ@5', 'keys=up%ZZ@5: not a valid address'],
    ['bare=1', 'bare=1: bare takes no value'],
    ['simd=2', 'simd=2'],
    ['aspect=5:4', 'aspect=5:4'],
    [`${'q'.repeat(5000)}=1`, `${'q'.repeat(40)}...: unknown`],
  ];
  for (const [query, expected] of refused) {
    assert.throws(() => readQuery(`?${query}`),
      (error) => error instanceof QueryError && error.message.startsWith(expected), query.slice(0, 40));
  }
});

// A small seeded generator, so that a failure repeats.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { below, pick: (list) => list[below(list.length)] };
}

// The keys a well-formed script holds on `frame`, entry by entry.
function keysByEntries(script, frame) {
  let keys = 0;
  for (const entry of script.split(',')) {
    const [names, range] = entry.split('@');
    const [first, last = first] = range.split('-').map(Number);
    if (frame >= first && frame <= last) keys |= keysNamed(names.split('+').join('+'));
  }
  return keys;
}

// Read in one pass: a search that looked past its entry would read this
// script once per entry.
test('a long script is read, and its keys found, in bounded work', () => {
  const names = ['enter', 'up', 'left', 'down+right'];
  const script = Array.from({ length: 119659 }, (_, i) => `${names[i % 4]}@${2 * i + 1}`).join(',');
  const timeline = parseKeyScript(script, LastScriptFrame + 1);
  const expected = [0, KeyBits.enter, 0, KeyBits.up, 0, KeyBits.left, 0, KeyBits.down | KeyBits.right];
  for (let frame = 0; frame < 2 * 119659; ++frame) {
    if (timeline.keysAt(frame) !== expected[frame % 8]) assert.fail(`frame ${frame}`);
  }
});

// A well-formed script of a few overlapping entries on frames 1 to 12.
function wellFormed(random) {
  const names = Object.keys(KeyBits);
  return Array.from({ length: 1 + random.below(5) }, () => {
    const keys = Array.from({ length: 1 + random.below(2) }, () => random.pick(names)).join('+');
    const first = 1 + random.below(12);
    return random.below(2) ? `${keys}@${first}` : `${keys}@${first}-${first + random.below(12 - first + 1)}`;
  }).join(',');
}

test('fuzz: any address is read or refused by name, never thrown otherwise', () => {
  const random = generator(20261225);
  const pieces = ['enter', 'up', 'down', 'left', 'right', '@', '+', ',', '-', ' ', '%2B', '%20',
    '%', '%E0%A4', '1', '9', '0', '999999999', '1000000000', 'é', '😀', '\u0000', '=', '&', 'x'];
  const names = ['frame', 'keys', 'bare', 'simd', 'aspect', 'nope', '', 'frame', 'keys'];
  const piecesOf = (most) => Array.from({ length: random.below(most) },
    () => random.pick(pieces)).join('');
  for (let round = 0; round < 4000; ++round) {
    const parts = Array.from({ length: 1 + random.below(4) }, () => {
      const name = random.pick(names);
      if (random.below(4) === 0) return `keys=${wellFormed(random)}`;
      return random.below(8) === 0 ? `${name}${piecesOf(4)}` : `${name}=${piecesOf(12)}`;
    });
    const query = `?${parts.join('&')}`;
    let options;
    try {
      options = readQuery(query);
    } catch (error) {
      assert.ok(error instanceof QueryError, `${query}: ${error}`);
      assert.ok(error.message.length <= 200, `${query}: ${error.message.length} characters`);
      assert.ok(/^[^:]*:/.test(error.message), `${query}: ${error.message}`);
      continue;
    }
    if (options.keys === null) continue;
    const frames = /^[0-9]{1,7}$/.test(options.frame ?? '') ? Number(options.frame) + 1 : LastScriptFrame + 1;
    let timeline;
    try {
      timeline = parseKeyScript(options.keys, frames);
    } catch (error) {
      assert.ok(error instanceof KeyScriptError, `${query}: ${error}`);
      assert.ok(error.at >= 0 && error.at + error.length <= Math.max(options.keys.length, 1), query);
      const [, line, carets] = error.message.split('\n');
      assert.ok(line.length <= 2 + 3 + 30 + 80 + 30 + 3 && /^ *\^+$/.test(carets), `${query}: ${error.message}`);
      continue;
    }
    for (let i = 0; i < 8; ++i) {
      const frame = random.below(14);
      assert.equal(timeline.keysAt(frame), keysByEntries(options.keys, frame), `${query}, frame ${frame}`);
    }
  }
});
