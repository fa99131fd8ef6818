// Watches the main page of a running program from inside its frame: every
// change of a status cell of the process table is recorded with its time, and
// once the armed cleaner shows as working (and, when given, its progress text
// matches), the armed button is clicked from the page itself, with no round
// trip through the test. It also notes when the welcome page came back after
// the click. (The function runs in the page: it sees only its argument.)
export const kWorking = 'Working...';

function watch({ id, button, progress, working }) {
  window.qeWatch?.observer.disconnect();
  const record = { changes: [], clicked: null };
  const seen = new Map();
  const statusPrefix = 'ProcessTableRowStatus_';
  const check = () => {
    const now = performance.now();
    for (const cell of document.querySelectorAll(`[id^="${statusPrefix}"]`)) {
      const text = cell.textContent.trim();
      const cleaner = cell.id.slice(statusPrefix.length);
      if (seen.get(cleaner) !== text) {
        seen.set(cleaner, text);
        record.changes.push({ cleaner, text, at: now });
      }
    }
    if (record.clicked && !record.welcomeAt && document.getElementById('ScanNowButton')) {
      record.welcomeAt = now;
    }
    if (record.clicked || !id || seen.get(id) !== working) return;
    const area = document.getElementById('ResultsArea');
    if (progress && !new RegExp(progress).test(area?.textContent ?? '')) return;
    const target = document.querySelector(`[cid="${button}"]`);
    if (!target) return;
    record.clicked = { at: now, progress: area?.textContent ?? '' };
    target.click();
  };
  const observer = new MutationObserver(check);
  observer.observe(document, { childList: true, subtree: true, characterData: true });
  window.qeWatch = { observer, record };
}

// The main window's frame as a Playwright frame.
export async function mainWindowFrame(page) {
  const element = await page.locator('.qe-panel[data-panel="1"] iframe').elementHandle();
  return element.contentFrame();
}

// Arms the watch: { id, button, progress } (no id: only record).
export async function armWatch(page, arm = {}) {
  await (await mainWindowFrame(page)).evaluate(watch, { ...arm, working: kWorking });
}

export async function watchRecord(page) {
  return (await mainWindowFrame(page)).evaluate(() => window.qeWatch?.record);
}
