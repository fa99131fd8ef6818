// The white list as people write it and as the program keeps it: a list
// saved in the ANSI code page keeps its sites, and a tick in the Netscape
// cookies details in one run keeps that site in the next, the file written
// back in that code page; lines with an international name, a leading dot or
// a trailing blank keep their sites through both cookie erases; a name the
// list window refuses and a list that cannot be saved say so.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import {
  endProgram, panel, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly, waitFor,
} from './program.mjs';

const kSuffix = `l${process.pid}.example`;
const host = (name) => `${name}.${kSuffix}`;
// The white list the program keeps beside itself, put back afterwards.
const kWhiteList = join(dirname(process.env.QE_PROGRAM ?? ''), 'files', 'web_whitelist.txt');

let whiteList;

before(async () => {
  whiteList = await readFile(kWhiteList).catch(() => null);
  await resetRegistry({ Run: 'manually' });
});

after(async () => {
  await rm(kWhiteList, { recursive: true, force: true });
  if (whiteList !== null) await writeFile(kWhiteList, whiteList);
  await probe('lists-clean');
  await probe('iec-remove', kSuffix);
  await resetRegistry();
});

// One run of the program, ended through its Exit command.
async function run(work) {
  const started = await startProgramWithView();
  try {
    await work(started);
  } finally {
    await endProgram(started.program, started.opened);
  }
}

async function seed(...names) {
  await probe('iec-remove', kSuffix);
  assert.equal(await probe('lists-seed', ...names.map(host)), 'seeded');
}

const button = (main, cid) => main.locator(`[cid="${cid}"]`).first();
const row = (main, name) => main.locator('#DetailsArea tr', { hasText: host(name) });
const whiteListed = (main, name) => row(main, name).locator('td').nth(3).innerText();

async function scan(main) {
  await button(main, 'btn_scan').click();
  await button(main, 'btn_settings').waitFor({ timeout: 120000 });
}

async function showDetails(main, id, name) {
  await main.locator(`#pluginname[pluginid="${id}"]`).click();
  await main.locator(`#DetailsArea #${id}Rows`).waitFor();
  await row(main, name).waitFor();
}

async function erase(main) {
  await button(main, 'btn_settings').click();
  await button(main, 'btn_clean').click();
  await button(main, 'btn_finish').waitFor({ timeout: 120000 });
}

// The message box over the program's windows, once it says what is asked.
async function messageBox(page, said) {
  const box = page.locator('.qe-panel:not([data-panel="1"]):not(.qe-hidden)',
      { has: page.locator('.qe-title', { hasText: 'Quentor Erase' }) });
  await box.frameLocator('iframe').locator('#MessageText', { hasText: said }).waitFor();
  return box;
}

async function closeMessageBox(box) {
  await box.frameLocator('iframe').locator('#btn_ok').click();
  await box.waitFor({ state: 'detached' });
}

const netscapeLeft = async () => (await probe('lists-netscape-left')).split(/\r?\n/).sort();

test('a list in the ANSI code page keeps its sites and a tick from one run to the next',
    async () => {
      // As Notepad saves it: "münchen" in code page 1252, no mark.
      const ansi = Buffer.concat([Buffer.from('keep.example\r\nm'), Buffer.from([0xFC]),
        Buffer.from(`nchen.${kSuffix}\r\n`)]);
      await writeFile(kWhiteList, ansi);
      await tickOnly('NetscapeCookies');
      await seed('xn--mnchen-3ya', 'tick', 'gone');
      await run(async ({ page, main }) => {
        await scan(main);
        await showDetails(main, 'NetscapeCookies', 'tick');
        assert.equal(await whiteListed(main, 'xn--mnchen-3ya'), 'Yes');
        assert.equal(await whiteListed(main, 'tick'), 'No');
        await row(main, 'tick').locator('input[cid^="cbw"]').click();
        await row(main, 'tick').locator('input[cid^="cbw"]:checked').waitFor();
        assert.equal(await whiteListed(main, 'tick'), 'Yes');
        await saveScreenshot(page, 'lists-1-ansi-ticked');
      });
      assert.deepEqual(await readFile(kWhiteList),
          Buffer.concat([ansi, Buffer.from(`${host('tick')}\r\n`)]));
      await run(async ({ page, main }) => {
        await scan(main);
        await showDetails(main, 'NetscapeCookies', 'tick');
        assert.equal(await whiteListed(main, 'tick'), 'Yes');
        assert.equal(await whiteListed(main, 'gone'), 'No');
        await saveScreenshot(page, 'lists-2-ansi-next-run');
        await erase(main);
      });
      assert.deepEqual(await netscapeLeft(), [`.${host('tick')}`, `.${host('xn--mnchen-3ya')}`]);
      assert.deepEqual(await readFile(kWhiteList),
          Buffer.concat([ansi, Buffer.from(`${host('tick')}\r\n`)]));
    });

test('lines as people write them keep their sites through both cookie erases', async () => {
  const list = `b\u00FCcher.${kSuffix}\r\n.dot.${kSuffix}\r\nspace.${kSuffix} \r\n`;
  await writeFile(kWhiteList, list, 'utf8');
  await tickOnly('IECookies', 'NetscapeCookies');
  const kept = ['xn--bcher-kva', 'dot', 'space'];
  await seed(...kept, 'gone');
  await run(async ({ page, main }) => {
    await scan(main);
    for (const id of ['IECookies', 'NetscapeCookies']) {
      await showDetails(main, id, 'gone');
      for (const name of kept) assert.equal(await whiteListed(main, name), 'Yes', `${id} ${name}`);
      assert.equal(await whiteListed(main, 'gone'), 'No', id);
      await saveScreenshot(page, `lists-3-as-written-${id}`);
    }
    await erase(main);
  });
  const ie = JSON.parse(await probe('iec-left', kSuffix)).cookies.sort();
  assert.deepEqual(ie, kept.map((name) => `www.${host(name)}/`).sort());
  assert.deepEqual(await netscapeLeft(), kept.map((name) => `.${host(name)}`).sort());
  // The lines stay as they were written.
  assert.equal(await readFile(kWhiteList, 'utf8'), list);
});

test('a refused name and a list that cannot be saved say so', async () => {
  // A folder in the list's place: it can be neither read nor saved.
  await rm(kWhiteList, { force: true });
  await mkdir(kWhiteList);
  await tickOnly('NetscapeCookies');
  await seed('boxed');
  await run(async ({ page, main }) => {
    await scan(main);
    await button(main, 'btn_settings').click();
    await button(main, 'btn_whitelist').click();
    const lists = panel(page, 'Web lists').frameLocator('iframe');
    const typed = lists.locator('#texNewDomain');
    await typed.fill('https://www.news.example/page');
    await lists.locator('[cid="btn_addnew"]').click();
    let box = await messageBox(page, 'may hold only');
    await saveScreenshot(page, 'lists-4-refused-name');
    await closeMessageBox(box);
    assert.equal(await typed.inputValue(), 'https://www.news.example/page');
    await typed.fill('added.example');
    await lists.locator('[cid="btn_addnew"]').click();
    await lists.locator('td', { hasText: 'added.example' }).waitFor();
    await lists.locator('[cid="btn_close"]').click();
    box = await messageBox(page, 'could not be saved');
    assert.match(await box.frameLocator('iframe').locator('#MessageText').innerText(),
        /files\\web_whitelist\.txt/);
    await saveScreenshot(page, 'lists-5-list-not-saved');
    await closeMessageBox(box);
    await panel(page, 'Web lists').waitFor({ state: 'detached' });

    // The cleaners' names stand on both pages: wait for the results first.
    await button(main, 'btn_back').click();
    await button(main, 'btn_settings').waitFor();
    await showDetails(main, 'NetscapeCookies', 'boxed');
    await row(main, 'boxed').locator('input[cid^="cbw"]').click();
    box = await messageBox(page, 'could not be saved');
    await saveScreenshot(page, 'lists-6-tick-not-saved');
    await closeMessageBox(box);
    // The tick holds for the run.
    await row(main, 'boxed').locator('input[cid^="cbw"]:checked').waitFor();
    assert.equal(await whiteListed(main, 'boxed'), 'Yes');
  });
});
