// A mistake shown where it is: its editor scrolls to the place and a mark stands on that
// character, measured in a hidden copy of the editor's text so that wrapped lines and tabs stand
// where the editor draws them.

// The offset in text of the place a message names, line and the offset of the column within it
// (see column_offset); the end of the text for a line past it.
export function place_offset(text, line, column_offset) {
  let at = 0;
  for (let n = 1; n < line; n++) {
    const end = text.indexOf('\n', at);
    if (end === -1) return text.length;
    at = end + 1;
  }
  const end = text.indexOf('\n', at);
  const content = text.slice(at, end === -1 ? text.length : end).replace(/\r$/, '');
  return at + Math.min(column_offset(content), content.length);
}

// The offset within a line of its column-th character (counted from 1); past its end, the end.
export function character_column(content, column) {
  let at = 0;
  let n = 1;
  for (const c of content) {
    if (n++ === column) return at;
    at += c.length;
  }
  return at;
}

// The same for a line whose columns are cells, as cells(text) counts those of a text: the
// character standing at one is the largest prefix whose next character starts at or before it.
export function cell_column(cells) {
  return (content, column) => {
    const characters = [...content];
    const starts_at = (k) => cells(`${characters.slice(0, k).join('')}x`) ?? Infinity;
    let [low, high] = [0, characters.length];
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts_at(middle) <= column) low = middle;
      else high = middle - 1;
    }
    return characters.slice(0, low).join('').length;
  };
}

// The mark of one editor (a textarea inside its .code box).
export class MistakeMark {
  constructor(area) {
    this.area = area;
    this.offset = null;
    this.mark = Object.assign(document.createElement('div'), { className: 'mistake-mark', hidden: true });
    this.mark.setAttribute('aria-hidden', 'true');
    this.copy = Object.assign(document.createElement('div'), { className: 'mistake-copy' });
    this.copy.setAttribute('aria-hidden', 'true');
    area.parentElement.append(this.mark, this.copy);
    area.addEventListener('scroll', () => this.place());
    // What was marked moves with the text: the next build marks it again.
    area.addEventListener('input', () => this.hide());
    new ResizeObserver(() => this.offset !== null && this.show(this.offset, { scroll: false })).observe(area);
  }

  // Marks the character at offset and, unless it is in view, scrolls the editor (and the page)
  // to it.
  show(offset, { scroll = true } = {}) {
    this.offset = offset;
    const { area, copy } = this;
    const style = getComputedStyle(area);
    for (const name of ['font', 'letterSpacing', 'whiteSpace', 'overflowWrap', 'wordBreak', 'tabSize',
      'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft']) copy.style[name] = style[name];
    copy.style.width = `${area.clientWidth}px`;
    const text = area.value;
    const character = Object.assign(document.createElement('span'), {
      textContent: text[offset] && text[offset] !== '\n' ? text[offset] : '\u200b',
    });
    copy.replaceChildren(document.createTextNode(text.slice(0, offset)), character);
    this.at = { left: character.offsetLeft, top: character.offsetTop, width: character.offsetWidth, height: character.offsetHeight };
    copy.replaceChildren();
    if (scroll) {
      const { top, left, height } = this.at;
      if (top < area.scrollTop || top + height > area.scrollTop + area.clientHeight) {
        area.scrollTop = top - (area.clientHeight - height) / 2;
      }
      if (left < area.scrollLeft || left > area.scrollLeft + area.clientWidth - 16) {
        area.scrollLeft = Math.max(0, left - area.clientWidth / 2);
      }
      area.parentElement.scrollIntoView({ block: 'nearest' });
    }
    this.place();
  }

  hide() {
    this.offset = null;
    this.mark.hidden = true;
  }

  place() {
    if (this.offset === null) return;
    const { area, mark, at } = this;
    const top = area.offsetTop + at.top - area.scrollTop;
    const left = area.offsetLeft + at.left - area.scrollLeft;
    const inside = top >= area.offsetTop && top + at.height <= area.offsetTop + area.clientHeight
      && left >= area.offsetLeft && left < area.offsetLeft + area.clientWidth;
    mark.hidden = !inside;
    Object.assign(mark.style, { top: `${top}px`, left: `${left}px`, width: `${Math.max(at.width, 4)}px`, height: `${at.height}px` });
  }
}
