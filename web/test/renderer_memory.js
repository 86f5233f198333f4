// What a tab holds in memory, read from the system: the resident memory of the browser's largest
// renderer, that of the one tab open, in megabytes; session is a browser CDP session.
import fs from 'node:fs';

export async function renderer_megabytes(session) {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  let most = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    try {
      const kb = Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${id}/status`, 'utf8'))[1]);
      most = Math.max(most, kb / 1024);
    } catch {
      // gone meanwhile
    }
  }
  return most;
}
