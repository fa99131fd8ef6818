// Benchmark (not a test): a table of N rows, laid out as the details views
// and reports lay out theirs, set as one inner HTML in the program and shown
// by the browser. For each N it prints, from the moment the page sends the
// click to the program's server (the shell's own post, so Playwright's click
// overhead is left out), the time until the patch is applied in the page
// ("applied": the server, the program's handler, the serialisation, the
// transfer and the page's patch, every row in the page) and until the page is
// laid out with them ("shown": rows far from the view are laid out when they
// come near it), both taken in the page, per 1,000 rows, whether the growth
// is linear, and the time to show the largest. Run by tools/bench-view.sh.
import { launchBrowser, startApp } from '../e2e/view_app.mjs';

const kSizes = [2000, 5000, 10000, 20000];
const kRepeats = 3;

const app = await startApp();
const browser = await launchBrowser();
try {
  const page = browser.context.pages()[0] ?? await browser.context.newPage();
  await page.goto(app.address);
  const panel = page.locator('.qe-panel', { has: page.locator('.qe-title', { hasText: 'View test' }) });
  await panel.frameLocator('iframe').locator('#out', { hasText: 'ready' }).waitFor();
  const frame = await (await panel.locator('iframe').elementHandle()).contentFrame();

  // The shell's post of a click, on the page's clock.
  await page.evaluate(() => {
    const post = window.fetch;
    window.fetch = (path, ...rest) => {
      if (path === '/api/click') window.qeClickSent = performance.timeOrigin + performance.now();
      return post(path, ...rest);
    };
  });

  async function showTable(rows) {
    await frame.fill('#rows', String(rows));
    await frame.evaluate((n) => {
      window.qeApplied = 0;
      const observer = new MutationObserver(() => {
        if (document.querySelectorAll('#table_area tr').length !== n) return;
        window.qeApplied = performance.timeOrigin + performance.now();
        observer.disconnect();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    }, rows);
    await frame.click('#bench');
    const shown = await frame.waitForFunction(() => {
      if (!window.qeApplied || document.body.offsetHeight === 0) return 0;
      return performance.timeOrigin + performance.now();
    }, null, { polling: 'raf' });
    const sent = await page.evaluate(() => window.qeClickSent);
    const applied = await frame.evaluate(() => window.qeApplied);
    return { applied: applied - sent, shown: (await shown.jsonValue()) - sent };
  }

  await showTable(kSizes[0]);  // warm-up

  const results = [];
  for (const rows of kSizes) {
    const runs = [];
    for (let i = 0; i < kRepeats; ++i) {
      await showTable(10);
      runs.push(await showTable(rows));
    }
    const median = (key) => runs.map((run) => run[key]).sort((a, b) => a - b)[runs.length >> 1];
    results.push({ rows, applied: median('applied'), shown: median('shown') });
  }
  const perThousand = (result, key) => result[key] / (result.rows / 1000);
  for (const result of results) {
    console.log(`${String(result.rows).padStart(6)} rows: ` +
                `applied ${result.applied.toFixed(0).padStart(5)} ms ` +
                `(${perThousand(result, 'applied').toFixed(1)} per 1,000), ` +
                `shown ${result.shown.toFixed(0).padStart(5)} ms ` +
                `(${perThousand(result, 'shown').toFixed(1)} per 1,000)`);
  }
  const [small, large] = [results[0], results.at(-1)];
  console.log(`BENCH|view click to table shown, ${large.rows} rows|` +
              `${(large.shown / 1000).toFixed(4)}|-|value<=1.5|${kRepeats}`);
  for (const key of ['applied', 'shown']) {
    console.log(`BENCH|view click to patch ${key}, ${large.rows} vs ${small.rows} rows|` +
                `${(large[key] / 1000).toFixed(4)}|${(small[key] / 1000).toFixed(4)}|` +
                `ratio<=${(1.1 * large.rows / small.rows).toFixed(0)}|${kRepeats}`);
  }
} finally {
  await browser.close();
  await app.stop();
}
