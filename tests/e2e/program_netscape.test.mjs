// The Netscape, Mozilla and Firefox cleaners, alone, against profiles the
// probe makes in the prefix: the scan, the four findings, a site kept by its
// checkbox, the erase, the four reports, and the files afterwards. The
// Firefox profile holds its history file under both spellings, as a volume
// that tells case apart can: both are read and both go.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { userInfo } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView,
} from './program.mjs';

const kCleaners = [
  ['NetscapeHistory', 'history.netscape.example'],
  ['NetscapeCookies', 'gone.netscape.example'],
  ['NetscapeFileCache', '2,000 B|2.00 KB|2000 B'],
  ['NetscapeFormsManager', 'signon.netscape.example'],
];
// The white list the program keeps beside itself, as it was before the test.
const kWhiteList = join(dirname(process.env.QE_PROGRAM ?? ''), 'files', 'web_whitelist.txt');
// The probe's Firefox profile, and the host of the history file made beside
// its "history.dat" from the Linux side.
const firefoxProfile = () => join(process.env.QE_WINEPREFIX, 'drive_c', 'users',
    userInfo().username, 'AppData', 'Roaming', 'Mozilla', 'Firefox', 'Profiles', 'e2e.default');
const kUpperHost = 'upper.netscape.example';
const historyNames = async () => (await readdir(firefoxProfile()))
    .filter((name) => name.toLowerCase() === 'history.dat').sort();

let program;
let opened;
let page;
let main;
let whiteList;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();

async function showCleaner(id, text, screenshot) {
  await main.locator(`#pluginname[pluginid="${id}"]`).click();
  await main.locator('#DetailsArea').filter({ hasText: new RegExp(text) }).waitFor();
  await saveScreenshot(page, screenshot);
}

before(async () => {
  whiteList = await readFile(kWhiteList).catch(() => null);
  await resetRegistry({ Run: 'manually' });
  assert.equal(await probe('netscape-clean'), 'clean');
  assert.equal(await probe('netscape-seed'), 'seeded');
  await writeFile(join(firefoxProfile(), 'History.dat'), `http://${kUpperHost}/page\n`);
  assert.deepEqual(await historyNames(), ['History.dat', 'history.dat']);
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await probe('netscape-clean');
  if (whiteList !== null) await writeFile(kWhiteList, whiteList);
  await resetRegistry();
});

test('the scan finds each cleaner\'s traces', async () => {
  await button('btn_scan').waitFor();
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: 120000 });
  assert.match(await main.locator('#hint').innerText(), /What was found/);
  for (const [id, text] of kCleaners) {
    await showCleaner(id, text, `netscape-details-${id}`);
    assert.match(await main.locator('#DetailsArea').innerText(), new RegExp(text), id);
  }
  await showCleaner('NetscapeHistory', kUpperHost, 'netscape-details-history-both-names');
});

test('a site is kept by its checkbox', async () => {
  await showCleaner('NetscapeCookies', 'kept.netscape.example', 'netscape-details-cookies');
  const row = main.locator('#DetailsArea tr', { hasText: 'kept.netscape.example' });
  const box = row.locator('input[cid^="cbw"]');
  assert.equal(await box.isChecked(), false);
  await box.click();
  // Shown again, the row says the program put the site on the white list.
  await main.locator('#pluginname[pluginid="NetscapeHistory"]').click();
  await showCleaner('NetscapeCookies', 'kept.netscape.example', 'netscape-details-cookies-kept');
  await row.locator('td').nth(3).filter({ hasText: 'Yes' }).waitFor();
  assert.ok(await box.isChecked());
});

test('the erase reports each cleaner and leaves the files as it should', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  for (const [id, text] of kCleaners) {
    await showCleaner(id, text, `netscape-report-${id}`);
    if (id === 'NetscapeCookies') {
      // The kept site has no report row.
      assert.doesNotMatch(await main.locator('#DetailsArea').innerText(), /kept\.netscape/);
    }
  }
  // Every history row says Erased: no history file is left under either name,
  // and the rows include the host of each.
  await showCleaner('NetscapeHistory', 'history.netscape.example',
      'netscape-report-history-both-names');
  const rows = await main.locator('#DetailsArea tr', { hasText: 'netscape.example' })
      .allInnerTexts();
  for (const row of rows) assert.match(row, /Erased/, row);
  assert.deepEqual(await historyNames(), []);
  assert.equal(await probe('netscape-check'), 'erased');
  assert.equal(rows.filter((row) => row.includes(kUpperHost)).length, 1, rows.join('\n'));
});
