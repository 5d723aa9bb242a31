// What the page measures of a show, for its measurements (bench/web) and tests.

// p-th percentile of `values` (0 when empty).
function percentile(values, p) {
  if (!values.length) return 0;
  const sorted = Float64Array.from(values).sort();
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

// What the page measures of a show: the main thread's time per retrace (the program's work
// in the retrace and the drawing of its picture), and the retraces the program did not
// wait for.
export class Stats {
  constructor() {
    this.work = [];
    this.draw = [];
    this.frame = new Map(); // retrace -> milliseconds
    this.missed = 0;
    this.missedAt = []; // milliseconds after the start
    this.last = -1;
    this.startedAt = 0;
  }
  shown(retrace, ms, counting) {
    if (counting) {
      if (this.last >= 0 && retrace > this.last + 1) {
        this.missed += retrace - this.last - 1;
        this.missedAt.push(Math.round(performance.now() - this.startedAt));
      }
      this.last = retrace;
      this.work.push(ms);
      this.frame.set(retrace, ms);
    }
  }
  drawn(retrace, ms) {
    this.draw.push(ms);
    if (this.frame.has(retrace)) this.frame.set(retrace, this.frame.get(retrace) + ms);
  }
  summary() {
    const frames = [...this.frame.values()];
    return {
      retraces: this.work.length,
      missed: this.missed,
      missedAt: this.missedAt,
      frameP95: percentile(frames, 95),
      workP95: percentile(this.work, 95),
      drawP95: percentile(this.draw, 95),
      seconds: this.startedAt ? (performance.now() - this.startedAt) / 1000 : 0,
    };
  }
}
