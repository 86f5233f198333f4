// Full screen for the stage (the Fullscreen API): a button that shows `element` on the whole
// screen, which Esc (or the button again) leaves.
import { button, set_icon } from './timeline.js';

const icons = { enter: 'fullscreen', leave: 'fullscreen-exit' };

export function exit_fullscreen() {
  if (!document.fullscreenElement) return false;
  document.exitFullscreen().catch(() => {});
  return true;
}

export function fullscreen_button(element) {
  const b = button(icons.enter, 'Full screen (Esc leaves it)', () => {
    if (exit_fullscreen()) return;
    element.requestFullscreen?.().catch(() => {});
  });
  b.classList.add('fullscreen');
  if (!document.fullscreenEnabled) b.hidden = true;
  document.addEventListener('fullscreenchange', () => {
    const full = document.fullscreenElement === element;
    set_icon(b, full ? icons.leave : icons.enter);
    const label = full ? 'Leave full screen (Esc)' : 'Full screen (Esc leaves it)';
    b.title = label;
    b.setAttribute('aria-label', label);
  });
  return b;
}
