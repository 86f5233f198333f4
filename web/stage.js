// The stage's input, for the player page and the studio: keys for the timeline and the demo,
// taps on a touch screen, and a way out by keyboard.
import { exit_fullscreen } from './fullscreen.js';

// A keydown on the stage: Tab and Shift+Tab move the focus on and never reach the demo; Esc in
// full screen leaves it (the browser's own way); then the timeline's keys and the inspector's;
// every other key is the demo's. True when the page should keep the browser from acting on it.
export function stage_key(event, player, timeline, inspector) {
  if (event.code === 'Tab') return false;
  if (event.code === 'Escape' && exit_fullscreen()) return true;
  if (timeline?.key(event)) return true;
  if (inspector?.key(event)) return true;
  return player.key(event) && !event.ctrlKey && !event.metaKey;
}

// A tap on the canvas does what a key does; a click with a mouse only starts a run that has
// ended, as before.
export function attach_stage_pointer(canvas, player) {
  let pointer = 'mouse';
  canvas.addEventListener('pointerdown', (event) => (pointer = event.pointerType));
  canvas.addEventListener('click', () => {
    canvas.focus();
    if (pointer === 'touch' || pointer === 'pen') player.tap();
    else player.click();
  });
}
