// The loading screen, in the page from its first paint: the title, a bar and a count of the
// bytes, which follow every chunk, and the status region, which speaks at each quarter only
// (a screen reader would read every change of it).
const kB = (n) => Math.round(n / 1000).toLocaleString('en');

export class LoadingScreen {
  constructor(root) {
    this.root = root;
    this.bar = root.querySelector('#bar');
    this.fill = root.querySelector('#fill');
    this.count = root.querySelector('#count');
    this.status = root.querySelector('#status');
    this.quarter = 0; // the last quarter spoken
  }

  update(done, total) {
    const part = total ? Math.min(1, done / total) : 0;
    this.fill.style.transform = `scaleX(${part})`;
    this.count.textContent = `loading ${kB(done)}${total ? ` of ${kB(total)}` : ''} kB`;
    const quarter = Math.floor(part * 4);
    if (quarter > this.quarter) {
      this.quarter = quarter;
      this.bar.setAttribute('aria-valuenow', String(quarter * 25));
      this.status.textContent = `loading, ${quarter * 25} %`;
    }
  }

  hide() {
    this.root.hidden = true;
  }
}
