// The tray's commands, the close box and the end of the Windows session.
// There is no real tray here: the probe sends the tray's notifications and
// the menu's commands as the shell and the menu would.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  cleanUpAfterEachTest, kCommand, kNoReminderDue, kTray, mainFrame, openView, panel, probe,
  resetRegistry, startProgram, waitFor, waitForWindow, windowState,
} from './program.mjs';

const defer = cleanUpAfterEachTest();

// The program in the given schedule mode, its welcome page in a browser.
async function startWithView(mode) {
  await resetRegistry({ Run: mode, Last: kNoReminderDue });
  const program = await startProgram();
  defer(() => program.stop());
  const opened = await openView(await program.address());
  defer(() => opened.browser.close());
  await mainFrame(opened.page).locator('[cid="btn_scan"]').waitFor();
  return { program, ...opened };
}

const mainPanel = (page) => page.locator('.qe-panel[data-panel="1"]');

async function panelHidden(page, hidden) {
  const selector = hidden ? '.qe-panel[data-panel="1"].qe-hidden' :
      '.qe-panel[data-panel="1"]:not(.qe-hidden)';
  await page.locator(selector).waitFor({ state: 'attached' });
}

test('Restore hides the visible window and shows it again', async () => {
  const { program, page } = await startWithView('weekly');
  await probe('command', String(kCommand.restore));
  await waitForWindow('hidden');
  await panelHidden(page, true);
  await probe('command', String(kCommand.restore));
  await waitForWindow('visible');
  await panelHidden(page, false);
  assert.ok(program.isRunning());
});

test('a double click on the tray icon runs Restore', async () => {
  const { page } = await startWithView('weekly');
  // A copy of an earlier test may still be ending: ask until this copy's tray answers.
  await waitFor(async () => (await probe('tray', String(kTray.doubleClick)).catch(() => '')) === 'sent',
      'the tray window');
  await waitForWindow('hidden');
  await panelHidden(page, true);
  assert.equal(await mainPanel(page).isVisible(), false);
});

test('About... shows the About window over the main window', async () => {
  const { page } = await startWithView('manually');
  await probe('command', String(kCommand.about));
  const about = panel(page, 'About Quentor Erase');
  await about.frameLocator('iframe').locator('#AboutInfo').filter({ hasText: /\S/ }).waitFor();
  assert.match(await about.frameLocator('iframe').locator('#AboutInfo').innerText(), /Version /);
  await mainPanel(page).and(page.locator('.qe-disabled')).waitFor();
  assert.ok(await about.isVisible());
  await about.locator('.qe-close').click();
  await about.waitFor({ state: 'detached' });
  await mainPanel(page).and(page.locator('.qe-disabled')).waitFor({ state: 'detached' });
  assert.ok(await mainPanel(page).isVisible());
});

test('Exit ends the program with exit code 1', async () => {
  const { program } = await startWithView('weekly');
  await probe('command', String(kCommand.exit));
  assert.equal(await program.waitForExit(), 1);
});

for (const mode of ['manually', 'bootup']) {
  test(`the close box ends the program in the mode "${mode}"`, async () => {
    const { program, page } = await startWithView(mode);
    await mainPanel(page).locator('.qe-close').click();
    assert.equal(await program.waitForExit(), 1);
  });
}

test('the close box hides the window in a timed mode; the program goes on', async () => {
  const { program, page } = await startWithView('dialy');
  await mainPanel(page).locator('.qe-close').click();
  await waitForWindow('hidden');
  await panelHidden(page, true);
  // The tray still brings it back: it went on.
  await probe('tray', String(kTray.doubleClick));
  await panelHidden(page, false);
  assert.ok(program.isRunning());
});

test('closing the browser closes the window, which ends the program in "manually"', async () => {
  const { program, page } = await startWithView('manually');
  await page.close();
  assert.equal(await program.waitForExit(), 1);
});

test('the end of the Windows session ends the program and lets the session end', async () => {
  const { program } = await startWithView('weekly');
  assert.equal(await probe('end-session'), '1');
  assert.equal(await program.waitForExit(), 1);
  assert.equal(await windowState(), 'none');
});
