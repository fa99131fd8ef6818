// The test prefix's registry through Wine's own "reg" program.
import { runUnderWine } from './wine_start.mjs';

// The output of "reg", or null when it said no (exit code 1: a key or value
// not there). Any other failure is told.
export async function reg(...args) {
  try {
    return (await runUnderWine('reg', args)).stdout;
  } catch (error) {
    if (error.code === 1) return null;
    throw error;
  }
}
