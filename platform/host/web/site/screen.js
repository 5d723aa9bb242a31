// The page's side of the web host's screen: the page's one canvas on black, with the 320 x 200
// picture in the largest 4:3 area that fits, enlarged by nearest neighbour to a whole
// multiple and then smoothly down to that area, so every pixel has the same size. The
// picture shown last is drawn at the browser's next animation frame.

const WIDTH = 320;
const HEIGHT = 200;

function surface(width, height) {
  if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(width, height);
  const c = document.createElement('canvas'); // never put on the page
  c.width = width;
  c.height = height;
  return c;
}

// The largest 4:3 area of an `ow` x `oh` output, centred, its other side rounded to the
// nearest pixel, as the window computes it.
export function pictureArea(ow, oh) {
  let aw = ow;
  let ah = Math.floor((ow * 3 + 2) / 4);
  if (ah > oh) {
    ah = oh;
    aw = Math.floor((oh * 4 + 1) / 3);
  }
  return { x: Math.floor((ow - aw) / 2), y: Math.floor((oh - ah) / 2), w: aw, h: ah };
}

export class Screen {
  constructor(canvas) {
    this.canvas = canvas;
    this.context = canvas.getContext('2d', { alpha: false });
    this.picture = surface(WIDTH, HEIGHT);
    this.pictureContext = this.picture.getContext('2d', { alpha: false });
    this.image = this.pictureContext.createImageData(WIDTH, HEIGHT);
    this.rgba = new Uint32Array(this.image.data.buffer);
    this.placed = '';
    this.pixels = new Uint8Array(WIDTH * HEIGHT);
    this.dac = new Uint8Array(768);
    this.lut = new Uint32Array(256);
    this.lutDac = null;
    this.pending = false;
    this.frame = -1; // the retrace whose picture was drawn last
    this.shown = -1; // the retrace whose picture waits to be drawn
    this.ondraw = null; // (milliseconds spent) after each drawing
    this.onfit = null;
    window.addEventListener('resize', () => this.request());
  }

  // The picture of retrace `retrace`: `pixels` palette indices through `dac`, the 256 colours'
  // eight-bit levels as the program converted them from the DAC's six bits.
  show(pixels, width, height, dac, retrace) {
    if (width !== WIDTH || height !== HEIGHT) return;
    this.pixels.set(pixels);
    this.dac.set(dac);
    this.shown = retrace;
    this.request();
  }

  request() {
    if (this.pending) return;
    this.pending = true;
    requestAnimationFrame(() => this.draw());
  }

  // The colours as opaque RGBA words (little-endian: red in the low byte).
  updateLut() {
    const d = this.dac;
    if (this.lutDac && this.lutDac.every((v, i) => v === d[i])) return;
    for (let i = 0; i < 256; ++i)
      this.lut[i] = (0xff000000 | (d[3 * i + 2] << 16) | (d[3 * i + 1] << 8) | d[3 * i]) >>> 0;
    this.lutDac = d.slice();
  }

  draw() {
    this.pending = false;
    const begun = performance.now();
    this.updateLut();
    const px = this.pixels;
    const rgba = this.rgba;
    const lut = this.lut;
    for (let i = 0; i < px.length; ++i) rgba[i] = lut[px[i]];
    this.pictureContext.putImageData(this.image, 0, 0);
    this.present();
    this.frame = this.shown;
    this.ondraw?.(performance.now() - begun);
  }

  // The canvas holds the picture at a whole multiple of its size, enlarged by nearest
  // neighbour; the page sets the canvas in the 4:3 area, where the browser's compositor
  // scales it smoothly down, off the page's thread.
  present() {
    const ratio = window.devicePixelRatio || 1;
    const ow = Math.max(1, Math.round(window.innerWidth * ratio));
    const oh = Math.max(1, Math.round(window.innerHeight * ratio));
    const area = pictureArea(ow, oh);
    const sx = Math.max(1, Math.ceil(area.w / WIDTH));
    const sy = Math.max(1, Math.ceil(area.h / HEIGHT));
    const c = this.canvas;
    if (c.width !== WIDTH * sx || c.height !== HEIGHT * sy) {
      c.width = WIDTH * sx;
      c.height = HEIGHT * sy;
    }
    if (this.placed !== `${ow} ${oh}`) {
      this.placed = `${ow} ${oh}`;
      c.style.left = `${area.x / ratio}px`;
      c.style.top = `${area.y / ratio}px`;
      c.style.width = `${area.w / ratio}px`;
      c.style.height = `${area.h / ratio}px`;
    }
    this.context.imageSmoothingEnabled = false;
    this.context.drawImage(this.picture, 0, 0, c.width, c.height);
  }

  // The picture drawn last, as 320 x 200 RGBA bytes (for the page's tests).
  lastPicture() {
    return this.pictureContext.getImageData(0, 0, WIDTH, HEIGHT).data;
  }
}
