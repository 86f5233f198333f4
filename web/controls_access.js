// Every control of a page within reach of the keyboard and named for a screen reader: a file
// picker's label becomes a real button that opens it, and a slider without a name takes its
// row's.
export function make_controls_accessible(root = document) {
  for (const input of root.querySelectorAll('label.button > input[type=file]')) {
    const label = input.parentElement;
    const picker = Object.assign(document.createElement('button'), {
      type: 'button', className: label.className, textContent: label.textContent.trim(), title: label.title,
    });
    picker.addEventListener('click', () => input.click());
    label.replaceWith(picker, input);
  }
  for (const slider of root.querySelectorAll('input[type=range]:not([aria-label])')) {
    const name = slider.closest('.setting')?.querySelector('label')?.textContent;
    if (name) slider.setAttribute('aria-label', name);
  }
}
