// The report page and the statistics window in a browser window of
// 1100x800, as a new user meets them, with two custom cleaners beside the
// built-in ones: a cleaner left unticked shows its own description on the
// report page, never the report shown before it; the statistics window's own
// switch is in sight and can be clicked.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  endProgram, panel, resetRegistry, saveScreenshot, startProgramWithView, tickOnly,
} from './program.mjs';
import { pld } from './pld.mjs';
import { reg } from './wine_registry.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
// The one built-in cleaner ticked: its erase touches only its own registry
// tree. The custom cleaners' files are not there.
const kTicked = 'IEFormsAutocomplete';
const kUnticked = 'NetscapeFormsManager';
const kCustom = ['first', 'second'];
const kRunTimeout = 120000;
const winePath = (path) => `Z:${path.replaceAll('/', '\\')}`;

let folder;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const details = () => main.locator('#DetailsArea');

before(async () => {
  await resetRegistry({ Run: 'manually' });
  await tickOnly(kTicked);
  folder = await mkdtemp(join(tmpdir(), 'qe-reports-'));
  const copy = join(folder, 'program');
  await mkdir(join(copy, 'CustomPlugins'), { recursive: true });
  for (const item of ['QuentorErase.exe', 'html', 'files']) {
    await cp(join(dirname(process.env.QE_PROGRAM), item), join(copy, item), { recursive: true });
  }
  for (const name of kCustom) {
    await writeFile(join(copy, 'CustomPlugins', `${name}.pld`), pld({
      name: `Custom ${name}`,
      description: 'Files of no one',
      files: [{ path: winePath(join(folder, `${name}.txt`)), type: 0 }],
      keys: [],
    }));
  }
  process.env.QE_PROGRAM = join(copy, 'QuentorErase.exe');
  ({ program, opened, page, main } = await startProgramWithView());
  await page.setViewportSize({ width: 1100, height: 800 });
  await button('btn_scan').waitFor();
});

after(async () => {
  await endProgram(program, opened);
  for (const name of kCustom) await reg('delete', kPlugins, '/v', `CuPl_${name}.pld`, '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('an unticked cleaner on the report page shows its description, not the report before',
    async () => {
      await button('btn_scan').click();
      await button('btn_settings').waitFor({ timeout: kRunTimeout });
      await button('btn_settings').click();
      await button('btn_clean').click();
      await button('btn_finish').waitFor({ timeout: kRunTimeout });
      // The ticked cleaner's report shows first.
      await details().locator(`#${kTicked}Report`).waitFor();
      await saveScreenshot(page, 'reports-1-ticked-report');

      await main.locator(`#pluginname[pluginid="${kUnticked}"]`).click();
      await details().filter({ hasText: 'Netscape and Mozilla can keep' }).waitFor();
      assert.equal(await details().locator(`#${kTicked}Report`).count(), 0);
      assert.equal(await details().locator('table').count(), 0);
      await saveScreenshot(page, 'reports-2-unticked-description');
    });

test('the statistics window\'s switch is in sight and answers a click', async () => {
  await button('btn_statistics').click();
  const statistics = panel(page, 'Statistics');
  const window = statistics.frameLocator('iframe');
  const box = window.locator('[cid="cbStatEnabled"]');
  await box.waitFor();
  assert.equal(await box.isChecked(), true);
  // Every cleaner has its row, the custom ones too.
  assert.equal(await window.locator('table.stats tbody tr').count(), 12 + kCustom.length);
  // Nothing of the window lies over the switch: at its middle the page
  // finds the switch itself.
  const onTop = await box.evaluate((input) => {
    const { left, top, width, height } = input.getBoundingClientRect();
    const found = document.elementFromPoint(left + width / 2, top + height / 2);
    const view = document.documentElement.getBoundingClientRect();
    return { found: found === input, inView: top >= 0 && top + height <= view.height };
  });
  assert.deepEqual(onTop, { found: true, inView: true });
  await box.click({ trial: true, timeout: 5000 });
  await box.click();
  await window.locator('[cid="cbStatEnabled"]:not(:checked)').waitFor();
  await saveScreenshot(page, 'reports-3-statistics-switch');
  await window.locator('[cid="btn_close"]').click();
  await statistics.waitFor({ state: 'detached' });
});
