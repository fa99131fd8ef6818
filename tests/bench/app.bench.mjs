// Benchmark (not a test) of the program itself under Wine:
//  - start-up: from starting QuentorErase.exe until its view address is there
//    and until the welcome page shows in an open browser, warm (median of 5
//    starts) and cold (Wine's server stopped first, median of 5), beside the
//    floor: a trivial program that shows one window and ends (QE_TRIVIAL),
//    started the same way. Each side's moment is its own: the page's frame in
//    which the welcome page's button is first laid out and visible, and the
//    trivial program's paint of its window;
//  - memory: the program's working set and committed memory before and after a
//    scan of 20,000 Internet Explorer cache entries committed through WinInet,
//    and the scan's time. Without the cache cleaner in the build, the scan runs
//    the cleaners there are.
// Run by tools/bench-app.sh.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { launchBrowser } from '../e2e/view_app.mjs';
import {
  kCommand, mainFrame, probe, resetRegistry, startProgram, waitFor,
} from '../e2e/program.mjs';

const kStarts = 5;
const kColdStarts = 5;
const kCacheEntries = 20000;
const kCacheHost = 'bench.quentor-erase.example';

const browser = await launchBrowser();
// The moment the main window's welcome page is first visible, taken by the
// page itself before each frame is drawn.
await browser.context.addInitScript(() => {
  if (window !== window.top) return;
  const check = () => {
    const panel = document.querySelector('.qe-panel[data-panel="1"]:not(.qe-hidden)');
    const frame = panel?.querySelector('iframe')?.contentDocument;
    const button = frame?.querySelector('#ScanNowButton [cid="btn_scan"]');
    if (button && button.getClientRects().length > 0) {
      window.qeWelcomeShownAt = performance.timeOrigin + performance.now();
      return;
    }
    requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
});
const page = browser.context.pages()[0] ?? await browser.context.newPage();
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const megabytes = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

// The address as soon as it is there: the helpers' poll is too coarse to time.
async function fineAddress(program) {
  for (;;) {
    const address = await program.readAddress();
    if (address) return address;
    if (!program.isRunning()) throw new Error('the program ended before its view');
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
}

async function startShown() {
  const program = await startProgram();
  const address = await fineAddress(program);
  const addressed = Date.now() - program.started;
  await page.goto(address);
  const shownAt = await page.waitForFunction(() => window.qeWelcomeShownAt, null,
      { polling: 'raf', timeout: 120000 });
  const shown = Math.round(await shownAt.jsonValue() - program.started);
  await mainFrame(page).locator('#ScanNowButton [cid="btn_scan"]').waitFor({ timeout: 120000 });
  return { program, addressed, shown };
}

async function exit(program) {
  await probe('command', String(kCommand.exit));
  await program.waitForExit(60000);
  await program.stop();
}

// The trivial program's run: from its start until it painted its window, by
// the moment it prints; the whole run, its end included, goes with it.
function trivialRun() {
  return new Promise((resolve, reject) => {
    const started = Date.now();
    const child = spawn(process.env.QE_WINE_RUN,
        [process.env.QE_WINEPREFIX, process.env.QE_TRIVIAL],
        { stdio: ['ignore', 'pipe', 'ignore'] });
    let output = '';
    child.stdout.on('data', (chunk) => { output += chunk; });
    child.once('error', reject);
    child.once('close', () => {
      const painted = Number.parseFloat(output);
      if (!Number.isFinite(painted)) return reject(new Error('the trivial program printed no time'));
      resolve({ painted: Math.round(painted - started), ended: Date.now() - started });
    });
  });
}

function stopWineServer() {
  return new Promise((resolve) => {
    spawn(process.env.QE_WINE_RUN, ['--stop', process.env.QE_WINEPREFIX], { stdio: 'ignore' })
        .once('exit', resolve);
  });
}

async function measureStarts(count, cold) {
  const addressed = [];
  const shown = [];
  const floor = [];
  const ended = [];
  const trivialSide = async () => {
    const trivial = await trivialRun();
    floor.push(trivial.painted);
    ended.push(trivial.ended);
  };
  const programSide = async () => {
    const start = await startShown();
    addressed.push(start.addressed);
    shown.push(start.shown);
    await exit(start.program);
  };
  // The two take turns at going first.
  for (let run = 0; run < count; ++run) {
    for (const side of run % 2 ? [programSide, trivialSide] : [trivialSide, programSide]) {
      if (cold) await stopWineServer();
      await side();
    }
  }
  return {
    addressed: median(addressed), shown: median(shown), floor: median(floor), ended: median(ended),
    each: shown,
  };
}

function printStarts(kind, count, starts) {
  console.log(`start-up ${kind}, median of ${count}: view address ${starts.addressed} ms, ` +
      `welcome page shown ${starts.shown} ms (each: ${starts.each.join(', ')} ms); ` +
      `trivial program painted ${starts.floor} ms, ended ${starts.ended} ms`);
  const seconds = (ms) => (ms / 1000).toFixed(3);
  console.log(`BENCH|start-up ${kind} to welcome page vs trivial program|${seconds(starts.shown)}|` +
      `${seconds(starts.floor)}|diff<=0.3|${count}`);
  console.log(`BENCH|start-up ${kind} to view address vs trivial program|` +
      `${seconds(starts.addressed)}|${seconds(starts.floor)}|diff<=0.3|${count}`);
}

try {
  await resetRegistry();
  await trivialRun();
  printStarts('warm', kStarts, await measureStarts(kStarts, false));
  printStarts('cold', kColdStarts, await measureStarts(kColdStarts, true));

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
