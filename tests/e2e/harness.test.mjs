// The harnesses that start a program: one that ends before its view is told
// by its exit code, its last words and its log; one that crashes ends at
// once, and Wine's report of the crash is told; a probe that fails tells how
// it ended and what it wrote on each output; and the desktop stays up while
// the tests run, so that none brings one up that then holds its output.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { probe, startProgram } from './program.mjs';
import { startApp } from './view_app.mjs';
import { runUnderWine } from './wine_start.mjs';

const program = process.env.QE_ENDS_AT_ONCE;

const kWhyItEnded = [
  /ends_at_once\.exe ended before showing its view \(exit code 7\)/,
  /what it wrote, at the end:\n {2}\| ends_at_once: its last words\n/,
  /what it logged in this run \(.*QTNEraser\.log\), at the end:\n {2}\| .*: ends_at_once: its last log line/,
];

async function assertToldWhy(starting) {
  const error = await starting.then(() => null, (caught) => caught);
  assert.ok(error, 'the start did not fail');
  for (const pattern of kWhyItEnded) assert.match(error.message, pattern);
  // Only this run's lines of the log.
  assert.equal(error.message.match(/its last log line/g).length, 1, error.message);
}

test('a test program that ends before its view says how', async () => {
  await assertToldWhy(startApp(program));
  await assertToldWhy(startApp(program));
});

test('a test program that crashes ends and says where', async () => {
  const error = await startApp(program, ['crash']).then(() => null, (caught) => caught);
  assert.ok(error, 'the start did not fail');
  assert.match(error.message, /ends_at_once\.exe ended before showing its view \(exit code \d+\)/);
  assert.match(error.message, /what it wrote, at the end:\n {2}\| .*Unhandled[^]*\| Backtrace:/);
});

test('the program that ends before its view says how', async () => {
  process.env.QE_PROGRAM = program;
  const started = await startProgram();
  try {
    await assertToldWhy(started.address());
  } finally {
    await started.stop();
  }
});

// By its exit code, or by the bound that stopped it before it ended.
const kProbeFailures = [
  {
    args: ['answer'],
    told: [
      /ends_at_once\.exe answer\nfailed \(exit code 7\) after \d+\.\d s\n/,
      /its standard output, at the end:\n {2}\| ends_at_once: its answer\n/,
      /its standard error, at the end:\n {2}\| ends_at_once: its last words$/,
    ],
  },
  {
    args: [{ timeout: 1 }, 'answer'],
    told: [
      /failed \(stopped by SIGTERM at its bound of 0\.001 s\) after \d+\.\d s\n/,
      /its standard output, at the end:\n {2}\(nothing\)\n/,
    ],
  },
];

test('a probe that fails says how it ended and what it wrote', async () => {
  process.env.QE_PROBE = program;
  for (const { args, told } of kProbeFailures) {
    const error = await probe(...args).then(() => null, (caught) => caught);
    assert.ok(error, `${JSON.stringify(args)}: the probe did not fail`);
    for (const pattern of told) assert.match(error.message, pattern);
  }
});

test('a keeper holds the desktop while the tests run', async () => {
  await runUnderWine(process.env.QE_DESKTOP_KEEPER, ['--wait'], { timeout: 90000 });
});
