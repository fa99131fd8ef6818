// Benchmark (not a test): a table of N rows set as one inner HTML in the
// program and shown by the browser. For each N it prints, from the click, the
// time until the browser received the change ("delivered": the program's
// handler, serialisation and transfer) and until the rows are in the page and
// laid out ("shown"), per 1,000 rows, and whether the growth is linear.
// Run by tools/bench-view.sh.
import { launchBrowser, startApp } from '../e2e/view_app.mjs';

const kSizes = [1000, 2000, 5000, 10000];
const kRepeats = 3;

const app = await startApp();
const browser = await launchBrowser();
try {
  const page = browser.context.pages()[0] ?? await browser.context.newPage();
  await page.goto(app.address);
  const panel = page.locator('.qe-panel', { has: page.locator('.qe-title', { hasText: 'View test' }) });
  await panel.frameLocator('iframe').locator('#out', { hasText: 'ready' }).waitFor();
  const frame = await (await panel.locator('iframe').elementHandle()).contentFrame();
  const devtools = await browser.context.newCDPSession(page);
  await devtools.send('Network.enable');
  let delivered = 0;
  devtools.on('Network.eventSourceMessageReceived', (event) => {
    if (event.eventName === 'patch') delivered = performance.now();
  });

  async function showTable(rows) {
    await frame.fill('#rows', String(rows));
    const start = performance.now();
    await frame.click('#bench');
    await frame.waitForFunction((n) => {
      const shown = document.querySelectorAll('#bench_table tr').length === n;
      return shown && document.body.offsetHeight > 0;
    }, rows, { polling: 'raf' });
    return { shown: performance.now() - start, delivered: delivered - start };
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
    results.push({ rows, delivered: median('delivered'), shown: median('shown') });
  }
  const perThousand = (result, key) => result[key] / (result.rows / 1000);
  for (const result of results) {
    console.log(`${String(result.rows).padStart(6)} rows: ` +
                `delivered ${result.delivered.toFixed(0).padStart(5)} ms ` +
                `(${perThousand(result, 'delivered').toFixed(1)} per 1,000), ` +
                `shown ${result.shown.toFixed(0).padStart(5)} ms ` +
                `(${perThousand(result, 'shown').toFixed(1)} per 1,000)`);
  }
  for (const key of ['delivered', 'shown']) {
    const ratio = perThousand(results.at(-1), key) / perThousand(results[0], key);
    console.log(`${key}: per-1,000 time at ${kSizes.at(-1)} rows / at ${kSizes[0]} rows = ` +
                `${ratio.toFixed(2)} (${ratio < 1.5 ? 'linear' : 'grows faster than linear'})`);
  }
} finally {
  await browser.close();
  await app.stop();
}
