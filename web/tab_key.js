// Tab types a tab into an editor whose text gives it a meaning; Esc, then Tab, moves on as Tab
// does elsewhere (as in other code editors), and Shift+Tab always moves back.
export function tab_types_tab(area) {
  let leaving = false;
  area.addEventListener('keydown', (event) => {
    const plain_tab = event.key === 'Tab' && !event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
    if (plain_tab && !leaving) {
      event.preventDefault();
      // As typed: the editor's undo takes it back.
      if (!document.execCommand('insertText', false, '\t')) {
        area.setRangeText('\t', area.selectionStart, area.selectionEnd, 'end');
        area.dispatchEvent(new Event('input'));
      }
    }
    leaving = event.key === 'Escape';
  });
  area.addEventListener('blur', () => (leaving = false));
}
