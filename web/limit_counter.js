// Each editor's limits as one types, counted by the library as the build counts them: the crawl's
// line under the caret in cells and its lines, the message's characters.
import { crawl_line_cells, line_count, message_length, source_limits } from './inf.js';

const number = new Intl.NumberFormat('en');

function count(shown, most, what) {
  return `${shown === null ? '?' : number.format(shown)} of ${number.format(most)} ${what}`;
}

// The line of text the caret is on, and its number from 1.
function caret_line(area) {
  const text = area.value;
  const start = text.lastIndexOf('\n', area.selectionStart - 1) + 1;
  const end = text.indexOf('\n', area.selectionStart);
  let line = 1;
  for (let at = text.indexOf('\n'); at !== -1 && at < start; at = text.indexOf('\n', at + 1)) line++;
  return { line, content: text.slice(start, end === -1 ? text.length : end).replace(/\r$/, '') };
}

// Keeps out (an element) saying what counter(inf, area) counts, as area's text and caret move.
function attach(inf, area, out, counter) {
  const update = () => {
    const { text, over } = counter(inf, area);
    out.textContent = text;
    out.classList.toggle('over', over);
  };
  for (const event of ['input', 'keyup', 'click', 'focus', 'select']) area.addEventListener(event, update);
  update();
  return update;
}

export function crawl_counter(inf, area, out) {
  return attach(inf, area, out, () => {
    const most = source_limits(inf).crawl;
    const { line, content } = caret_line(area);
    const cells = crawl_line_cells(inf, content);
    const lines = line_count(area.value);
    return {
      text: `line ${number.format(line)}: ${count(cells, most.cells, 'cells')} · ${count(lines, most.lines, 'lines')}`,
      over: cells === null || cells > most.cells || lines > most.lines,
    };
  });
}

export function message_counter(inf, area, out) {
  return attach(inf, area, out, () => {
    const most = source_limits(inf).message.characters;
    const length = message_length(inf, area.value);
    return { text: count(length, most, 'characters'), over: length === null || length > most };
  });
}
