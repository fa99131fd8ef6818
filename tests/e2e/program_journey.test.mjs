// A whole session of a user against the test prefix's real data: scan, the
// findings by domain, the erase settings, the erase and its report, then the
// statistics. Internet Explorer cache entries committed through WinInet must
// be found, erased, and gone from the cache and the disk afterwards.
// Screenshots of each state of the main page go to the test artefacts.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import {
  kCommand, mainFrame, openView, probe, resetRegistry, saveScreenshot, startProgram,
} from './program.mjs';

const kHost = 'journey.quentor-erase.example';
// Enough entries for the scan and the erase to be seen while they run.
const kEntries = 1500;
const kCacheCleaner = existsSync(join(dirname(process.env.QE_PROGRAM ?? ''), 'html', 'English',
    'Plugins', 'PlgIEFileCache'));
const kPending = !kCacheCleaner && 'the Internet Explorer cache cleaner is not part of the program yet';
const kFileList = join(dirname(process.env.QE_PROBE ?? ''), 'journey-cache-files.txt');

let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();

before(async () => {
  await resetRegistry({ Run: 'manually' });
  if (kCacheCleaner) {
    const filled = await probe({ timeout: 300000 }, 'cache-fill', String(kEntries), kHost,
        `Z:${kFileList.replaceAll('/', '\\')}`);
    assert.equal(filled, String(kEntries));
  }
  program = await startProgram();
  opened = await openView(await program.address());
  page = opened.page;
  main = mainFrame(page);
});

after(async () => {
  if (program?.isRunning()) {
    await probe('command', String(kCommand.exit));
    await program.waitForExit(60000).catch(() => {});
  }
  await opened?.browser.close();
  await program?.stop();
  if (kCacheCleaner) await probe({ timeout: 300000 }, 'cache-remove', kHost);
  await rm(kFileList, { force: true });
  await resetRegistry();
});

test('the welcome page', async () => {
  await button('btn_scan').waitFor();
  await saveScreenshot(page, '1-welcome');
});

test('the scan shows its progress, then the findings', async () => {
  await button('btn_scan').click();
  if (kCacheCleaner) {
    await button('btn_cancel').waitFor();
    await main.locator('#ResultsArea').filter({ hasText: /\S/ }).waitFor();
    await saveScreenshot(page, '2-scanning');
  }
  await button('btn_settings').waitFor({ timeout: 300000 });
  await saveScreenshot(page, '3-scan-results');
});

test('the cache findings are shown by domain', { skip: kPending }, async () => {
  await main.locator('#pluginname[pluginid="IEFileCache"]').click();
  const details = main.locator('#DetailsArea');
  await details.filter({ hasText: kHost }).waitFor();
  await saveScreenshot(page, '3-scan-results-details');
});

test('the erase settings', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await main.locator('#SettingsArea').filter({ hasText: /\S/ }).waitFor();
  await saveScreenshot(page, '4-erase-settings');
});

test('the erase runs, then reports', async () => {
  await button('btn_clean').click();
  if (kCacheCleaner) {
    await button('btn_abort').waitFor();
    await saveScreenshot(page, '5-erasing');
  }
  await button('btn_finish').waitFor({ timeout: 300000 });
  await saveScreenshot(page, '6-erase-report');
});

test('the erased cache entries are gone from the cache and the disk', { skip: kPending },
    async () => {
      assert.equal(await probe({ timeout: 300000 }, 'cache-count', kHost), '0');
      assert.equal(await probe('files-left', `Z:${kFileList.replaceAll('/', '\\')}`), '0');
    });

// An erase that could only schedule some files (under Wine the cache's own
// index files stay in use) leaves a restart request: Finish asks about it.
test('Finish asks about a pending restart, then goes back to the welcome page', async () => {
  await button('btn_finish').click();
  const welcome = main.locator('#ScanNowButton [cid="btn_scan"]');
  const no = page.locator('.qe-panel:not(.qe-hidden):not([data-panel="1"])')
      .frameLocator('iframe').locator('#btn_no');
  await Promise.race([welcome.waitFor().catch(() => {}), no.waitFor().catch(() => {})]);
  if (await no.isVisible()) await no.click();
  await welcome.waitFor();
});
