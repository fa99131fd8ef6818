// The program's start-up: the welcome page, one copy at a time with the
// hand-over to the running copy, and the starts with "/remindme".
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  cleanUpAfterEachTest, kNoReminderDue, kTray, mainFrame, openView, probe, resetRegistry,
  startProgram, waitFor, waitForWindow, windowState,
} from './program.mjs';
import { reg } from './wine_registry.mjs';

const defer = cleanUpAfterEachTest();

async function start(args = []) {
  const program = await startProgram(args);
  defer(() => program.stop());
  return program;
}

async function view(address) {
  const opened = await openView(address);
  defer(() => opened.browser.close());
  return opened;
}

async function welcomeShown(page) {
  await mainFrame(page).locator('#ScanNowButton [cid="btn_scan"]').waitFor();
  assert.equal(await page.title(), 'Quentor Erase');
}

test('a start shows the welcome page in the view', async () => {
  await resetRegistry();
  const program = await start();
  const { page } = await view(await program.address());
  await welcomeShown(page);
  assert.match(await mainFrame(page).locator('#WelcomeMsg').innerText(), /\S/);
  assert.equal(await windowState(), 'visible');
});

test('a chosen language whose folder is missing shows the English pages', async () => {
  await resetRegistry();
  assert.notEqual(await reg('add', 'HKLM\\SOFTWARE\\QuentorEraser\\Internationalization', '/v',
      'CurrentLanguage', '/d', 'NoSuchLanguage', '/f'), null);
  const program = await start();
  const { page } = await view(await program.address());
  await welcomeShown(page);
  assert.match(await mainFrame(page).locator('#WelcomeMsg').innerText(), /\S/);
});

test('a second start brings the running copy to the front and ends', async () => {
  await resetRegistry({ Run: 'weekly', Last: kNoReminderDue });
  const first = await start();
  const address = await first.address();
  const { browser, page } = await view(address);
  await page.evaluate(() => {
    window.focusRequests = 0;
    window.focus = () => { window.focusRequests += 1; };
  });
  await welcomeShown(page);
  await sleep(500);
  assert.equal(await page.evaluate(() => window.focusRequests), 0);

  const second = await start();
  assert.equal(await second.waitForExit(), 1);
  await waitFor(() => page.evaluate(() => window.focusRequests > 0), 'a focus request');
  assert.ok(first.isRunning());

  // Closed to the tray, with the browser gone: a second start shows the
  // window and opens the view again.
  await page.close();
  await waitForWindow('hidden');
  await browser.close();
  const third = await start();
  assert.equal(await third.waitForExit(), 1);
  const reopened = await first.address(address);
  assert.equal(await windowState(), 'visible');
  await welcomeShown((await view(reopened)).page);
});

test('"/emergencyclose" makes the running copy quit; only that exact text does', async () => {
  await resetRegistry();
  const first = await start();
  await first.address();
  for (const near of ['/EmergencyClose', '/emergencyclose x']) {
    const other = await start([near]);
    assert.equal(await other.waitForExit(), 1, near);
    await sleep(500);
    assert.ok(first.isRunning(), near);
  }
  const closer = await start(['/emergencyclose']);
  assert.equal(await closer.waitForExit(), 1);
  assert.equal(await first.waitForExit(), 1);
});

test('"/emergencyclose" with no copy running starts the program', async () => {
  await resetRegistry();
  const program = await start(['/emergencyclose']);
  await welcomeShown((await view(await program.address())).page);
  assert.equal(await windowState(), 'visible');
  assert.ok(program.isRunning());
});

test('"/remindme" in the mode "manually" ends at once, writing its state back', async () => {
  await resetRegistry();
  const program = await start(['/remindme']);
  assert.equal(await program.waitForExit(), 1);
  assert.equal(await program.readAddress(), '');
  assert.equal(await probe('reg-get', 'StatisticsEnabled'), '1');
  assert.equal(await windowState(), 'none');
});

test('"/remindme" in the mode "weekly" starts in the tray only; Restore shows it', async () => {
  await resetRegistry({ Run: 'weekly', Last: kNoReminderDue });
  const program = await start(['/remindme']);
  await waitForWindow('hidden');
  await sleep(3000);
  assert.equal(await windowState(), 'hidden');
  assert.equal(await program.readAddress(), '');
  assert.ok(program.isRunning());

  assert.equal(await probe('tray', String(kTray.doubleClick)), 'sent');
  const { page } = await view(await program.address());
  await welcomeShown(page);
  assert.equal(await windowState(), 'visible');
});

test('"/remindme" in the mode "bootup" shows the window as usual', async () => {
  await resetRegistry({ Run: 'bootup' });
  const program = await start(['/remindme']);
  await welcomeShown((await view(await program.address())).page);
  assert.equal(await windowState(), 'visible');
  assert.ok(program.isRunning());
});

test('in a timed mode a due reminder brings the hidden window up', async () => {
  await resetRegistry({ Run: 'dialy' });
  const program = await start(['/remindme']);
  await waitForWindow('hidden');
  // The schedule looks every 9 seconds; "Last" is absent, so one is due.
  const { page } = await view(await program.address('', 30000));
  await welcomeShown(page);
  assert.match(await probe('reg-get', 'Last'), /^\d+$/);
});
