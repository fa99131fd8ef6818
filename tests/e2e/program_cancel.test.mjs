// A cancel landing inside each cleaner in turn, on the sample of sample.mjs
// with one cleaner's traces made larger at a time. The program is the test
// build of erase_hold.cpp: a scan or an erase is held at a look for a cancel
// the test names, in the cleaner it names, until the cancel has come, so
// the cancel lands at the same point however fast the machine is. The page
// records its status cells (see cancel_watch.mjs), which show where it
// landed: that cleaner never reported back before the page went on, and none
// after it started. Scans are cancelled from the last cleaner to the first,
// so that each enlarged cleaner lies past the cancel of every later round.
// Then a scan runs through every cleaner (those no erase below needs large
// back to the sample's size), and erases are aborted inside the
// cleaners that erase files or rewrite them: each leaves files that are there
// as they were or gone, cookie files with their old or their new text, and
// what it had not reached untouched. The program runs in the mode "weekly",
// where an aborted erase hides the window; "Restore" brings it back.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  access, mkdir, mkdtemp, readdir, readFile, rm, writeFile,
} from 'node:fs/promises';
import { tmpdir, userInfo } from 'node:os';
import { join } from 'node:path';
import {
  endProgram, kCommand, kNoReminderDue, probe, resetRegistry, saveScreenshot,
  startProgramWithView, useHeldProgram, waitFor, waitForWindow, windowState,
} from './program.mjs';
import {
  kCustomId, kSampleAreas, makeSample, removeSample, seedSample,
} from './sample.mjs';
import { reg } from './wine_registry.mjs';
import { armWatch, kWorking, watchRecord } from './cancel_watch.mjs';

const kPlugins = 'HKLM\\SOFTWARE\\QuentorEraser\\Plugins';
// A run through every cleaner, or to the look it is held at, with the
// traces enlarged: minutes on a busy machine.
const kRunTimeout = 300000;
// The probe's bound for the large work of making and removing the traces:
// minutes on a busy machine.
const kLargeWork = { timeout: 300000 };
const kRunOrder = ['IEHistory', 'IECookies', 'IEFileCache', 'IEFormsAutocomplete',
  'NetscapeHistory', 'NetscapeCookies', 'NetscapeFileCache', 'NetscapeFormsManager',
  'WinRecUsed', 'MSOfficeRecUsed', 'MessageHistory', 'RecycleBin', kCustomId];
const sample = makeSample(`n${process.pid}`);
const prefix = process.env.QE_WINEPREFIX;
// Sizes that give each cleaner's scan looks for a cancel, and each erase
// below items enough to stop among.
const kSizes = {
  visits: 3000,
  cookies: 2000,
  cacheEntries: 1000,
  formEntries: 4000,
  historyLines: 100000,
  cookieLines: 150000,
  cacheTrashFiles: 3000,
  cacheFiles: 100,
  signons: 150000,
  links: 500,
  wordFiles: 500,
  trashItems: 3000,
  recyclerFiles: 2000,
  customFolders: 3000,
};

let folder;
let copy;
let holdFolder;
let program;
let opened;
let page;
let main;

const button = (cid) => main.locator(`[cid="${cid}"]`).first();
const welcome = () => main.locator('#ScanNowButton [cid="btn_scan"]');

// ----- Where the sample's traces live on the Unix side -----

const appData = () => join(prefix, 'drive_c', 'users', userInfo().username, 'AppData',
    'Roaming');
const recentFolder = () => join(appData(), 'Microsoft', 'Windows', 'Recent');
const trashFolder = () => join(prefix, 'xdg-data', 'Trash');
const recyclerFolder = () => join(prefix, 'drive_c', 'RECYCLER', 'S-1-5-21-2000');
// The profiles in the order the Netscape cleaners walk them.
const profiles = () => [
  join(appData(), 'Mozilla', 'Profiles', 'default', 'e2e.slt'),
  join(appData(), 'Mozilla', 'Firefox', 'Profiles', 'e2e.default'),
  join(prefix, 'drive_c', 'qe-e2e-netscape4', 'Users', 'default'),
];
// The ones with a cache and form files: Firefox's are not looked at.
const cacheProfiles = () => [profiles()[0], profiles()[2]];
const cookiesHost = `c.${sample.suffix}`;
const visitsSuffix = `v.${sample.suffix}`;
const cacheHost = `big.${sample.suffix}`;

const lines = (count, line) => Array.from({ length: count }, (_, i) => line(i)).join('');
const names = (count, name) => Array.from({ length: count }, (_, i) => name(i));
const customFolders = () => names(kSizes.customFolders, (i) => `custom\\logs\\deep\\d${i}`);
const fileText = (name) => `${name} kept as it was `.repeat(20);
const kCookieHeader = '# Netscape HTTP Cookie File\n';
const cookieText = kCookieHeader +
    lines(kSizes.cookieLines, (i) => `.s${i}.cookies.example\tTRUE\t/\tFALSE\t0\tn\t1\n`);
// What the rewrite leaves of it: no site of it is kept.
const kRewrittenCookies = '# Netscape HTTP Cookie File\r\n';

async function writeFiles(folder, fileNames, text = fileText) {
  await mkdir(folder, { recursive: true });
  for (let i = 0; i < fileNames.length; i += 500) {
    await Promise.all(fileNames.slice(i, i + 500)
        .map((name) => writeFile(join(folder, name), text(name))));
  }
}

// The named files still there, and whether each holds what was written.
async function filesLeft(folder, fileNames, text = fileText) {
  let left = 0;
  let unchanged = true;
  for (const name of fileNames) {
    const bytes = await readFile(join(folder, name)).catch(() => null);
    if (bytes === null) continue;
    ++left;
    if (!bytes.equals(Buffer.from(text(name)))) unchanged = false;
  }
  return { left, unchanged };
}

async function expectProbe(output, expected) {
  assert.equal(await output, String(expected));
}

// ----- Each cleaner's traces, made larger -----

const cacheTrashFiles = () => names(kSizes.cacheTrashFiles, (i) => `t${i}`);
const cacheFiles = () => names(kSizes.cacheFiles, (i) => `f${i}`);
// Below the size whose overwrite looks for a cancel: the erase looks only
// between files.
const cacheText = (name) => name.padEnd(140000, '.');
const links = () => names(kSizes.links, (i) => `copy${i}.lnk`);
const recyclerFiles = () => names(kSizes.recyclerFiles, (i) => `Dd${i}.txt`);
const trashNames = () => names(kSizes.trashItems, (i) => `qe-cancel-${i}`);
let linkBytes;

const grow = {
  IEHistory: () => expectProbe(
      probe(kLargeWork, 'cancel-visits', visitsSuffix, String(kSizes.visits)), kSizes.visits),
  IECookies: () => expectProbe(
      probe(kLargeWork, 'cancel-cookies', cookiesHost, String(kSizes.cookies)), kSizes.cookies),
  IEFileCache: () => expectProbe(probe(kLargeWork, 'cache-fill', String(kSizes.cacheEntries),
      cacheHost, sample.wine('big-cache.txt')), kSizes.cacheEntries),
  IEFormsAutocomplete: async () => {
    await probe('forms-remove');
    await expectProbe(probe(kLargeWork, 'cancel-forms', String(kSizes.formEntries)),
        kSizes.formEntries);
    await expectProbe(probe('forms-make'), 'made');
  },
  NetscapeHistory: async () => {
    const text = lines(kSizes.historyLines, (i) => `http://h${i}.history.example/page\n`);
    for (const profile of profiles()) await writeFile(join(profile, 'history.dat'), text);
  },
  NetscapeCookies: async () => {
    for (const profile of profiles()) await writeFile(join(profile, 'cookies.txt'), cookieText);
  },
  NetscapeFileCache: async () => {
    for (const profile of cacheProfiles()) {
      await writeFiles(join(profile, 'Cache.Trash'), cacheTrashFiles());
      await writeFiles(join(profile, 'Cache'), cacheFiles(), cacheText);
    }
  },
  NetscapeFormsManager: async () => {
    const text = `#2c\n${lines(kSizes.signons, (i) => `.\nhttp://www.s${i}.signon.example\n`)}`;
    for (const profile of cacheProfiles()) await writeFile(join(profile, 'e2e.s'), text);
  },
  WinRecUsed: async () => {
    const [link] = (await readdir(recentFolder())).filter((name) => name.endsWith('.lnk'));
    linkBytes = await readFile(join(recentFolder(), link));
    await writeFiles(recentFolder(), links(), () => linkBytes);
  },
  // Word's list: the server reads it whole for each call, so the time grows
  // with its square.
  MSOfficeRecUsed: () => expectProbe(
      probe(kLargeWork, 'cancel-word', 'C:\\d', String(kSizes.wordFiles)), kSizes.wordFiles),
  // Its scan ends with a pause of several seconds.
  MessageHistory: async () => {},
  RecycleBin: async () => {
    await writeFiles(join(trashFolder(), 'files'), trashNames());
    await writeFiles(join(trashFolder(), 'info'), trashNames().map((name) => `${name}.trashinfo`),
        () => '[Trash Info]\nPath=/tmp/qe-cancel\nDeletionDate=2020-01-01T00:00:00\n');
  },
  [kCustomId]: async () => {
    for (const relative of customFolders()) await writeFiles(sample.unix(relative), ['f.log']);
  },
};

// Back to the sample's own size, but for the cleaners whose erase is aborted
// below.
async function shrinkScanOnly() {
  await probe(kLargeWork, 'iec-remove', visitsSuffix);
  await probe(kLargeWork, 'cache-remove', cacheHost);
  await probe(kLargeWork, 'forms-remove');
  await expectProbe(probe('forms-make'), 'made');
  for (const profile of profiles()) {
    await writeFile(join(profile, 'history.dat'), 'http://history.netscape.example/page\n');
  }
  for (const profile of cacheProfiles()) {
    await writeFile(join(profile, 'e2e.s'), '#2c\n.\nhttp://www.signon.netscape.example\n');
    await rm(join(profile, 'Cache.Trash'), { recursive: true, force: true });
  }
  await removeFiles(recentFolder(), links());
  await expectProbe(probe(kLargeWork, 'cancel-word', 'C:\\d', '2'), 2);
  await removeTrashItems();
}

async function removeFiles(folder, fileNames) {
  await Promise.all(fileNames.map((name) => rm(join(folder, name), { force: true })));
}

async function removeTrashItems() {
  await removeFiles(join(trashFolder(), 'files'), trashNames());
  await removeFiles(join(trashFolder(), 'info'), trashNames().map((name) => `${name}.trashinfo`));
}

// ----- Runs -----

// Arms the page to click `cid` inside the cleaner, starts the run with
// `start` and waits until the click has been made; the watch's record.
async function runAndClick(id, cid, start) {
  await armWatch(page, { id, button: cid });
  await start();
  await waitFor(async () => (await watchRecord(page))?.clicked, `the click inside ${id}`,
      kRunTimeout);
}

// Starts the run with `start`, held at the cleaner's look number `looks` for
// a cancel, and clicks `cid` there.
async function runHeldAndClick(id, looks, cid, start) {
  await armWatch(page);
  const [hold, held] = [join(holdFolder, 'hold'), join(holdFolder, 'held')];
  await writeFile(hold, `${looks} ${id}`);
  try {
    await start();
    await waitFor(() => access(held).then(() => true, () => false),
        `${id} held at its look ${looks} for a cancel`, kRunTimeout);
  } finally {
    // A run that ended before the look leaves the hold to no later run.
    await rm(hold, { force: true });
  }
  await rm(held);
  await button(cid).click();
}

// The cleaner was working when the cancel came: it never reported back
// (the done notice found the cancel set and left the run), every cleaner
// before it had, and none after it started.
function assertLandedIn(id, record, ran = kRunOrder) {
  const last = new Map();
  for (const change of record.changes) last.set(change.cleaner, change.text);
  assert.equal(last.get(id), kWorking, `${id}: ${JSON.stringify(record.changes)}`);
  const at = ran.indexOf(id);
  for (const before of ran.slice(0, at)) {
    assert.notEqual(last.get(before), kWorking, `${before} still working`);
  }
  const started = record.changes.filter((change) => change.text === kWorking);
  assert.equal(started.at(-1).cleaner, id);
  for (const after of ran.slice(at + 1)) {
    assert.ok(!started.some((change) => change.cleaner === after), `${after} started`);
  }
}

async function scanToResults() {
  await armWatch(page);
  await welcome().click();
  await button('btn_settings').waitFor({ timeout: kRunTimeout });
  return watchRecord(page);
}

// Leaves only the given cleaner ticked, on the results page's list.
async function tickOnlyOnPage(id) {
  for (const cleaner of kRunOrder) {
    const box = main.locator(`#PluginsArea input[cid="check"][pluginid="${cleaner}"]`);
    const wanted = cleaner === id;
    if (await box.isChecked() !== wanted) await box.click();
    await waitFor(async () => (await box.isChecked()) === wanted, `${cleaner} to be ${wanted}`);
  }
}

// Scans (unless on the results page), erases the one cleaner with
// overwriting, holds the erase at its look number `looks` for a cancel and
// aborts it there; the window hides, as the mode "weekly" has it, over the
// welcome page; "Restore" shows it again.
async function abortEraseIn(id, looks) {
  try {
    if (await button('btn_settings').count() === 0) await scanToResults();
    await tickOnlyOnPage(id);
    await button('btn_settings').click();
    await button('btn_clean').waitFor();
    const overwrite = main.locator('#SettingsArea [cid="cbOptOw"]');
    if (!await overwrite.isChecked()) await overwrite.click();
    await waitFor(() => overwrite.isChecked(), 'overwriting on');
    await runHeldAndClick(id, looks, 'btn_abort', () => button('btn_clean').click());
    await waitForWindow('hidden', kRunTimeout);
    await welcome().waitFor();
    assertLandedIn(id, await watchRecord(page), [id]);
    await probe('command', String(kCommand.restore));
    await waitForWindow('visible');
  } catch (error) {
    throw await withProgramState(error, `cancel-${id}-failed`);
  }
}

// The error with what the program showed and logged when it came.
async function withProgramState(error, screenshot) {
  await saveScreenshot(page, screenshot);
  const shown = await page.evaluate(() => {
    const panel = document.querySelector('.qe-panel[data-panel="1"]');
    return panel ? `${panel.className} ${panel.style.cssText}` : 'no panel';
  });
  const running = program.isRunning() ? 'runs' : `ended (exit code ${program.exitCode()})`;
  error.message += `\nthe window: ${await windowState()}; its panel: ${shown}\n` +
      `the program ${running}; what it wrote, at the end:\n${await program.written()}\n` +
      `what the program logged in this run, at the end:\n${await program.logged()}`;
  return error;
}

before(async () => {
  await resetRegistry({ Run: 'weekly', Last: kNoReminderDue });
  folder = await mkdtemp(join(tmpdir(), 'qe-cancel-'));
  ({ copy, holdFolder } = await useHeldProgram(folder));
  await seedSample(sample, copy);
  ({ program, opened, page, main } = await startProgramWithView());
  await welcome().waitFor();
});

after(async () => {
  await endProgram(program, opened);
  // The enlarged traces go first, with the bound of large work: the sample's
  // removal would take them too, but within its probes' minute, which the
  // thousands of cookies an aborted erase leaves outlast on a busy machine.
  await probe(kLargeWork, 'iec-remove', sample.suffix);
  await probe(kLargeWork, 'cache-remove', cacheHost);
  await probe(kLargeWork, 'forms-remove');
  await rm(recyclerFolder(), { recursive: true, force: true });
  await removeFiles(recentFolder(), links());
  await removeTrashItems();
  await removeSample(sample);
  await reg('delete', kPlugins, '/v', kCustomId, '/f');
  await resetRegistry();
  if (folder) await rm(folder, { recursive: true, force: true });
});

test('a scan cancelled inside each cleaner in turn ends on the welcome page',
    async () => {
      for (const id of [...kRunOrder].reverse()) {
        await grow[id]();
        // Its scan looks for a cancel only in its closing pause: the page
        // clicks the moment it shows as working.
        if (id === 'MessageHistory') {
          await runAndClick(id, 'btn_cancel', () => welcome().click());
        } else {
          await runHeldAndClick(id, 1, 'btn_cancel', () => welcome().click());
        }
        await welcome().waitFor({ timeout: kRunTimeout });
        const record = await watchRecord(page);
        assertLandedIn(id, record);
        if (id === 'MessageHistory') {
          // Its closing pause of 7.5 s is cut short.
          assert.ok(record.welcomeAt - record.clicked.at < 5000, `${record.welcomeAt}`);
        }
      }
      await saveScreenshot(page, 'cancel-1-welcome');
    });

test('the next scan runs through every cleaner', async () => {
  await shrinkScanOnly();
  const record = await scanToResults();
  const started = record.changes.filter((change) => change.text === kWorking);
  assert.deepEqual(started.map((change) => change.cleaner), kRunOrder);
  const failed = record.changes.filter((change) => change.text === 'Failed');
  assert.deepEqual(failed, []);
  await saveScreenshot(page, 'cancel-2-results');
});

test('Netscape cookies aborted after the first profile: each file has its old or its new text',
    async () => {
      // The look before the second profile.
      await abortEraseIn('NetscapeCookies', 2);
      const texts = [];
      for (const profile of profiles()) {
        texts.push(await readFile(join(profile, 'cookies.txt'), 'utf8'));
        const left = (await readdir(profile)).filter((name) => /\.tmp$|^qo/i.test(name));
        assert.deepEqual(left, [], `temporary files in ${profile}`);
      }
      // The first profile was reached, the others were not.
      assert.deepEqual(texts, [kRewrittenCookies, cookieText, cookieText]);
    });

test('Internet Explorer cookies aborted partway: the sites not reached keep theirs intact',
    async () => {
      // A look every sixth site: some hundreds of sites in.
      await abortEraseIn('IECookies', 100);
      const { left, intact } = JSON.parse(await probe(kLargeWork, 'cancel-cookies-left',
          cookiesHost, String(kSizes.cookies)));
      assert.ok(left > 0 && left < kSizes.cookies, `${left} of ${kSizes.cookies} left`);
      assert.equal(intact, left);
    });

test('the Netscape cache aborted in its first folder: every file there as it was or gone',
    async () => {
      // The looks before the folder, after its listing, and every 21st file:
      // 41 files in.
      await abortEraseIn('NetscapeFileCache', 4);
      const [first, last] = cacheProfiles();
      const left = await filesLeft(join(first, 'Cache'), cacheFiles(), cacheText);
      assert.ok(left.left > 0 && left.left < kSizes.cacheFiles, `${left.left} left`);
      assert.equal(left.unchanged, true);
      // The folders after it were not reached.
      assert.deepEqual(await filesLeft(join(last, 'Cache'), cacheFiles(), cacheText),
          { left: kSizes.cacheFiles, unchanged: true });
    });

test('the recycle bins aborted partway: every file there as it was or gone', async () => {
  await writeFiles(recyclerFolder(), recyclerFiles());
  // A look every 21st file: some hundreds of files in.
  await abortEraseIn('RecycleBin', 20);
  const { left, unchanged } = await filesLeft(recyclerFolder(), recyclerFiles());
  assert.ok(left > 0 && left < kSizes.recyclerFiles, `${left} of ${kSizes.recyclerFiles} left`);
  assert.equal(unchanged, true);
  // The shell's own bin, emptied last, was not reached.
  assert.ok(Number(await probe('trash-count')) > 0);
});

test('the recent documents aborted partway: every shortcut there as it was or gone',
    async () => {
      await grow.WinRecUsed();
      // A look every 51st shortcut.
      await abortEraseIn('WinRecUsed', 3);
      const { left, unchanged } = await filesLeft(recentFolder(), links(), () => linkBytes);
      assert.ok(left > 0 && left < kSizes.links, `${left} of ${kSizes.links} left`);
      assert.equal(unchanged, true);
    });

test('a custom cleaner aborted inside its rules: files as they were or gone', async () => {
  // Two looks a folder of the tree rule's.
  await abortEraseIn(kCustomId, 200);
  const { left, unchanged } = await filesLeft(sample.unix(), customFolders()
      .map((relative) => join(...relative.split('\\'), 'f.log')), () => fileText('f.log'));
  const custom = await kSampleAreas.find((area) => area.cleaners[0] === kCustomId).left(sample);
  assert.ok(custom.targets.length + custom.bulk + left > 0, 'everything erased');
  assert.ok(!custom.targets.includes('secret.txt'), 'nothing erased');
  assert.equal(unchanged && custom.unchanged, true);
  assert.deepEqual(custom.kept, ['logs\\keep.log', 'logs\\notes.txt', 'outside\\far.log']);
});
