// How many steps are due, from a clock in milliseconds: a whole number of
// steps per elapsed time since the count began, so no rounding accumulates.
// The element's own clock and its worker's both count this way.

export const StepsPerSecond = 70;
// After a stall (a busy machine, a debugger) at most this many steps are
// made up at once; the clock then counts again from there.
const MostCatchUp = 4;

export class Pacer {
  constructor() { this.reset(); }

  // The next call starts the count afresh (after a pause, a hidden page).
  reset() { this.origin = null; this.done = 0; }

  due(now) {
    if (this.origin === null) {
      this.origin = now;
      return 0;
    }
    const owed = Math.floor(((now - this.origin) * StepsPerSecond) / 1000) - this.done;
    if (owed > MostCatchUp) {
      this.origin = now;
      this.done = 0;
      return MostCatchUp;
    }
    this.done += owed;
    return owed;
  }
}
