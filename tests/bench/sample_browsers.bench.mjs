// Benchmark (not a test) of the eight browser cleaners on the sample machine
// scaled tenfold (tests/e2e/sample.mjs), in the prefix QE_WINEPREFIX: each
// cleaner's scan and its erase with overwriting, run in a bench program that
// links the cleaners (QE_BENCH), beside the platform's own plain calls on the
// same data. An erase's anchor is the fsync floor of the same files
// (QE_FLOOR: write the same bytes, one fsync per file, unlink) plus finding
// them and the platform's own deletion of the same entries or keys; a second
// anchor does all of it by the platform's plain calls inside Wine. The area is
// seeded anew before every erase, ours and the anchors'.
// A scan's sample is the mean of a batch of ten scans, each side's batch in
// turn; an erase's sample is one erase of a fresh seed per side, the sides
// taken in the reverse order every other run; each figure is the median of
// QE_BENCH_RUNS samples.
// Run by tools/bench-sample-browsers.sh; prints BENCH lines.
import { execFile } from 'node:child_process';
import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { promisify } from 'node:util';
import { kSampleAreas, makeSample, seedSample } from '../e2e/sample.mjs';

const run = promisify(execFile);
const kRuns = Number(process.env.QE_BENCH_RUNS ?? 7);
const kCleaners = ['IEHistory', 'IECookies', 'IEFileCache', 'IEFormsAutocomplete',
  'NetscapeHistory', 'NetscapeCookies', 'NetscapeFileCache', 'NetscapeFormsManager'];

const prefix = process.env.QE_WINEPREFIX;
const bench = process.env.QE_BENCH;
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

// What the bench program prints, run beside its pages.
async function benchWords(...args) {
  const { stdout } = await run(process.env.QE_WINE_RUN, [prefix, bench, ...args],
      { cwd: dirname(bench), maxBuffer: 1 << 26, timeout: 600000 });
  return stdout.replaceAll('\r', '');
}

async function floorSeconds(list) {
  const child = run(process.env.QE_FLOOR, ['1']);
  child.child.stdin.end(list);
  return Number((await child).stdout);
}

const sample = makeSample('bench', { scale: 10 });
const area = (id) => kSampleAreas.find((each) => each.cleaners.includes(id));
// Seeded anew and written out, so that no erase pays for the seeding's writes.
async function reseed(id) {
  await area(id).seed(sample);
  await run('sync');
}

const program = join(prefix, 'drive_c', 'qe-bench-program');
await mkdir(program, { recursive: true });
await seedSample(sample, program);

// The scans read and never change: one program runs them all in turn.
process.stdout.write(await benchWords('scan', String(kRuns)));

const words = async (...args) => (await benchWords(...args)).trim().split(' ').map(Number);
const lines = (text) => text.split('\n').filter(Boolean).length;

// Ours, the fsync floor with the platform's calls beside it, and the same
// erase by the platform's plain calls in Wine (where Wine's own cost shows),
// each on a fresh seed; every other run takes them in the reverse order, so
// that neither side always follows the other.
// Each side's timed process follows one that lists the files, as the floor's
// must: none meets the seed's data first.
async function reseedAndList(id) {
  await reseed(id);
  return benchWords('files', id);
}

async function floorRun(id, times) {
  const list = await reseedAndList(id);
  const floor = await floorSeconds(list);
  const [rest] = await words('rest', id);
  times.floor.push(floor + rest);
  return `anchor ${floor} s floor of ${lines(list)} files + ${rest} s finding them and platform calls`;
}

async function plainRun(id, times) {
  await reseedAndList(id);
  const [plain] = await words('plain', id);
  times.plain.push(plain);
  return `plain calls in Wine ${plain} s`;
}

async function oursRun(id, times) {
  await reseedAndList(id);
  const [seconds, erased, failed] = await words('erase', id);
  times.ours.push(seconds);
  return `erase ${seconds} s (${erased} erased, ${failed} failed,`
      + ` ${lines(await benchWords('files', id))} files found after)`;
}

const figure = (values) => median(values).toFixed(6);
for (const id of kCleaners) {
  const times = { ours: [], floor: [], plain: [] };
  for (let index = 0; index < kRuns; ++index) {
    const order = index % 2 ? [oursRun, plainRun, floorRun] : [floorRun, plainRun, oursRun];
    const said = [];
    for (const side of order) said.push(await side(id, times));
    console.log(`${id} run ${index + 1}: ${said.join('; ')}`);
  }
  console.log(`BENCH|sample x10 ${id} erase vs fsync floor|${figure(times.ours)}|`
      + `${figure(times.floor)}|ratio<=1.3|${kRuns}`);
  console.log(`BENCH|sample x10 ${id} erase vs plain calls in Wine|${figure(times.ours)}|`
      + `${figure(times.plain)}|ratio<=1.3|${kRuns}`);
}
