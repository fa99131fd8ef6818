// The test prefix's registry through Wine's own "reg" program.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

// The output of "reg", or null when it failed (a key or value not there).
export async function reg(...args) {
  try {
    const { stdout } = await run(process.env.QE_WINE_RUN, [process.env.QE_WINEPREFIX, 'reg', ...args]);
    return stdout;
  } catch {
    return null;
  }
}
