// The glyph editor: a table of all 256 codes and the chosen glyph's 8x8 pixels, painted with the
// mouse, a finger or the keyboard (arrows move, Space or Enter paints). The font's text stays the
// one source: the editor reads the glyphs the build reads from it and hands each painted glyph
// back to be drawn into it.
const side = 8;
document.head.append(Object.assign(document.createElement('link'), { rel: 'stylesheet', href: 'glyph_editor.css' }));
const columns = 16;
// A code's cell in the table, in CSS pixels: its glyph at twice its size in the middle.
const cell = 20;
const scale = 2;
const margin = (cell - side * scale) / 2;

// Every glyph of the font, light on nothing, in a sheet of 16 by 16 cells: the table's picture.
function glyph_sheet(rows) {
  const canvas = Object.assign(document.createElement('canvas'), { width: columns * cell, height: columns * cell });
  const context = canvas.getContext('2d');
  context.fillStyle = '#ddd';
  for (let code = 0; code < 256; code++) {
    const x = (code % columns) * cell + margin;
    const y = Math.floor(code / columns) * cell + margin;
    for (let r = 0; r < side; r++) {
      for (let c = 0; c < side; c++) {
        if (rows[code * side + r] & (0x80 >> c)) context.fillRect(x + c * scale, y + r * scale, scale, scale);
      }
    }
  }
  return `url(${canvas.toDataURL()})`;
}

// Arrow keys over a grid of width items: the index they lead to from at, or null.
function arrow_move(event, at, width, count) {
  const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -width, ArrowDown: width }[event.key];
  if (step === undefined) return null;
  const next = at + step;
  return next >= 0 && next < count ? next : at;
}

// A grid of buttons with one tab stop, the one at `current`; arrows move it.
function roving(buttons, width, on_move) {
  buttons.forEach((button, k) => {
    button.tabIndex = -1;
    button.addEventListener('keydown', (event) => {
      const next = arrow_move(event, k, width, buttons.length);
      if (next === null) return;
      event.preventDefault();
      on_move(next);
      buttons[next].focus();
    });
  });
}

export class GlyphEditor {
  // characters: the character each code shows; code: the one shown first; read(): the font's
  // glyphs { rows } or { error } (or { note } when the font is not text art); paint(code, rows):
  // draws a glyph into the font.
  constructor(root, { characters, code, read, paint }) {
    this.read = read;
    this.paint = paint;
    this.code = code;
    this.pixel = 0;
    const title = Object.assign(document.createElement('div'), { className: 'glyph-title' });
    title.setAttribute('aria-live', 'polite');
    const pixels = Object.assign(document.createElement('div'), { className: 'glyph-pixels' });
    pixels.setAttribute('role', 'group');
    const table = Object.assign(document.createElement('div'), { className: 'glyph-table' });
    table.setAttribute('role', 'group');
    table.setAttribute('aria-label', 'all 256 codes: choose one to paint');
    this.note = Object.assign(document.createElement('div'), { className: 'glyph-note' });
    this.title = title;
    this.pixel_buttons = [];
    for (let k = 0; k < side * side; k++) {
      const button = Object.assign(document.createElement('button'), { type: 'button', className: 'pixel' });
      button.addEventListener('click', () => this.toggle(k));
      this.pixel_buttons.push(button);
    }
    pixels.append(...this.pixel_buttons);
    roving(this.pixel_buttons, side, (k) => this.focus_pixel(k));
    this.code_buttons = characters.map((character, code) => {
      // Each code shows its glyph as the font draws it (a piece of the table's sheet).
      const button = Object.assign(document.createElement('button'), { type: 'button', className: 'code' });
      button.style.backgroundPosition = `${-(code % columns) * cell}px ${-Math.floor(code / columns) * cell}px`;
      button.setAttribute('aria-label', `code ${code}${code === 0 || code === 32 || code === 255 ? '' : `, ${character}`}`);
      button.addEventListener('click', () => this.choose(code));
      return button;
    });
    table.append(...this.code_buttons);
    this.table = table;
    this.sheet_of = null;
    roving(this.code_buttons, columns, (code) => this.choose(code));
    this.characters = characters;
    const painter = Object.assign(document.createElement('div'), { className: 'glyph-painter' });
    painter.append(title, pixels);
    root.append(painter, table, this.note);
    this.show();
  }

  // Shows code's glyph (a character clicked in the crawl or the message, or in the table).
  choose(code) {
    this.code = code;
    this.show();
  }

  focus_pixel(k) {
    this.pixel_buttons[this.pixel].tabIndex = -1;
    this.pixel = k;
    this.pixel_buttons[k].tabIndex = 0;
  }

  rows() {
    const glyphs = this.read();
    return glyphs.rows ? glyphs.rows.slice(this.code * side, this.code * side + side) : null;
  }

  toggle(k) {
    const rows = this.rows();
    if (!rows) return;
    this.focus_pixel(k);
    rows[Math.floor(k / side)] ^= 0x80 >> (k % side);
    this.paint(this.code, rows);
    this.show();
  }

  // Draws the chosen glyph as the font has it now.
  show() {
    const glyphs = this.read();
    const { code } = this;
    const shown = code === 0 || code === 32 || code === 255 ? '' : ` ${this.characters[code]}`;
    this.title.textContent = `glyph ${code}${shown}`;
    this.note.textContent = glyphs.error ? `Painting waits for the font to build: ${glyphs.error}` : glyphs.note ?? '';
    this.pixel_buttons.forEach((button, k) => {
      const r = Math.floor(k / side);
      const ink = Boolean(glyphs.rows && (glyphs.rows[code * side + r] & (0x80 >> (k % side))));
      button.disabled = !glyphs.rows;
      button.setAttribute('aria-pressed', String(ink));
      button.setAttribute('aria-label', `glyph ${code}, row ${r + 1}, column ${(k % side) + 1}`);
    });
    this.pixel_buttons[this.pixel].tabIndex = 0;
    if (glyphs.rows && glyphs !== this.sheet_of) {
      this.sheet_of = glyphs;
      this.table.style.setProperty('--glyphs', glyph_sheet(glyphs.rows));
    }
    this.code_buttons.forEach((button, k) => {
      button.tabIndex = k === code ? 0 : -1;
      button.setAttribute('aria-pressed', String(k === code));
    });
  }
}
