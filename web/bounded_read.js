// Outside bytes, read never past a bound: the first bytes of a picked or dropped file, and
// deflate or gzip unpacked by the browser's own stream, which stops (aborted) as soon as its
// output passes the bound, so that a small input never unpacks to gigabytes.

// Fed in pieces this small, the stream holds at most about a MiB of output that is not yet read
// (deflate packs at most some 1032 bytes into one).
const piece_bytes = 1024;

// { bytes }: the file's first bytes, at most limit; or { fault }, one line on why it cannot be read.
export async function read_file_start(file, limit) {
  try {
    return { bytes: new Uint8Array(await file.slice(0, limit).arrayBuffer()) };
  } catch (error) {
    return { fault: `${file.name}: cannot be read: ${error.message || error.name}` };
  }
}

// What bytes unpack to in format ('deflate' or 'gzip'), or null once that passes limit bytes.
// Throws for a stream that is cut short or corrupt.
export async function unpack(bytes, format, limit) {
  let at = 0;
  const input = new ReadableStream({
    pull(controller) {
      if (at >= bytes.length) {
        controller.close();
        return;
      }
      controller.enqueue(bytes.subarray(at, at + piece_bytes));
      at += piece_bytes;
    },
  }, { highWaterMark: 0 });
  const reader = input.pipeThrough(new DecompressionStream(format)).getReader();
  const chunks = [];
  let size = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    size += value.length;
    if (size > limit) {
      await reader.cancel().catch(() => {});
      return null;
    }
    chunks.push(value);
  }
  const unpacked = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    unpacked.set(chunk, offset);
    offset += chunk.length;
  }
  return unpacked;
}
