// The form AutoComplete cleaner in the program, the only cleaner ticked:
// the probe makes the user's AutoComplete tree, locked to the local system
// as Windows keeps it; the scan finds its entries, the erase removes the
// AutoComplete type key alone and puts the access lists back.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  endProgram, probe, resetRegistry, saveScreenshot, startProgramWithView, tickOnly,
} from './program.mjs';

const kId = 'IEFormsAutocomplete';
const kRows = ['e2e-field', 'forms.quentor-erase.example', '<b>e2e</b>'];
const kSystemOnly = 'D:P(A;CI;KA;;;SY)';

let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const rowsOf = (table) => main.locator(`#${table} tr:not(.totals) td:first-child`).allInnerTexts();

before(async () => {
  await resetRegistry({ Run: 'manually' });
  await tickOnly(kId);
  assert.equal(await probe('forms-make'), 'made');
  ({ program, opened, page, main } = await startProgramWithView());
});

after(async () => {
  await endProgram(program, opened);
  await probe('forms-remove');
  await resetRegistry();
});

test('the scan finds the AutoComplete entries by field and web site', async () => {
  await button('btn_scan').click();
  await button('btn_settings').waitFor({ timeout: 120000 });
  await main.locator(`#pluginname[pluginid="${kId}"]`).click();
  await main.locator('#IEFormsAutocompleteRows').waitFor();
  const rows = await rowsOf('IEFormsAutocompleteRows');
  assert.equal(rows[0], 'e2e-field');
  assert.deepEqual([...rows].sort(), [...kRows].sort());
  assert.match(await main.locator('#IEFormsAutocompleteRows tr.totals').innerText(),
      /Fields and web sites: 3/);
  await saveScreenshot(page, 'ieforms-1-details');
});

test('the erase reports every row erased', async () => {
  await button('btn_settings').click();
  await button('btn_clean').waitFor();
  await button('btn_clean').click();
  await button('btn_finish').waitFor({ timeout: 120000 });
  await main.locator(`#pluginname[pluginid="${kId}"]`).click();
  await main.locator('#IEFormsAutocompleteReport').waitFor();
  const results = await main.locator('#IEFormsAutocompleteReport tr:not(.totals) td:nth-child(2)')
      .allInnerTexts();
  assert.deepEqual(results, ['Erased', 'Erased', 'Erased']);
  assert.deepEqual([...await rowsOf('IEFormsAutocompleteReport')].sort(), [...kRows].sort());
  await saveScreenshot(page, 'ieforms-2-report');
});

test('the AutoComplete type key is gone, the rest kept with its access lists', async () => {
  assert.equal(await probe('forms-check'),
      `type:gone other:kept top:${kSystemOnly} data:${kSystemOnly}`);
});
