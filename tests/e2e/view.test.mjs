// The view in Chromium: panels, clicks, modal windows, printing, the filter.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { setTimeout as sleep } from 'node:timers/promises';
import { launchBrowser, request, startApp } from './view_app.mjs';

let app;
let browser;
let page;

function panel(title) {
  return page.locator('.qe-panel', { has: page.locator('.qe-title', { hasText: title }) });
}

function frameOf(title) {
  return panel(title).frameLocator('iframe');
}

const main = () => frameOf('View test');

async function out() {
  return (await main().locator('#out').innerText()).trim();
}

before(async () => {
  app = await startApp();
  browser = await launchBrowser();
  page = browser.context.pages()[0] ?? await browser.context.newPage();
  // What a print would put on paper: the body of the document printed.
  await page.addInitScript(() => {
    window.print = () => {
      if (window.top.failPrint) throw new Error('no printer');
      const panel = window.frameElement?.parentElement;
      window.top.printed = window.top.printed || [];
      window.top.printed.push({
        text: document.body.innerText,
        caption: panel?.querySelector('.qe-title')?.textContent,
        left: panel?.getBoundingClientRect().left,
      });
    };
  });
  await page.goto(app.address);
  await main().locator('#out', { hasText: 'ready' }).waitFor();
});

after(async () => {
  await browser?.close();
  await app?.stop();
});

test('the page declares 600 by 400: the panel is that size, centred', async () => {
  const box = await panel('View test').boundingBox();
  const viewport = page.viewportSize();
  assert.equal(box.width, 600);
  assert.equal(box.height, 400);
  assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) <= 1, JSON.stringify(box));
  assert.ok(Math.abs(box.y + box.height / 2 - viewport.height / 2) <= 1, JSON.stringify(box));
  assert.equal(await page.title(), 'View test');
});

test('a click on a handled id runs its handler on the UI thread and shows its change', async () => {
  await main().locator('#hit').click({ position: { x: 5, y: 5 } });
  await main().locator('#out', { hasText: 'hit 1 on the UI thread: yes by P' }).waitFor();
  assert.equal(await main().locator('#out b#hits').count(), 1);
});

test('a click on an image inside the handled element is not handled', async () => {
  await main().locator('#hit img').click();
  // Clicks are handled in order: once a later one shows, a handled image click
  // would have shown too.
  await main().locator('#text').click();
  await main().locator('#out', { hasText: '<b>not bold</b>' }).waitFor();
  await main().locator('#hit').click({ position: { x: 5, y: 5 } });
  await main().locator('#out', { hasText: /^hit \d+ / }).waitFor();
  assert.match(await out(), /^hit 2 .* by P$/);
});

test('a modal window runs over its owner, ends with EndDialog and the handler goes on', async () => {
  await main().locator('#modal').click();
  const modal = panel('Modal test');
  await modal.waitFor();
  const box = await modal.boundingBox();
  const owner = await panel('View test').boundingBox();
  assert.equal(box.width, 300);
  assert.equal(box.height, 200);
  assert.ok(Math.abs(box.x + 150 - (owner.x + owner.width / 2)) <= 1);
  assert.ok(Math.abs(box.y + 100 - (owner.y + owner.height / 2)) <= 1);
  // The owner takes no clicks while the modal window runs.
  await assert.doesNotReject(panel('View test').and(page.locator('.qe-disabled')).waitFor());
  const hitBox = await main().locator('#hit').boundingBox();
  const covered = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.className, [hitBox.x + 5, hitBox.y + 5]);
  assert.equal(covered, 'qe-blocker');
  await frameOf('Modal test').locator('#close').click();
  await main().locator('#out', { hasText: 'modal returned 42' }).waitFor();
  await modal.waitFor({ state: 'detached' });
  assert.equal(await panel('View test').and(page.locator('.qe-disabled')).count(), 0);
});

test('print prints the print page with its content, from a window never on screen', async () => {
  await main().locator('#print').click();
  await main().locator('#out', { hasText: 'print returned 1' }).waitFor();
  const printed = await page.evaluate(() => window.printed);
  assert.equal(printed.length, 1);
  assert.match(printed[0].text, /Printed content 123/);
  assert.doesNotMatch(printed[0].text, /Hit me/);
  assert.equal(printed[0].caption, 'Quentor Erase');
  assert.ok(printed[0].left > page.viewportSize().width, `panel at ${printed[0].left}`);
});

test('a print that throws is not confirmed: the print window ends with 0', async () => {
  await page.evaluate(() => { window.failPrint = true; });
  try {
    await main().locator('#print').click();
    await main().locator('#out', { hasText: 'print returned 0' }).waitFor();
  } finally {
    await page.evaluate(() => { window.failPrint = false; });
  }
  assert.equal((await page.evaluate(() => window.printed)).length, 1);
});

// The number of the last hit the page shows, after one more click.
async function hitOnce() {
  const before = await out();
  await main().locator('#hit').click({ position: { x: 5, y: 5 } });
  const deadline = Date.now() + 30000;
  for (;;) {
    const now = await out();
    const hit = now.match(/^hit (\d+) /);
    if (hit && now !== before) return Number(hit[1]);
    if (Date.now() > deadline) throw new Error(`no new hit after "${before}"`);
    await sleep(50);
  }
}

// A cookie of 127.0.0.1 reaches every port of it: a page of another local
// server gets it, and so does that server.
test('a page served from another 127.0.0.1 port in the same browser reads nothing and presses nothing',
    async () => {
      const port = Number(new URL(app.address).port);
      const view = `http://127.0.0.1:${port}`;
      const hitPanel = Number(await panel('View test').getAttribute('data-panel'));
      const hitNode = Number(await main().locator('#hit').getAttribute('data-qe-node'));
      const click = JSON.stringify({ panel: hitPanel, node: hitNode, click: 1 });
      const hitsBefore = await hitOnce();

      const cookies = [];
      const other = createServer((incoming, response) => {
        cookies.push(incoming.headers.cookie ?? '');
        response.setHeader('Content-Type', 'text/html');
        response.end('<!DOCTYPE html><title>Another server</title>');
      });
      await new Promise((resolve) => other.listen(0, '127.0.0.1', resolve));
      const stranger = await browser.context.newPage();
      try {
        await stranger.goto(`http://127.0.0.1:${other.address().port}/`);
        const cookie = cookies.find((header) => header.includes(`qe_view_${port}=`));
        assert.ok(cookie, 'the other server got the view\'s cookie');

        // From the other page, as a script of that page may try.
        const tried = await stranger.evaluate(async ({ view, click }) => {
          const outcome = (work) => work.then(async (response) => (response.type === 'opaque' ?
              'opaque' : `${response.status} ${await response.text()}`), (error) => `failed ${error}`);
          const post = (path, mode) => fetch(view + path, {
            method: 'POST', mode, credentials: 'include', body: click,
            headers: mode === 'cors' ? { 'X-QE-Session': '' } : { 'Content-Type': 'text/plain' },
          });
          return {
            events: await outcome(fetch(`${view}/api/events`, { credentials: 'include' })),
            shell: await outcome(fetch(`${view}/`, { credentials: 'include' })),
            clickNoCors: await outcome(post('/api/click', 'no-cors')),
            clickCors: await outcome(post('/api/click', 'cors')),
          };
        }, { view, click });
        // None is read: each fails or is opaque.
        for (const [name, outcome] of Object.entries(tried)) {
          assert.match(outcome, /^(failed|opaque)/, name);
        }

        // The shell opened from the other page, in a tab of its own: it holds
        // the cookie but not the secret, and its stream is refused.
        const refused = browser.context.waitForEvent('console', (message) =>
            message.text().includes('the event stream was refused (403)'));
        const [opened] = await Promise.all([
          browser.context.waitForEvent('page'),
          stranger.evaluate((view) => { window.open(`${view}/`); }, view),
        ]);
        await refused;
        assert.equal(await opened.locator('.qe-panel').count(), 0);
        await opened.close();

        // The other server, as a plain client with the cookie and any Origin.
        for (const origin of [view, `http://localhost:${port}`, undefined]) {
          const headers = { Cookie: cookie, ...(origin ? { Origin: origin } : {}) };
          const events = await request(port, '/api/events', { headers });
          assert.equal(events.status, 403, origin);
          const pressed = await request(port, '/api/click', {
            method: 'POST', headers: { ...headers, 'Content-Type': 'application/json' }, body: click,
          });
          assert.equal(pressed.status, 403, origin);
        }
      } finally {
        await stranger.close();
        other.close();
      }
      // Clicks are handled in order: a pressed hit would count before this one.
      assert.equal(await hitOnce(), hitsBefore + 1);
    });

test('the program\'s tab goes on after a reload', async () => {
  await page.reload();
  await main().locator('#out').waitFor();
  const hits = await hitOnce();
  assert.equal(await hitOnce(), hits + 1);
});

// The stream as any server may write it: lines ending in CR LF, CR or LF, an
// event's data over several lines. A stream that ends after its snapshot is
// asked for again with the same secret; the program gone, the page says so.
test('the shell reads any line ends and data over several lines, and asks again for a dropped stream',
    async () => {
      const secret = 'feedfacefeedfacefeedfacefeedface';
      const shell = await browser.context.newPage();
      const asked = [];
      await shell.addInitScript((secret) => sessionStorage.setItem('qe-session', secret), secret);
      await shell.route('**/api/events', (route) => {
        asked.push(route.request().headers()['x-qe-session']);
        if (asked.length > 1) return route.fulfill({ status: 403, body: 'Forbidden' });
        return route.fulfill({
          status: 200,
          contentType: 'text/event-stream',
          body: 'event: reset\r\ndata: {"screen":\r\ndata: {"left":0,"top":0,"width":800,"height":600}}' +
              '\r\n\r\n: a comment\revent: notices\rdata: {"background": "In the background",\n' +
              'data:"ended": "Gone for good"}\n\n',
        });
      });
      try {
        await shell.goto(new URL('/', app.address).href);
        await shell.locator('#qe-notice', { hasText: 'Gone for good' }).waitFor({ timeout: 10000 });
        assert.deepEqual(asked, [secret, secret]);
      } finally {
        await shell.close();
      }
    });

test('a checkbox whose handler returns nonzero is toggled back; zero keeps it', async () => {
  await main().locator('#cbrevert').click();
  await main().locator('#out', { hasText: 'cbrevert saw true' }).waitFor();
  await main().locator('#cbkeep').click();
  await main().locator('#out', { hasText: 'cbkeep saw true' }).waitFor();
  // The kept click ends after the reverted one: its toggle shows both have ended.
  await main().locator('#cbkeep:checked').waitFor();
  assert.equal(await main().locator('#cbrevert').isChecked(), false);
});

test('a link whose handler returns nonzero does not navigate', async () => {
  const url = page.url();
  await main().locator('#link').click();
  await main().locator('#out', { hasText: 'link served' }).waitFor();
  // A later click's change comes after the link click has ended.
  await main().locator('#text').click();
  await main().locator('#out', { hasText: '<b>not bold</b>' }).waitFor();
  assert.equal(page.url(), url);
  assert.equal(browser.context.pages().length, 1);
});

test('text set as inner text shows as text', async () => {
  await main().locator('#text').click();
  await main().locator('#out', { hasText: '<b>not bold</b>' }).waitFor();
  assert.equal(await out(), '<b>not bold</b> & <i>plain</i>');
  assert.equal(await main().locator('#out b, #out i').count(), 0);
});

// The rows of the bench table wherever they show: their first cells' texts
// in document order, the tables holding them and how those are laid out.
async function benchRows() {
  return main().locator('#table_area').evaluate((area) => {
    const tables = Array.from(area.querySelectorAll('table'));
    return {
      numbers: Array.from(area.querySelectorAll('tr'), (row) => Number(row.cells[0].textContent)),
      rowsOfFirst: tables[0].rows.length,
      pieces: tables.slice(1).map((table) => ({
        rows: table.rows.length,
        id: table.id,
        layout: table.style.tableLayout,
        skippable: getComputedStyle(table.parentElement).contentVisibility,
      })),
    };
  });
}

async function showBenchTable(rows) {
  await main().locator('#rows').fill(String(rows));
  await main().locator('#bench').click();
  const row = (n) => main().locator(`#table_area tr >> nth=${n}`);
  await row(rows - 1).waitFor({ state: 'attached' });
  await row(rows).waitFor({ state: 'detached' });
}

const countingFrom = (first, count, step) =>
  Array.from({ length: count }, (_, i) => first + step * i);

test('a long table shows every row in order, its later rows laid out as they come into view',
    async () => {
      await showBenchTable(1500);
      let shown = await benchRows();
      assert.deepEqual(shown.numbers, countingFrom(0, 1500, 1));
      assert.equal(shown.rowsOfFirst, 200);
      assert.deepEqual(shown.pieces.map((piece) => piece.rows), [200, 200, 200, 200, 200, 200, 100]);
      for (const piece of shown.pieces) {
        assert.deepEqual(piece, { rows: piece.rows, id: '', layout: 'fixed', skippable: 'auto' });
      }

      // The last row scrolled to shows in the columns of the first.
      const cells = (row) => main().locator(`#table_area tr >> nth=${row}`).locator('td');
      await cells(1499).first().scrollIntoViewIfNeeded();
      const columns = async (row) => (await cells(row).evaluateAll((tds) =>
          tds.map((td) => [td.getBoundingClientRect().left, td.getBoundingClientRect().width])));
      const last = await columns(1499);
      assert.ok((await cells(1499).first().boundingBox()).height > 0);
      assert.equal(await main().locator('#table_area tr >> nth=1499').innerText(),
                   '1499\twww.example1499.com\t1499 KB\t');
      await cells(0).first().scrollIntoViewIfNeeded();
      assert.deepEqual(await columns(0), last);

      // A control in a later piece is clicked as any other.
      const control = main().locator('#table_area tr >> nth=1400').locator('input');
      await control.click();
      await main().locator('#out', { hasText: 'cbrow saw true in row 1400' }).waitFor();
      assert.equal(await control.isChecked(), true);

      // A change of the whole table, as a sort makes, shows in pieces again;
      // the focus on a row's control stays on the same command.
      await main().locator('#table_area tr >> nth=500').locator('input').focus();
      await main().locator('#reverse').evaluate((button) => button.click());
      await main().locator('#table_area tr >> nth=0', { hasText: '1499' }).waitFor();
      shown = await benchRows();
      assert.deepEqual(shown.numbers, countingFrom(1499, 1500, -1));
      assert.equal(shown.rowsOfFirst, 200);
      assert.equal(shown.pieces.length, 7);
      assert.equal(await main().locator('#table_area').evaluate((area) =>
          area.contains(area.ownerDocument.activeElement) &&
          area.ownerDocument.activeElement.id), 'cbrow');

      await showBenchTable(20);
      shown = await benchRows();
      assert.deepEqual(shown.numbers, countingFrom(0, 20, 1));
      assert.equal(shown.pieces.length, 0);
    });

test('Ctrl+wheel and browser commands other than copy, delete, paste, select-all are blocked',
    async () => {
      const results = await main().locator('body').evaluate((body) => {
        const doc = body.ownerDocument;
        const view = doc.defaultView;
        const fire = (event) => {
          doc.dispatchEvent(event);
          return event.defaultPrevented;
        };
        const key = (key, extra) =>
          fire(new view.KeyboardEvent('keydown', { key, cancelable: true, ...extra }));
        return {
          ctrlWheel: fire(new view.WheelEvent('wheel', { ctrlKey: true, cancelable: true })),
          wheel: fire(new view.WheelEvent('wheel', { cancelable: true })),
          copy: key('c', { ctrlKey: true }),
          paste: key('v', { ctrlKey: true }),
          selectAll: key('a', { ctrlKey: true }),
          del: key('Delete', {}),
          cut: key('x', { ctrlKey: true }),
          find: key('f', { ctrlKey: true }),
          zoomIn: key('+', { ctrlKey: true }),
          reload: key('F5', {}),
          cutEvent: fire(new view.ClipboardEvent('cut', { cancelable: true })),
        };
      });
      assert.deepEqual(results, {
        ctrlWheel: true, wheel: false, copy: false, paste: false, selectAll: false, del: false,
        cut: true, find: true, zoomIn: true, reload: true, cutEvent: true,
      });
    });

test('a message box is a modal window with its text as text and the buttons its style asks for',
    async () => {
      await main().locator('#askyesno').click();
      const box = panel('Question');
      await box.waitFor();
      const frame = frameOf('Question');
      await frame.locator('#btn_no').waitFor();
      assert.equal(await frame.locator('#MessageText').innerText(),
          'Erase <b>now</b>?\nSecond & last line');
      assert.equal(await frame.locator('#MessageText b').count(), 0);
      assert.deepEqual(await frame.locator('button').allInnerTexts(), ['Yes', 'No']);
      await panel('View test').and(page.locator('.qe-disabled')).waitFor();
      await frame.locator('#btn_no').click();
      await main().locator('#out', { hasText: 'answer 7' }).waitFor();

      await main().locator('#askyesno').click();
      await frameOf('Question').locator('#btn_yes').click();
      await main().locator('#out', { hasText: 'answer 6' }).waitFor();
      // The close box answers No.
      await main().locator('#askyesno').click();
      await panel('Question').locator('.qe-close').click();
      await main().locator('#out', { hasText: 'answer 7' }).waitFor();
      await panel('Question').waitFor({ state: 'detached' });

      await main().locator('#tell').click();
      await frameOf('Quentor Erase').locator('#btn_ok').waitFor();
      assert.deepEqual(await frameOf('Quentor Erase').locator('button').allInnerTexts(), ['OK']);
      await frameOf('Quentor Erase').locator('#btn_ok').click();
      await main().locator('#out', { hasText: 'told 1' }).waitFor();
    });

test('a message box answers the keyboard: Enter presses its default button, Escape No or OK',
    async () => {
      for (const [key, answer] of [['Enter', 'answer 6'], ['Escape', 'answer 7']]) {
        await main().locator('#askyesno').click();
        // The default button has the focus from the start, no Tab needed.
        await frameOf('Question').locator('#btn_yes:focus').waitFor();
        await page.keyboard.press(key);
        await main().locator('#out', { hasText: answer }).waitFor();
        await panel('Question').waitFor({ state: 'detached' });
      }
      await main().locator('#tell').click();
      await frameOf('Quentor Erase').locator('#btn_ok:focus').waitFor();
      await page.keyboard.press('Escape');
      await main().locator('#out', { hasText: 'told 1' }).waitFor();
    });

test('closing the browser window closes the main window', async () => {
  await browser.close();
  browser = null;
  const code = await Promise.race([app.exited, new Promise((r) => setTimeout(() => r('running'), 20000))]);
  assert.equal(code, 0);
});
