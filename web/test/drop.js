// A file dropped onto a page, as a user drags one from the desktop.

// Drops bytes, as a file named name, onto the page.
export async function drop(page, name, bytes) {
  const data = await page.evaluateHandle(([n, b]) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(b)], n));
    return transfer;
  }, [name, [...bytes]]);
  await page.dispatchEvent('body', 'drop', { dataTransfer: data });
}
