// Benchmark (not a test) of the whole program on a sample machine
// (tests/e2e/sample.mjs) under Wine, every cleaner loaded, the sample's custom
// cleaner among them:
//  - start-up to the welcome page against the program with its built-in
//    cleaners alone, on the same prefix;
//  - the scan of the sample scaled up 500 times (some 27,000 items: 20,000
//    cache entries, 1,000 files in each recycle bin, 5,000 files of the
//    custom cleaner) against the sample scaled up 50 times, each scan's time
//    without the messenger cleaner's fixed closing pause, which would hide
//    what the data costs;
//  - the committed memory after the scan of the larger sample.
// The larger sample takes minutes to make: the two samples go one after the
// other, each seeded once.
// Run by tools/bench-whole.sh; prints BENCH lines.
import { cp, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { launchBrowser } from '../e2e/view_app.mjs';
import {
  endProgram, mainFrame, probe, resetRegistry, startProgram,
} from '../e2e/program.mjs';
import { makeSample, removeSample, seedSample } from '../e2e/sample.mjs';

const kRuns = 3;
const kSmallScale = 50;
const kLargeScale = 500;
// The messenger cleaner's scan ends with this pause, whatever the data.
const kScanPauseMs = 7500;
const kMemoryGoalMiB = 64;

const browser = await launchBrowser();
const page = browser.context.pages()[0] ?? await browser.context.newPage();
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const seconds = (ms) => (ms / 1000).toFixed(3);
const mebibytes = (bytes) => (bytes / 1048576).toFixed(1);
const main = () => mainFrame(page);

async function startShown(programFile) {
  process.env.QE_PROGRAM = programFile;
  const program = await startProgram();
  await page.goto(await program.address());
  await main().locator('#ScanNowButton [cid="btn_scan"]').waitFor({ timeout: 120000 });
  return { program, shown: Date.now() - program.started };
}

// The median start-up of each program, the programs taking turns, the first
// moving on each run.
async function startUps(programFiles) {
  const times = programFiles.map(() => []);
  for (let run = 0; run < kRuns; ++run) {
    for (let turn = 0; turn < programFiles.length; ++turn) {
      const side = (turn + run) % programFiles.length;
      const { program, shown } = await startShown(programFiles[side]);
      times[side].push(shown);
      await endProgram(program, null);
    }
  }
  return times.map(median);
}

// Median scan time and committed memory after the scan, a start for each run.
async function scans(programFile) {
  const times = [];
  const memory = [];
  for (let run = 0; run < kRuns; ++run) {
    const { program } = await startShown(programFile);
    const started = Date.now();
    await main().locator('[cid="btn_scan"]').first().click();
    await main().locator('[cid="btn_settings"]').waitFor({ timeout: 600000 });
    times.push(Date.now() - started - kScanPauseMs);
    memory.push(JSON.parse(await probe('memory')).pagefile);
    await endProgram(program, null);
  }
  return { time: median(times), memory: median(memory) };
}

const folder = await mkdtemp(join(tmpdir(), 'qe-bench-whole-'));
const builtIn = process.env.QE_PROGRAM;
const copy = join(folder, 'program');
const samples = [makeSample('bench50', { scale: kSmallScale }),
  makeSample('bench500', { scale: kLargeScale })];
try {
  await resetRegistry();
  await mkdir(copy);
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(dirname(builtIn), item), join(copy, item), { recursive: true });
  }
  const programFile = join(copy, 'QuentorErase.exe');
  await seedSample(samples[0], copy);
  const [loaded, alone] = await startUps([programFile, builtIn]);
  console.log(`BENCH|start-up to welcome page, every cleaner loaded, vs built-ins alone|` +
      `${seconds(loaded)}|${seconds(alone)}|diff<=0.3|${kRuns}`);
  const small = await scans(programFile);
  await removeSample(samples[0]);
  await seedSample(samples[1], copy);
  const large = await scans(programFile);
  const growth = kLargeScale / kSmallScale;
  console.log(`BENCH|scan of the sample x${kLargeScale} vs x${kSmallScale}, without the ` +
      `fixed pause|${seconds(large.time)}|${seconds(small.time)}|ratio<=${growth}|${kRuns}`);
  console.log(`BENCH|committed memory after scanning the sample x${kLargeScale} (MiB)|` +
      `${mebibytes(large.memory)}|-|value<=${kMemoryGoalMiB}|${kRuns}`);
} finally {
  for (const sample of samples) await removeSample(sample).catch(() => {});
  await resetRegistry();
  await browser.close();
  await rm(folder, { recursive: true, force: true });
}
