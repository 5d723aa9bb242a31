// What a screen reader hears of the show: the texts the program prints and the words of the
// credit pictures as they appear, through a polite live region. The texts of one retrace are
// one announcement; one that is the same as the last announcement is not made again (the
// story lines are printed anew in every frame they stand).

export class Spoken {
  // `words` maps a credit picture's file to its words; `announce` takes each announcement.
  constructor(words, announce) {
    this.words = words;
    this.announce = announce;
    this.pending = [];
    this.last = '';
  }

  say(text) {
    this.pending.push(text);
  }

  credit(file) {
    const words = this.words[file];
    if (words) this.pending.push(words);
  }

  // The end of a retrace.
  retrace() {
    if (!this.pending.length) return;
    const text = this.pending.join(' ').replace(/\s+/g, ' ').trim();
    this.pending = [];
    if (!text || text === this.last) return;
    this.last = text;
    this.announce(text);
  }
}
