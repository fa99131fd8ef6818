// Starts QuentorErase.exe under Wine, finds its view, and reaches into Wine
// through the probe program (windows, tray, registry).
import { afterEach } from 'node:test';
import { cp, mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchBrowser } from './view_app.mjs';
import { required, runUnderWine, startUnderWine } from './wine_start.mjs';

const kStartTimeoutMs = 90000;

export const kTitle = 'Quentor Erase';
export const kTray = { doubleClick: 0x203, rightClick: 0x205 };
export const kCommand = { restore: 32774, about: 32775, exit: 32776 };

const winePath = (path) => `Z:${path.replaceAll('/', '\\')}`;

// One line of the probe's output. A first argument { timeout } gives a
// longer time than a minute for large work. The probe prints a line on every
// path it takes: a start that ends with nothing printed never reached it (seen
// once under load, exit code 1 from Wine) and is made once more. A probe that
// fails says how it ended and what it wrote.
export async function probe(...args) {
  const { timeout } = typeof args[0] === 'object' ? args.shift() : { timeout: 60000 };
  const start = () => runUnderWine(required('QE_PROBE'), args, { timeout });
  const { stdout } = await start().catch((first) => {
    if (first.killed || first.stdout !== '') throw first;
    return start().catch((second) => {
      second.message += `\nmade once more; the first start:\n${first.message}`;
      throw second;
    });
  });
  return stdout.trim();
}

// Ticks the given built-in cleaners and unticks every other one.
export async function tickOnly(...ids) {
  assertProbe(await probe('plugins-only', ...ids), 'set');
}

// Removes every value the program writes, then sets the given ones
// ({ Run: 'weekly' }): each test starts from its own registry state.
export async function resetRegistry(values = {}) {
  assertProbe(await probe('reg-reset'), 'reset');
  for (const [name, text] of Object.entries(values)) {
    assertProbe(await probe('reg-set', name, text), 'set');
  }
}

function assertProbe(output, expected) {
  if (output !== expected) throw new Error(`probe said "${output}", not "${expected}"`);
}

// A "Last" far ahead of now: no reminder becomes due while a test runs.
export const kNoReminderDue = '2000000000';

// Registers the test file's clean-up: after each test, what was handed to the
// returned function runs in reverse order; once no copy of the program is
// left (an ended copy lets go of its one-copy mutex a moment after its Unix
// process), the registry is reset.
export function cleanUpAfterEachTest() {
  let cleanups = [];
  afterEach(async () => {
    // Every clean-up runs; the first failure is told at the end.
    const failures = [];
    for (const cleanup of cleanups.reverse()) {
      try {
        await cleanup();
      } catch (error) {
        failures.push(error);
      }
    }
    cleanups = [];
    await waitFor(async () => (await probe('copy')) === 'none', 'every copy to end');
    await resetRegistry();
    if (failures.length > 0) throw failures[0];
  });
  return (cleanup) => cleanups.push(cleanup);
}

export async function waitFor(condition, what, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The main window as the probe sees it: "visible", "hidden" or "none".
export const windowState = () => probe('window');

export function waitForWindow(state, timeoutMs) {
  return waitFor(async () => (await windowState()) === state, `the window to be ${state}`,
      timeoutMs);
}

// Starts a copy of the program with the given arguments. Its view address
// goes to a file of its own, read by address(), and its start page, written
// first, to the file startFile names.
export async function startProgram(args = []) {
  const folder = await mkdtemp(join(tmpdir(), 'qe-program-'));
  const addressFile = join(folder, 'address.txt');
  const startFile = join(folder, 'start.html');
  const started = Date.now();
  const running = startUnderWine(required('QE_PROGRAM'), args, {
    folder,
    env: {
      ...process.env,
      QE_VIEW_ADDRESS_FILE: winePath(addressFile),
      QE_VIEW_START_FILE: winePath(startFile),
    },
  });
  const { exited, exitCode } = running;
  const readAddress = () => readFile(addressFile, 'utf8').catch(() => '');
  const program = {
    started,
    startFile,
    exited,
    isRunning: running.isRunning,
    exitCode,
    logged: running.logged,
    written: running.written,
    async address(previous = '', timeoutMs = kStartTimeoutMs) {
      return waitFor(async () => {
        if (!running.isRunning()) throw await running.endedBefore('showing its view');
        const address = await readAddress();
        return address && address !== previous ? address : '';
      }, 'the view address', timeoutMs);
    },
    readAddress,
    async waitForExit(timeoutMs = 30000) {
      return waitFor(async () => !running.isRunning(), 'the program to end', timeoutMs)
          .then(() => exitCode());
    },
    async stop() {
      if (running.isRunning()) running.kill();
      await exited;
      await rm(folder, { recursive: true, force: true });
    },
  };
  return program;
}

// From now on the program started is the held build (QE_HELD_PROGRAM), as a
// copy in `folder` beside the program's pages and lists; it holds where the
// files the test puts in the returned hold folder say.
export async function useHeldProgram(folder) {
  const copy = join(folder, 'program');
  const holdFolder = join(folder, 'hold');
  await mkdir(copy);
  await mkdir(holdFolder);
  for (const item of ['html', 'files']) {
    await cp(join(dirname(required('QE_PROGRAM')), item), join(copy, item), { recursive: true });
  }
  await cp(required('QE_HELD_PROGRAM'), join(copy, 'QuentorErase.exe'));
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
  process.env.QE_ERASE_HOLD = winePath(holdFolder);
  return { copy, holdFolder };
}

// Starts a copy for all the tests of a file and opens its view:
// { program, opened, page, main }.
export async function startProgramWithView(args = []) {
  const program = await startProgram(args);
  const opened = await openView(await program.address());
  return { program, opened, page: opened.page, main: mainFrame(opened.page) };
}

// Ends a copy that a test file started for all its tests: the program's
// exit command, then its browser and what is left of its process. It returns
// once the copy has let go of its one-copy mutex (a moment after its Unix
// process), so that the next copy started is not taken for a second one.
export async function endProgram(program, opened) {
  if (program?.isRunning()) {
    await probe('command', String(kCommand.exit));
    await program.waitForExit(60000).catch(() => {});
  }
  await opened?.browser.close();
  await program?.stop();
  await waitFor(async () => (await probe('copy')) === 'none', 'every copy to end');
}

// The program's view in a fresh Chromium.
export async function openView(address) {
  const browser = await launchBrowser();
  const page = browser.context.pages()[0] ?? await browser.context.newPage();
  await page.goto(address);
  return { browser, page };
}

export function panel(page, title) {
  return page.locator('.qe-panel:not(.qe-hidden)',
      { has: page.locator('.qe-title', { hasText: title }) });
}

// The main window is the program's first window.
export function mainFrame(page) {
  return page.locator('.qe-panel[data-panel="1"]').frameLocator('iframe');
}

// Screenshots go with the build's test artefacts.
export async function saveScreenshot(page, name) {
  const folder = required('QE_E2E_ARTIFACTS');
  await mkdir(folder, { recursive: true });
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

// Ends the program through its own Exit command (stopping it when that does
// not end it), then closes its view.
