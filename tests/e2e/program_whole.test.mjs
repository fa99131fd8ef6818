// The whole program on a lived-in prefix: every cleaner ticked, with traces
// for each beside things that must stay (the sample of sample.mjs, whose
// seeding ticks them) and a copy of the program whose "CustomPlugins" holds
// the sample's custom cleaner.
// A cancelled scan, then a scan, every details view, a white-list tick, an
// erase with overwriting, every report and the statistics; the probe then sees
// every trace gone and every kept thing there. Once more with only
// black-listed cookies erased, and a last erase aborted in its last cleaner.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, waitFor,
} from './program.mjs';
import {
  addToBlackList, erasedLeft as erased, kCustomId, makeSample, removeSample, sampleLeft,
  seedSample,
} from './sample.mjs';
import { reg } from './wine_registry.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
const kRunTimeout = 120000;
// One sample per program start: a full round, one with only black-listed
// cookies erased, and one whose erase is aborted in its custom cleaner.
const rounds = {
  full: makeSample(`w${process.pid}a`),
  blackListedOnly: makeSample(`w${process.pid}b`),
  aborted: makeSample(`w${process.pid}c`, { bulk: 1500 }),
};
// Sites of the second round that no list names.
const kUnlisted = `other.${rounds.blackListedOnly.suffix}`;

// What each details view shows of a sample, and its report's table.
const views = (sample) => ({
  IEHistory: { found: `often.${sample.suffix}`, report: '#IEHistoryReport' },
  IECookies: { found: `kept.${sample.suffix}`, report: '#IECookiesReport' },
  IEFileCache: { found: sample.cacheHost, report: '#IEFileCacheReport' },
  IEFormsAutocomplete: { found: 'e2e-field', report: '#IEFormsAutocompleteReport' },
  NetscapeHistory: { found: 'history.netscape.example', report: '#NetscapeHistoryReport' },
  NetscapeCookies: { found: 'gone.netscape.example', report: '#NetscapeCookiesReport' },
  NetscapeFileCache: { found: /2,000 B|2\.00 KB|2000 B/, report: '#NetscapeFileCacheReport' },
  NetscapeFormsManager: { found: 'signon.netscape.example', report: '#NetscapeFormsManagerReport' },
  WinRecUsed: { found: 'Letter to Ann & Bob', report: '#WinRecUsedReport' },
  MSOfficeRecUsed: { found: 'Documents: 4', report: '#MSOfficeRecUsedReport' },
  MessageHistory: { found: 'lite1.dat', report: '#MessageHistoryReport' },
  RecycleBin: { found: 'C:\\', report: '#RecycleBinReport' },
  [kCustomId]: { found: 'secret.txt', report: '#CustomFileRows' },
});

// The password and form files' erase adds nothing to the statistics.
const kUncounted = ['NetscapeFormsManager'];
// The statistics' last erase items from a report's totals rows, for the
// cleaners whose reports count what the statistics count (the others count
// web sites, fields, or the shell's items in the bins); the files a report
// lists as erased at the next restart are not counted yet.
const number = (text) => Number(text.match(/\d+/)[0]);
const kAtRestart = 'Erased at the next restart';
const kCountedByReport = {
  IECookies: ([row]) => number(row),
  WinRecUsed: ([row]) => number(row),
  IEFileCache: ([row], atRestart) => number(row.split('\t')[1]) -
      atRestart.reduce((sum, files) => sum + number(files.split('\t')[1]), 0),
  MessageHistory: ([row]) => number(row),
  [kCustomId]: ([files, values]) => number(files) + number(values),
};

let folder;
let copy;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const details = () => main.locator('#DetailsArea');
const cleanerName = (id) => main.locator(`#pluginname[pluginid="${id}"]`);
const welcome = () => main.locator('#ScanNowButton [cid="btn_scan"]');

// The cleaners the page lists, in run order (group rows left out).
async function listedCleaners() {
  const ids = await main.locator('#pluginname[pluginid]').evaluateAll(
      (names) => names.map((name) => name.getAttribute('pluginid')));
  return ids.filter((id) => !id.startsWith('-'));
}

async function show(id, selector) {
  await cleanerName(id).click();
  await details().locator(selector).first().waitFor();
}

async function scan() {
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
}

// Erase settings: the options as given, then the erase, to its reports or
// through what the given step does while it runs.
async function erase(options, whileErasing) {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  for (const [cid, on] of Object.entries(options)) {
    const box = main.locator(`#SettingsArea [cid="${cid}"]`);
    if (await box.isChecked() !== on) await box.click();
    await waitFor(async () => (await box.isChecked()) === on, `${cid} to be ${on}`);
  }
  await button('btn_clean').click();
  if (whileErasing) return whileErasing();
  await button('btn_finish').waitFor({ timeout: kRunTimeout });
}

// Finish, past the restart question when files wait for a restart.
async function finish() {
  await button('btn_finish').click();
  const question = page.locator('.qe-panel:not([data-panel="1"]):not(.qe-hidden)');
  await waitFor(async () => await welcome().count() + await question.count() > 0,
      'the welcome page or the restart question');
  if (await question.count() > 0) {
    await saveScreenshot(page, 'whole-restart-question');
    await question.frameLocator('iframe').locator('#btn_no').click();
  }
  await welcome().waitFor();
}

// The statistics' figures per cleaner in run order: all, today, last erase.
async function statistics() {
  await button('btn_statistics').click();
  const window = page.locator('.qe-panel:not(.qe-hidden)', { has: page.locator('.qe-title',
      { hasText: 'Statistics' }) });
  await window.waitFor();
  const rows = window.frameLocator('iframe').locator('table.stats tbody tr');
  await rows.first().waitFor();
  const figures = [];
  for (const cells of await rows.evaluateAll((trs) => trs.map((tr) =>
    [...tr.querySelectorAll('td')].map((td) => td.innerText)))) {
    figures.push({ all: cells[1], today: cells[3], last: cells[5] });
  }
  await saveScreenshot(page, 'whole-statistics');
  await window.locator('.qe-close').click();
  await window.waitFor({ state: 'detached' });
  return figures;
}

// Ends the copy running, if any, seeds the round's sample and starts the
// program anew on it.
async function startRound(sample) {
  await endProgram(program, opened);
  program = null;
  opened = null;
  await seedSample(sample, copy);
  ({ program, opened, page, main } = await startProgramWithView());
  await welcome().waitFor();
}

before(async () => {
  await resetRegistry({ Run: 'manually' });
  folder = await mkdtemp(join(tmpdir(), 'qe-whole-'));
  copy = join(folder, 'program');
  await mkdir(copy);
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(dirname(process.env.QE_PROGRAM), item), join(copy, item), { recursive: true });
  }
  for (const sample of Object.values(rounds)) await addToBlackList(copy, sample);
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
});

after(async () => {
  await endProgram(program, opened);
  for (const sample of Object.values(rounds)) await removeSample(sample);
  await probe('iec-remove', kUnlisted);
  await reg('delete', kPlugins, '/v', kCustomId, '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('a scan cancelled in its slowest cleaner ends at once, and the next scan works', async () => {
  await startRound(rounds.full);
  await welcome().click();
  const status = main.locator('#ProcessTableRowStatus_MessageHistory');
  await status.filter({ hasText: 'Working' }).waitFor({ timeout: kRunTimeout });
  const cancelled = Date.now();
  await button('btn_cancel').click();
  await welcome().waitFor();
  // The history cleaner's closing pause (7.5 s) is cut short.
  assert.ok(Date.now() - cancelled < 6000, `${Date.now() - cancelled} ms`);
  await scan();
  await saveScreenshot(page, 'whole-1-scan-results');
});

test('every cleaner is ticked and shows what it found', async () => {
  const listed = await listedCleaners();
  const shown = views(rounds.full);
  for (const id of Object.keys(shown)) assert.ok(listed.includes(id), `${id} in ${listed}`);
  assert.equal(await main.locator('#PluginsArea input[type="checkbox"]:not(:checked)').count(), 0);
  for (const [id, view] of Object.entries(shown)) {
    await cleanerName(id).click();
    await details().filter({ hasText: view.found }).waitFor();
    await saveScreenshot(page, `whole-2-details-${id}`);
  }
  // The folder link inside the custom cleaner's folder is not looked through.
  await cleanerName(kCustomId).click();
  assert.doesNotMatch(await details().locator('#CustomFileRows').innerText(), /far\.log/);
});

test('a ticked white-list box keeps a site\'s cookies in each browser', async () => {
  await show('IECookies', '#IECookiesRows');
  const kept = details().locator('#IECookiesRows tr', { hasText: `kept.${rounds.full.suffix}` });
  await kept.locator('input[type="checkbox"]').click();
  await kept.locator('input[type="checkbox"]:checked').waitFor();
  await show('NetscapeCookies', '#NetscapeCookiesRows');
  const site = details().locator('#NetscapeCookiesRows tr', { hasText: 'kept.netscape.example' });
  await site.locator('input[type="checkbox"]').click();
  await site.locator('input[type="checkbox"]:checked').waitFor();
  // Shown again, each row says the site is on the white list.
  await show('IECookies', '#IECookiesRows');
  assert.equal(await kept.locator('td').nth(3).innerText(), 'Yes');
  await show('NetscapeCookies', '#NetscapeCookiesRows');
  assert.equal(await site.locator('td').nth(3).innerText(), 'Yes');
  await saveScreenshot(page, 'whole-3-white-list');
});

test('the erase with overwriting reports every cleaner, and the statistics agree', async () => {
  await erase({ cbOptOw: true, cbOptBl: false });
  const totals = {};
  const atRestart = {};
  for (const [id, view] of Object.entries(views(rounds.full))) {
    await show(id, view.report);
    totals[id] = await details().locator('tr.totals').allInnerTexts();
    atRestart[id] = await details().locator('tr', { hasText: kAtRestart }).allInnerTexts();
    await saveScreenshot(page, `whole-4-report-${id}`);
  }
  const listed = await listedCleaners();
  const figures = await statistics();
  assert.equal(figures.length, listed.length);
  for (const [index, id] of listed.entries()) {
    const { all, today, last } = figures[index];
    assert.ok(all === today && today === last, `${id}: ${all} ${today} ${last}`);
    if (totals[id] && !kUncounted.includes(id)) {
      assert.ok(Number(last) > 0, `${id} erased nothing: ${totals[id]}`);
    }
    if (kCountedByReport[id]) {
      assert.equal(Number(last), kCountedByReport[id](totals[id], atRestart[id]),
          `${id}: ${totals[id]}`);
    }
  }
  assert.deepEqual(await sampleLeft(rounds.full),
      erased([`www.kept.${rounds.full.suffix}/`]));
  await finish();
});

test('with only black-listed cookies erased, other sites\' cookies stay', async () => {
  const sample = rounds.blackListedOnly;
  assert.equal(await probe('iec-fill', kUnlisted), 'filled');
  await startRound(sample);
  await scan();
  await erase({ cbOptOw: true, cbOptBl: true });
  await show('IECookies', '#IECookiesReport');
  await saveScreenshot(page, 'whole-5-black-listed-only');
  assert.deepEqual(await sampleLeft(sample), erased([`www.gone.${kUnlisted}/`,
    `www.kept.${sample.suffix}/`, `www.kept.${kUnlisted}/`].sort()));
});

test('an erase aborted in a cleaner stops it there and leaves nothing half rewritten',
    async () => {
      const sample = rounds.aborted;
      await startRound(sample);
      await scan();
      await erase({ cbOptOw: true, cbOptBl: false }, async () => {
        const status = main.locator(`[id="ProcessTableRowStatus_${kCustomId}"]`);
        await status.filter({ hasText: 'Working' }).waitFor({ timeout: kRunTimeout });
        await button('btn_abort').click();
      });
      // In the "manually" mode a cancelled erase ends the program.
      assert.equal(await program.waitForExit(60000), 1);
      const left = (await sampleLeft(sample))[kCustomId];
      // It stopped inside its folder rule: each file is there as it was, or gone.
      assert.ok(left.bulk > 0, 'every file erased');
      assert.equal(left.unchanged, true);
      assert.deepEqual(left.kept, erased()[kCustomId].kept);
    });
