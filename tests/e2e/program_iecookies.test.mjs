// Internet Explorer's cookies and history in the program, with only their
// two cleaners ticked: the scan finds what the probe made, each details view
// shows it, a ticked box keeps one site's cookies, and the erase removes the
// rest, as its reports and the cache afterwards show.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly, waitFor,
} from './program.mjs';

const kSuffix = `iec${process.pid}.quentor-erase.example`;
// The white list the program saves at its end, put back afterwards.
const kWhiteList = join(dirname(process.env.QE_PROGRAM ?? ''), 'files', 'web_whitelist.txt');

let program;
let opened;
let page;
let main;
let whiteList;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const details = () => main.locator('#DetailsArea');
const row = (table, host) => details().locator(`#${table} tr`, { hasText: host });

async function show(pluginId, table) {
  await main.locator(`#pluginname[pluginid="${pluginId}"]`).click();
  await details().locator(`#${table}`).waitFor();
}

before(async () => {
  whiteList = await readFile(kWhiteList).catch(() => null);
  await resetRegistry({ Run: 'manually' });
  await tickOnly('IEHistory', 'IECookies');
  assert.equal(await probe('iec-fill', kSuffix), 'filled');
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await probe('iec-remove', kSuffix);
  await (whiteList === null ? rm(kWhiteList, { force: true }) : writeFile(kWhiteList, whiteList));
  await resetRegistry();
});

test('the scan finds the history and the cookies', async () => {
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: 120000 });
  assert.match(await main.locator('#hint').innerText(), /What was found/);
  for (const id of ['IEHistory', 'IECookies']) {
    assert.ok(await main.locator(`#PluginsArea [cid="check"][pluginid="${id}"]`).isChecked(), id);
  }
  await saveScreenshot(page, 'iecookies-1-scan-results');
});

test('the history details show the most visited site first', async () => {
  await show('IEHistory', 'IEHistoryRows');
  const often = row('IEHistoryRows', `often.${kSuffix}`);
  await often.waitFor();
  assert.equal(await often.locator('td').nth(1).innerText(), '5');
  const names = await details().locator('#IEHistoryRows tr td:first-child').allInnerTexts();
  assert.ok(names.indexOf(`often.${kSuffix}`) < names.indexOf(`rare.${kSuffix}`), names.join());
  await saveScreenshot(page, 'iecookies-2-history-details');
});

test('the cookie details show each site, and a ticked box keeps one', async () => {
  await show('IECookies', 'IECookiesRows');
  const kept = row('IECookiesRows', `kept.${kSuffix}`);
  await row('IECookiesRows', `gone.${kSuffix}`).waitFor();
  assert.equal(await kept.locator('td').nth(3).innerText(), 'No');
  // The view applies the click once the program has taken it.
  await kept.locator('input[type="checkbox"]').click();
  await kept.locator('input[type="checkbox"]:checked').waitFor();
  // The next view of the details shows the site on the white list.
  await show('IEHistory', 'IEHistoryRows');
  await show('IECookies', 'IECookiesRows');
  await waitFor(async () => (await kept.locator('td').nth(3).innerText()) === 'Yes',
      'the site on the white list');
  assert.ok(await kept.locator('input[type="checkbox"]').isChecked());
  await saveScreenshot(page, 'iecookies-3-cookie-details');
});

test('the erase reports what it removed', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  await show('IECookies', 'IECookiesReport');
  await row('IECookiesReport', `gone.${kSuffix}`).waitFor();
  assert.equal(await row('IECookiesReport', `kept.${kSuffix}`).count(), 0);
  await saveScreenshot(page, 'iecookies-4-cookie-report');
  await show('IEHistory', 'IEHistoryReport');
  await row('IEHistoryReport', `often.${kSuffix}`).waitFor();
  await row('IEHistoryReport', `rare.${kSuffix}`).waitFor();
  await saveScreenshot(page, 'iecookies-5-history-report');
});

test('the cache keeps only the kept site\'s cookies', async () => {
  assert.deepEqual(JSON.parse(await probe('iec-left', kSuffix)),
      { cookies: [`www.kept.${kSuffix}/`], visited: 0 });
});
