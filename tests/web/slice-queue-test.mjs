// The page's queue of far-frame work under node, by a clock of its own:
// however many jobs wait, no task runs past its slice by more than a step,
// the jobs move on in turns at the same pace, and one that fails or is no
// longer wanted leaves the others going.
//   node slice-queue-test.mjs MODULES_DIR
import assert from 'node:assert/strict';
import path from 'node:path';
import test from 'node:test';
import { pathToFileURL } from 'node:url';

const { SliceQueue, SliceMilliseconds } = await import(
  pathToFileURL(path.join(process.argv[2], 'slice-queue.js')).href);

// A queue whose tasks the test runs one by one, with a clock that moves
// only by the steps the jobs make.
function queueByHand() {
  let now = 0;
  const tasks = [];
  const queue = new SliceQueue({ now: () => now, post: (run) => tasks.push(run) });
  return { queue, tasks, advance(ms) { now += ms; }, get now() { return now; } };
}

// A job of `steps` steps of `stepMs` each; progress[i] counts its steps.
function jobOf(hand, steps, stepMs, progress, i) {
  progress[i] = 0;
  return (until) => {
    do {
      hand.advance(stepMs);
      progress[i] += 1;
    } while (progress[i] < steps && hand.now < until);
    return progress[i] === steps;
  };
}

test('tasks stay within a slice and jobs move on together, however many', () => {
  for (const [jobs, steps, stepMs] of [[1, 5000, 0.3], [50, 2000, 0.3], [500, 40, 0.3], [3, 100000, 0.05]]) {
    const hand = queueByHand();
    const progress = [];
    for (let i = 0; i < jobs; ++i) hand.queue.add(jobOf(hand, steps, stepMs, progress, i));
    assert.equal(hand.tasks.length, 1, 'one task waits, whatever the number of jobs');
    // One turn's steps, and one more where a slice's end split a turn:
    // the most one job can be ahead of another, at any time.
    const turnSteps = Math.ceil(Math.max(SliceMilliseconds / jobs, 1) / stepMs) + 2;
    let tasksRun = 0;
    while (hand.tasks.length > 0) {
      const begin = hand.now;
      hand.tasks.shift()();
      tasksRun += 1;
      assert.ok(hand.now - begin <= SliceMilliseconds + stepMs + 1e-9,
        `${jobs} jobs: a task of ${hand.now - begin} ms`);
      assert.ok(hand.tasks.length <= 1, `${jobs} jobs: ${hand.tasks.length} tasks waiting`);
      const unfinished = progress.filter((p) => p < steps);
      if (unfinished.length > 0) {
        const spread = Math.max(...progress) - Math.min(...unfinished);
        assert.ok(spread <= turnSteps, `${jobs} jobs: one ${spread} steps ahead of another`);
      }
    }
    assert.deepEqual(progress, Array(jobs).fill(steps), `${jobs} jobs: all done`);
    assert.equal(hand.queue.size, 0);
    // The whole slice is used: the work takes as few tasks as it can.
    const least = Math.ceil((jobs * steps * stepMs) / (SliceMilliseconds + stepMs));
    assert.ok(tasksRun <= least * 1.1 + jobs, `${jobs} jobs: ${tasksRun} tasks for ${least}`);
  }
});

test('a job that throws or is no longer wanted is dropped; the others finish', () => {
  const hand = queueByHand();
  const progress = [];
  const reported = [];
  const saved = globalThis.reportError;
  globalThis.reportError = (error) => reported.push(error.message);
  try {
    hand.queue.add(() => { throw new Error('broken'); });
    hand.queue.add(jobOf(hand, 300, 0.3, progress, 0));
    hand.queue.add(() => true);
    hand.queue.add(jobOf(hand, 300, 0.3, progress, 1));
    while (hand.tasks.length > 0) hand.tasks.shift()();
  } finally {
    globalThis.reportError = saved;
  }
  assert.deepEqual(progress, [300, 300]);
  assert.deepEqual(reported, ['broken']);
  // Added again after it emptied, it runs again.
  hand.queue.add(jobOf(hand, 10, 0.3, progress, 2));
  assert.equal(hand.tasks.length, 1);
  hand.tasks.shift()();
  assert.equal(progress[2], 10);
});
