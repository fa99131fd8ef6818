// Benchmark (not a test) of the program itself under Wine:
//  - start-up: from starting QuentorErase.exe until its view address is there
//    and until the welcome page shows in an open browser (median of 5 starts);
//  - memory: the program's working set and committed memory before and after a
//    scan of 20,000 Internet Explorer cache entries committed through WinInet,
//    and the scan's time. Without the cache cleaner in the build, the scan runs
//    the cleaners there are.
// Run by tools/bench-app.sh.
import { existsSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { launchBrowser } from '../e2e/view_app.mjs';
import {
  kCommand, mainFrame, probe, resetRegistry, startProgram, waitFor,
} from '../e2e/program.mjs';

const kStarts = 5;
const kCacheEntries = 20000;
const kCacheHost = 'bench.quentor-erase.example';

const browser = await launchBrowser();
const page = browser.context.pages()[0] ?? await browser.context.newPage();
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const megabytes = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

async function startShown() {
  const program = await startProgram();
  const address = await program.address();
  const addressed = Date.now() - program.started;
  await page.goto(address);
  await mainFrame(page).locator('#ScanNowButton [cid="btn_scan"]').waitFor({ timeout: 120000 });
  return { program, addressed, shown: Date.now() - program.started };
}

async function exit(program) {
  await probe('command', String(kCommand.exit));
  await program.waitForExit(60000);
  await program.stop();
}

try {
  await resetRegistry();
  const addressed = [];
  const shown = [];
  for (let run = 0; run < kStarts; ++run) {
    const start = await startShown();
    addressed.push(start.addressed);
    shown.push(start.shown);
    await exit(start.program);
  }
  console.log(`start-up, median of ${kStarts}: view address ${median(addressed)} ms, ` +
      `welcome page shown ${median(shown)} ms (each: ${shown.join(', ')} ms)`);

  const cacheCleaner = existsSync(join(dirname(process.env.QE_PROGRAM), 'html', 'English',
      'Plugins', 'PlgIEFileCache'));
  const list = join(dirname(process.env.QE_PROBE), 'bench-cache-files.txt');
  const filled = Number(await probe({ timeout: 600000 }, 'cache-fill', String(kCacheEntries),
      kCacheHost, `Z:${list.replaceAll('/', '\\')}`));
  console.log(`${filled} cache entries committed under ${kCacheHost}`);
  try {
    const { program } = await startShown();
    const before = JSON.parse(await probe('memory'));
    const scanStart = Date.now();
    await mainFrame(page).locator('[cid="btn_scan"]').first().click();
    await mainFrame(page).locator('[cid="btn_settings"]').waitFor({ timeout: 600000 });
    const scanTime = Date.now() - scanStart;
    const after = JSON.parse(await probe('memory'));
    console.log(`scan ${cacheCleaner ? 'of the cache entries' :
        '(no Internet Explorer cache cleaner in this build)'}: ${scanTime} ms`);
    const show = (memory) => `working set ${megabytes(memory.workingSet)} (peak ` +
        `${megabytes(memory.peakWorkingSet)}), committed ${megabytes(memory.pagefile)}`;
    console.log(`memory before the scan: ${show(before)}`);
    console.log(`memory after the scan: ${show(after)}`);
    await exit(program);
  } finally {
    await probe({ timeout: 600000 }, 'cache-remove', kCacheHost);
    await rm(list, { force: true });
    await resetRegistry();
  }
} finally {
  await browser.close();
}
