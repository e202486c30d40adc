// One queue of short tasks for every far frame a page computes: each task
// runs for at most one slice, and gives the jobs waiting turns in a ring,
// so that however many elements compute, each moves on at the same pace
// and the page's own timers, input and drawing run between two tasks.

// A task's length: well under the 50 ms that makes a task a long one,
// leaving room for one more step and a busy machine.
export const SliceMilliseconds = 20;
// The least time one job is given in its turn, so that many jobs do not
// spend the slice on turns of a step each.
const LeastTurnMilliseconds = 1;

// The next task, as soon as the browser can run it: a message to oneself
// is not throttled as a chain of zero timeouts is (4 ms each after the
// fifth).
function messageTasks() {
  if (typeof MessageChannel !== 'function') return (run) => setTimeout(run, 0);
  let channel = null;
  return (run) => {
    if (channel === null) channel = new MessageChannel();
    channel.port1.onmessage = run;
    channel.port2.postMessage(null);
  };
}

export class SliceQueue {
  // now() reads the clock in milliseconds; post(run) runs run in a task
  // of its own later.
  constructor({ now = () => performance.now(), post = messageTasks() } = {}) {
    this.now = now;
    this.post = post;
    this.jobs = [];
    this.next = 0;
    this.owed = null;
    this.posted = false;
  }

  // Adds a job: work(until) computes until the clock reads `until` (at
  // least one step, so that every turn moves on) and returns true once the
  // job is done, or no longer wanted. A job that throws is dropped.
  add(work) {
    this.jobs.push(work);
    this.#post();
  }

  get size() { return this.jobs.length; }

  #post() {
    if (this.posted || this.jobs.length === 0) return;
    this.posted = true;
    this.post(() => this.#run());
  }

  #run() {
    this.posted = false;
    const sliceEnd = this.now() + SliceMilliseconds;
    const turn = Math.max(SliceMilliseconds / this.jobs.length, LeastTurnMilliseconds);
    while (this.jobs.length > 0) {
      const start = this.now();
      if (start >= sliceEnd) break;
      if (this.next >= this.jobs.length) {
        this.next = 0;
        this.owed = null;
      }
      const work = this.jobs[this.next];
      const turnEnd = start + (this.owed ?? turn);
      this.owed = null;
      let done;
      try {
        done = work(Math.min(turnEnd, sliceEnd));
      } catch (error) {
        done = true;
        (globalThis.reportError ?? console.error)(error);
      }
      // A turn the slice's end cut short goes on first in the next task,
      // for the time it was owed.
      const owed = turnEnd - this.now();
      if (done) this.jobs.splice(this.next, 1);
      else if (owed > 0) this.owed = owed;
      else this.next += 1;
    }
    this.#post();
  }
}

// The page's queue, shared by all its elements.
export const pageSlices = new SliceQueue();
