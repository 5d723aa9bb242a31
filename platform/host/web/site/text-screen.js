// The text screen: what the program prints, on 80 x 25 cells; it shows once the program has
// gone back to text mode.
export class TextScreen {
  constructor(element) {
    this.element = element;
    this.clear();
  }
  clear() {
    this.lines = [''];
    this.column = 0;
    this.render();
  }
  put(code) {
    const ch = String.fromCharCode(code);
    if (ch === '\n') {
      this.lines.push('');
      this.column = 0;
      if (this.lines.length > 25) this.lines.shift();
    } else if (ch === '\r') {
      this.column = 0;
    } else if (this.column < 80) {
      const i = this.lines.length - 1;
      const line = this.lines[i].padEnd(this.column);
      this.lines[i] = line.slice(0, this.column) + ch + line.slice(this.column + 1);
      ++this.column;
    }
    this.render();
  }
  // The page's own message, wrapped at spaces to the screen's 80 columns.
  write(message) {
    const lines = [''];
    for (const word of message.split(' ')) {
      const last = lines[lines.length - 1];
      if (last && last.length + 1 + word.length > 80) lines.push(word);
      else lines[lines.length - 1] = last ? `${last} ${word}` : word;
    }
    for (const ch of lines.join('\n')) this.put(ch.charCodeAt(0));
  }
  render() {
    this.element.textContent = this.lines.join('\n');
  }
}
