// The view's opening: the browser is handed a start page that only the user
// can read, never the one-time token; a second opening, a hidden window and
// an ended program each say what they are.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { pathToFileURL } from 'node:url';
import {
  cleanUpAfterEachTest, kCommand, kNoReminderDue, mainFrame, openView, probe, resetRegistry,
  saveScreenshot, startProgram, waitFor, waitForWindow,
} from './program.mjs';
import { request } from './view_app.mjs';
import { reg } from './wine_registry.mjs';
import { startUnderWine } from './wine_start.mjs';

const defer = cleanUpAfterEachTest();
const kAppPath = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe';
const kSizes = [{ width: 1024, height: 700 }, { width: 1920, height: 1080 }];
const winePath = (path) => `Z:${path.replaceAll('/', '\\')}`;

// A "file:///C:/..." address of the prefix as a Unix path.
function prefixFile(address) {
  const [drive, ...rest] = decodeURIComponent(new URL(address).pathname).slice(1).split('/');
  return join(process.env.QE_WINEPREFIX, 'dosdevices', drive.toLowerCase(), ...rest);
}

const postToken = (port, token) => request(port, '/open', {
  method: 'POST',
  headers: { Origin: 'null', 'Content-Type': 'application/x-www-form-urlencoded' },
  body: `token=${token}`,
});

// The port and token a start page posts.
function startPageForm(html) {
  const action = html.match(/action="http:\/\/127\.0\.0\.1:(\d+)\/open"/);
  const token = html.match(/name="token" value="([0-9a-f]{32})"/);
  assert.ok(action && token, 'a start page with its form');
  return { port: Number(action[1]), token: token[1] };
}

async function screenshots(page, name) {
  for (const size of kSizes) {
    await page.setViewportSize(size);
    await saveScreenshot(page, `${name}-${size.width}x${size.height}`);
  }
}

// The program with no file for its view: it opens the browser itself, here
// a stand-in that notes its command line.
async function startWithBrowserStub() {
  const folder = await mkdtemp(join(tmpdir(), 'qe-view-link-'));
  defer(() => rm(folder, { recursive: true, force: true }));
  const log = join(folder, 'browser.txt');
  const stub = join(dirname(process.env.QE_PROBE), 'browser_stub.exe');
  assert.notEqual(await reg('add', kAppPath, '/ve', '/d', winePath(stub), '/f'), null);
  defer(() => reg('delete', kAppPath, '/f'));
  const env = { ...process.env, QE_BROWSER_STUB_LOG: winePath(log) };
  delete env.QE_VIEW_ADDRESS_FILE;
  delete env.QE_VIEW_START_FILE;
  const program = startUnderWine(process.env.QE_PROGRAM, [], { folder, env });
  const exit = async () => {
    if (program.isRunning()) await probe('command', String(kCommand.exit)).catch(() => '');
    return program.exited;
  };
  defer(exit);
  const commandLine = await waitFor(async () => {
    if (!program.isRunning()) throw await program.endedBefore('starting the browser');
    return readFile(log, 'utf8').catch(() => '');
  }, 'the browser to be started', 90000);
  return { commandLine: commandLine.trim(), exit };
}

test('the browser gets a start page of the user alone; its command line opens nothing', async () => {
  await resetRegistry();
  const { commandLine, exit } = await startWithBrowserStub();
  const start = prefixFile(commandLine.match(/--app=(file:\S+)/)[1]);
  const html = await readFile(start, 'utf8');
  const { port, token } = startPageForm(html);

  // Wine maps an access list of the user alone to the Unix user's and
  // group's bits: others get none.
  assert.equal((await stat(start)).mode & 0o007, 0, 'the start page is closed to others');
  assert.equal((await stat(dirname(start))).mode & 0o007, 0, 'so is its folder');
  assert.doesNotMatch(commandLine, new RegExp(token));
  // What another user sees of the browser's command line, tried as a token.
  const seen = [...commandLine.matchAll(/[0-9a-f]{8,}/gi)].map((match) => match[0]);
  for (const guess of [...seen, commandLine]) {
    const typed = await request(port, `/open?token=${encodeURIComponent(guess)}`);
    const posted = await postToken(port, encodeURIComponent(guess));
    for (const response of [typed, posted]) {
      assert.equal(response.status, 403, guess);
      assert.equal(response.headers['set-cookie'], undefined, guess);
    }
  }

  const opened = await openView(pathToFileURL(start).href);
  defer(() => opened.browser.close());
  await mainFrame(opened.page).locator('[cid="btn_scan"]').first().waitFor();
  assert.equal(new URL(opened.page.url()).pathname, '/');
  const again = await postToken(port, token);
  assert.equal(again.status, 403);
  assert.equal(again.headers['set-cookie'], undefined);

  assert.equal(await exit(), 1);
  await assert.rejects(stat(dirname(start)), { code: 'ENOENT' }, 'the program removes its start page');
});

test('a second opening says the window is open in another tab; a reload keeps it', async () => {
  await resetRegistry();
  const program = await startProgram();
  defer(() => program.stop());
  const address = await program.address();
  const first = await openView(pathToFileURL(program.startFile).href);
  defer(() => first.browser.close());
  const scan = mainFrame(first.page).locator('[cid="btn_scan"]').first();
  await scan.waitFor();

  const second = await first.browser.context.newPage();
  for (const link of [pathToFileURL(program.startFile).href, address]) {
    await second.goto(link);
    await second.getByText('Quentor Erase is already open in another tab or window').waitFor();
    assert.match(await second.locator('body').innerText(), /start Quentor Erase again/);
  }
  await screenshots(second, 'view-link-second-opening');

  await first.page.reload();
  await scan.waitFor();
});

test('a hidden window and an ended program each say so in the page', async () => {
  await resetRegistry({ Run: 'weekly', Last: kNoReminderDue });
  const program = await startProgram();
  defer(() => program.stop());
  await program.address();
  const { page, browser } = await openView(pathToFileURL(program.startFile).href);
  defer(() => browser.close());
  await mainFrame(page).locator('[cid="btn_scan"]').first().waitFor();
  const background = page.getByText('Quentor Erase is running in the background');
  const ended = page.getByText('Quentor Erase has ended');
  assert.equal(await background.isVisible(), false);

  await probe('command', String(kCommand.restore));
  await waitForWindow('hidden');
  await background.waitFor();
  await screenshots(page, 'view-link-background');
  await probe('command', String(kCommand.restore));
  await waitForWindow('visible');
  await background.waitFor({ state: 'hidden' });

  await probe('command', String(kCommand.exit));
  assert.equal(await program.waitForExit(60000), 1);
  await ended.waitFor();
  assert.equal(await page.locator('.qe-panel:visible').count(), 0);
  await screenshots(page, 'view-link-ended');
});
