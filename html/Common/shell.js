'use strict';
// The shell: shows every dialog of the program as a panel, keeps each panel's
// page in step with the program's document through the event stream, and
// sends clicks, form states, close boxes and print replies back. Pages are
// inserted only as HTML that the program sent; captions are set as text.
(() => {
  const desktop = document.getElementById('qe-desktop');
  const notice = document.getElementById('qe-notice');
  const panels = new Map();
  const pendingClicks = new Map();
  const patchedAt = new WeakMap();
  let screenArea = { left: 0, top: 0, width: 1280, height: 1024 };
  let nextClick = 1;
  let patchCount = 0;
  // The program's state as the page last learnt it: before its first
  // snapshot, connected, or gone.
  let connection = 'waiting';
  // Events are applied strictly in order.
  let queue = Promise.resolve();
  // The session's secret, kept by the page that redeemed the link: the
  // program answers no request without it.
  const sessionHeaders = { 'X-QE-Session': sessionStorage.getItem('qe-session') ?? '' };

  function enqueue(work) {
    queue = queue.then(work).catch((error) => console.error(error));
  }

  function post(path, body) {
    return fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', ...sessionHeaders },
      body: JSON.stringify(body),
      credentials: 'same-origin',
    }).catch((error) => console.error(error));
  }

  // ----- Panels -----

  function createPanel(id) {
    const element = document.createElement('div');
    element.className = 'qe-panel qe-hidden';
    const caption = document.createElement('div');
    caption.className = 'qe-caption';
    const title = document.createElement('span');
    title.className = 'qe-title';
    const close = document.createElement('button');
    close.className = 'qe-close';
    close.type = 'button';
    close.textContent = '\u00d7';
    close.addEventListener('click', () => post('/api/close', { panel: id }));
    caption.append(title, close);
    const iframe = document.createElement('iframe');
    iframe.className = 'qe-frame';
    const blocker = document.createElement('div');
    blocker.className = 'qe-blocker';
    element.append(caption, iframe, blocker);
    const panel = { id, element, title, iframe, frame: null, handled: new Set(), base: '/' };
    // A frame without an address keeps its first, empty document of the
    // shell's own origin: there at once, with no request to wait for.
    desktop.append(element);
    watchDocument(panel, iframe.contentDocument);
    panels.set(id, panel);
    return panel;
  }

  function removePanel(id) {
    const panel = panels.get(id);
    if (!panel) return;
    panel.element.remove();
    panels.delete(id);
    updateDocumentTitle();
    updateNotice();
  }

  function placePanel(panel) {
    const frame = panel.frame;
    const shiftX = window.innerWidth / 2 - (screenArea.left + screenArea.width / 2);
    const shiftY = window.innerHeight / 2 - (screenArea.top + screenArea.height / 2);
    let left = frame.left + shiftX;
    let top = frame.top + shiftY;
    const onScreen = frame.left < screenArea.left + screenArea.width &&
        frame.left + frame.width > screenArea.left &&
        frame.top < screenArea.top + screenArea.height &&
        frame.top + frame.height > screenArea.top;
    if (onScreen) {
      left = Math.max(0, left);
      top = Math.max(0, top);
    }
    const style = panel.element.style;
    style.left = `${Math.round(left)}px`;
    style.top = `${Math.round(top)}px`;
    style.width = `${frame.width}px`;
    style.height = `${frame.height}px`;
    style.zIndex = String(frame.z);
  }

  function updateFrame(frame) {
    const panel = panels.get(frame.id) || createPanel(frame.id);
    panel.frame = frame;
    panel.handled = new Set(frame.handled);
    makeReachable(panel, panel.iframe.contentDocument.documentElement);
    panel.title.textContent = frame.title;
    panel.element.classList.toggle('qe-hidden', !frame.visible);
    panel.element.classList.toggle('qe-disabled', !frame.enabled);
    // The keyboard follows the window the user can work in.
    const active = frame.visible && frame.enabled;
    if (active && !panel.active) panel.iframe.contentWindow.focus();
    panel.active = active;
    focusDefault(panel);
    panel.element.dataset.panel = String(frame.id);
    placePanel(panel);
    updateDocumentTitle();
    updateNotice();
  }

  function updateDocumentTitle() {
    let top = null;
    for (const panel of panels.values()) {
      const frame = panel.frame;
      if (frame && frame.visible && !frame.owner && (!top || frame.z > top.z)) top = frame;
    }
    if (top) document.title = top.title;
  }

  // ----- What the page says when no window shows -----

  // In the program's language, with every snapshot.
  let noticeTexts = {};

  function updateNotice() {
    let state = '';
    if (connection === 'ended') {
      state = 'ended';
    } else if (connection === 'connected' &&
        !Array.from(panels.values()).some((panel) => panel.frame && panel.frame.visible)) {
      state = 'background';
    }
    document.body.classList.toggle('qe-ended', state === 'ended');
    notice.hidden = state === '';
    notice.textContent = noticeTexts[state] ?? '';
  }

  // ----- Pages -----

  function removeScripts(root) {
    for (const script of root.querySelectorAll('script')) script.remove();
  }

  // Before the page's own links, so that they load from the page's folder.
  function addBase(panel, doc) {
    const base = doc.createElement('base');
    base.href = panel.base;
    doc.head.prepend(base);
  }

  function loadDocument(message) {
    const panel = panels.get(message.panel);
    if (!panel) return;
    const doc = panel.iframe.contentDocument;
    const parsed = new DOMParser().parseFromString(message.html, 'text/html');
    removeScripts(parsed);
    panel.base = message.base;
    addBase(panel, parsed);
    const cut = cutTablesIn(parsed.documentElement);
    doc.replaceChild(doc.adoptNode(parsed.documentElement), doc.documentElement);
    makeReachable(panel, doc.documentElement);
    cut.forEach(sizePieces);
    focusDefault(panel);
  }

  // The element a patch describes, parsed outside the page.
  function parseElement(doc, tag, html) {
    if (tag === 'HTML' || tag === 'HEAD' || tag === 'BODY') {
      const parsed = new DOMParser().parseFromString(html, 'text/html');
      return tag === 'HTML' ? parsed.documentElement : tag === 'HEAD' ? parsed.head : parsed.body;
    }
    const template = doc.createElement('template');
    template.innerHTML = html;
    return template.content.firstElementChild;
  }

  function patch(message) {
    const panel = panels.get(message.panel);
    if (!panel) return;
    const doc = panel.iframe.contentDocument;
    const target = doc.querySelector(`[data-qe-node="${Number(message.node)}"]`);
    if (!target) return;
    const source = parseElement(doc, message.tag, message.html);
    if (!source) return;
    removeScripts(source);
    const changed = tableChangedBy(target);
    const focused = doc.activeElement;
    const shown = [target, ...(changed ? piecesOf.get(changed) : [])];
    const refocus = focused !== target && shown.some((part) => part.contains(focused)) ?
        sameCommand(focused) : '';
    if (changed) removePieces(changed, target);
    const cut = cutTablesIn(source);
    const content = contentPieces(target, source);
    for (const attribute of Array.from(target.attributes)) {
      if (!source.hasAttribute(attribute.name)) target.removeAttribute(attribute.name);
    }
    for (const attribute of Array.from(source.attributes)) {
      target.setAttribute(attribute.name, attribute.value);
    }
    const children = doc.createDocumentFragment();
    while (source.firstChild) children.append(source.firstChild);
    target.replaceChildren(children);
    if (target.tagName === 'INPUT') showAttributeState(target);
    if (message.tag === 'HTML' || message.tag === 'HEAD') addBase(panel, doc);
    patchedAt.set(target, ++patchCount);
    makeReachable(panel, target);
    if (content) {
      placePieces(content.table, content.blocks);
      for (const block of content.blocks) makeReachable(panel, block);
      cut.push(content.table);
    } else if (changed && cutTable(changed)) {
      cut.push(changed);
    }
    cut.forEach(sizePieces);
    if (refocus) {
      const outside = piecesOf.get(content?.table ?? changed) ?? [];
      [target, ...outside].map((part) => part.querySelector(refocus)).find(Boolean)?.focus();
    } else if (changed && focused?.isConnected && doc.activeElement !== focused) {
      // Rows given back to the table and cut again lose the focus on the way.
      focused.focus();
    }
    if (target.hasAttribute('data-reveal')) target.scrollIntoView({ block: 'nearest' });
    focusDefault(panel, target);
  }

  // ----- Long tables -----

  // A long table of fixed layout shows in pieces: its first rows stay in it,
  // the others go into copies of it, each in a block the browser lays out
  // only when it comes near the view. The program's document keeps one table.
  // Rows are cut while their part of the page is still parsed apart, where
  // moving them costs little.
  const kLongTableRows = 1000;
  const kPieceRows = 200;
  const kGuessedRowHeight = 20;
  const piecesOf = new WeakMap();

  const singleBody = (table) => (table.tBodies.length === 1 ? table.tBodies[0] : null);
  // A footer stays in the first table: one would show amid the rows.
  const isLong = (look, body) => look.style.tableLayout === 'fixed' && !look.tFoot &&
    body.rows.length > kLongTableRows;

  // A table with the look and columns of `look`, none of its ids, and a body.
  function emptyCopy(look, doc) {
    const copy = doc.createElement('table');
    for (const attribute of look.attributes) {
      if (!['id', 'data-qe-node', 'tabindex', 'role'].includes(attribute.name)) {
        copy.setAttribute(attribute.name, attribute.value);
      }
    }
    for (const columns of look.children) {
      if (columns.tagName !== 'COLGROUP' && columns.tagName !== 'COL') continue;
      const columnsCopy = doc.importNode(columns, true);
      for (const element of [columnsCopy, ...columnsCopy.querySelectorAll('*')]) {
        element.removeAttribute('id');
        element.removeAttribute('data-qe-node');
      }
      copy.append(columnsCopy);
    }
    copy.createTBody();
    return copy;
  }

  // The rows of `body` past its first, in copies of `look`, each in a block.
  function cutRows(look, body) {
    const doc = body.ownerDocument;
    const rows = Array.from(body.rows).slice(kPieceRows);
    const model = emptyCopy(look, doc);
    const blocks = [];
    for (let first = 0; first < rows.length; first += kPieceRows) {
      const piece = model.cloneNode(true);
      piece.tBodies[0].append(...rows.slice(first, first + kPieceRows));
      const block = doc.createElement('div');
      block.style.contentVisibility = 'auto';
      block.append(piece);
      blocks.push(block);
    }
    return blocks;
  }

  function placePieces(table, blocks) {
    table.after(...blocks);
    piecesOf.set(table, blocks);
  }

  // True when the table was long and is now in pieces.
  function cutTable(table) {
    const body = singleBody(table);
    if (!body || !isLong(table, body)) return false;
    placePieces(table, cutRows(table, body));
    return true;
  }

  const cutTablesIn = (root) => Array.from(root.querySelectorAll('table')).filter(cutTable);

  // A patch that gives a table its content or its body brings the table's
  // rows: their pieces, cut from the part parsed apart, go after the table.
  function contentPieces(target, source) {
    let look = null;
    let body = null;
    if (target.tagName === 'TABLE') {
      look = source;
      body = singleBody(source);
    } else if (target.tagName === 'TBODY' && target.parentElement?.tagName === 'TABLE' &&
               singleBody(target.parentElement) === target) {
      look = target.parentElement;
      body = source;
    }
    if (!body || !isLong(look, body)) return null;
    return { table: target.closest('table'), blocks: cutRows(look, body) };
  }

  // Blocks not yet laid out stand in at about the height of their rows.
  function sizePieces(table) {
    const height = table.getBoundingClientRect().height / kPieceRows || kGuessedRowHeight;
    for (const block of piecesOf.get(table)) {
      const rowCount = block.firstChild.tBodies[0].rows.length;
      block.style.containIntrinsicHeight = `auto ${Math.ceil(height * rowCount)}px`;
    }
  }

  // The cut table a patch of this element changes outside its rows.
  function tableChangedBy(element) {
    const table = element.closest('table');
    if (!table || !piecesOf.has(table)) return null;
    const row = element.closest('tr');
    return row && table.contains(row) ? null : table;
  }

  // Before such a patch the pieces go: with their rows when the patch brings
  // the rows again, else giving the rows back to the table.
  function removePieces(table, target) {
    const body = singleBody(table);
    const rowsComeAgain = target === table || target === body;
    for (const block of piecesOf.get(table)) {
      if (!rowsComeAgain) body.append(...block.firstChild.tBodies[0].rows);
      block.remove();
    }
    piecesOf.delete(table);
  }

  // ----- Keyboard -----

  // A command the program handles is reached by Tab also when it is a
  // cell or a text: buttons, links and form controls are reached already.
  const isCommand = (panel, element) => panel.handled.has(element.id) &&
      element.hasAttribute('data-qe-node') &&
      (element.hasAttribute('cid') || element.tagName === 'TD');

  // A selector for the element that stands for the same command after its
  // part of the page was rebuilt.
  function sameCommand(element) {
    if (!element.id) return '';
    const attributes = ['cid', 'pluginid'].filter((name) => element.hasAttribute(name))
        .map((name) => `[${name}="${CSS.escape(element.getAttribute(name))}"]`);
    const place = Array.prototype.indexOf.call(element.parentElement.children, element) + 1;
    return `${element.tagName}#${CSS.escape(element.id)}${attributes.join('')}:nth-child(${place})`;
  }

  function makeReachable(panel, root) {
    for (const element of [root, ...root.querySelectorAll('[id]')]) {
      if (isCommand(panel, element) && element.tabIndex < 0) {
        element.setAttribute('tabindex', '0');
        element.setAttribute('role', 'button');
      }
    }
  }

  // As a dialog does, a window the user can work in gives the focus to its
  // default button ("autofocus") while nothing else in it has the focus:
  // Enter then presses it.
  function focusDefault(panel, root = panel.iframe.contentDocument.documentElement) {
    const doc = root.ownerDocument;
    if (!panel.active || (doc.activeElement && doc.activeElement !== doc.body)) return;
    (root.matches('[autofocus]') ? root : root.querySelector('[autofocus]'))?.focus();
  }

  // Enter and Space act on a reachable command as a click does; Escape
  // presses the window's Close button.
  function onCommandKey(panel, event) {
    const target = event.target;
    if (event.key === 'Escape') {
      const close = target.ownerDocument.querySelector('[cid="btn_close"]');
      if (close && isCommand(panel, close)) {
        event.preventDefault();
        close.click();
      }
      return;
    }
    if (event.key !== 'Enter' && event.key !== ' ') return;
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (target.getAttribute('role') === 'button' && isCommand(panel, target)) {
      event.preventDefault();
      target.click();
    }
  }

  // ----- Form controls -----

  const isToggle = (input) => input.type === 'checkbox' || input.type === 'radio';

  function liveState(input) {
    const node = Number(input.getAttribute('data-qe-node'));
    return isToggle(input) ? { node, checked: input.checked } : { node, value: input.value };
  }

  // A control whose live state differs from what the program last knew.
  function isDirty(input) {
    if (isToggle(input)) return input.checked !== input.hasAttribute('checked');
    return input.value !== (input.getAttribute('value') ?? '');
  }

  function knowState(input, state) {
    if ('checked' in state) {
      input.toggleAttribute('checked', state.checked);
    } else {
      input.setAttribute('value', state.value);
    }
  }

  function showAttributeState(input) {
    if (isToggle(input)) {
      input.checked = input.hasAttribute('checked');
    } else {
      input.value = input.getAttribute('value') ?? '';
    }
  }

  function dirtyControls(doc) {
    return Array.from(doc.querySelectorAll('input[data-qe-node]')).filter(isDirty);
  }

  // ----- Input from the user -----

  // Addresses of the web open apart from the shell, in a new tab.
  function openOutside(address) {
    if (address.protocol === 'http:' || address.protocol === 'https:') {
      if (address.origin !== window.location.origin) {
        window.open(address.href, '_blank', 'noopener,noreferrer');
      }
    }
  }

  function followLink(link) {
    openOutside(new URL(link.getAttribute('href'), link.baseURI));
  }

  function onClick(panel, event) {
    const target = event.target;
    if (!target || target.nodeType !== Node.ELEMENT_NODE) return;
    const link = target.closest('a[href]');
    const handled = target.id !== '' && panel.handled.has(target.id) &&
        target.hasAttribute('data-qe-node');
    if (!handled) {
      // Links never navigate the shell itself; they open apart.
      if (link) {
        event.preventDefault();
        followLink(link);
      }
      return;
    }
    event.preventDefault();
    const doc = target.ownerDocument;
    const controls = dirtyControls(doc);
    const after = controls.map(liveState);
    const click = nextClick++;
    // The browser undoes a cancelled click's toggles after the event.
    setTimeout(() => {
      const revert = controls.map(liveState);
      pendingClicks.set(click, { controls, after, revert, mark: patchCount, link });
      post('/api/click', {
        panel: panel.id,
        node: Number(target.getAttribute('data-qe-node')),
        click,
        state: after,
        revert,
      });
    }, 0);
  }

  function finishClick(message) {
    const click = pendingClicks.get(message.click);
    if (!click) return;
    pendingClicks.delete(message.click);
    click.controls.forEach((input, index) => {
      if (message.result !== 0) {
        knowState(input, click.revert[index]);
        return;
      }
      if (!input.isConnected || (patchedAt.get(input) ?? 0) > click.mark) return;
      const state = click.after[index];
      if ('checked' in state) {
        input.checked = state.checked;
      } else {
        input.value = state.value;
      }
      knowState(input, state);
    });
    if (message.result === 0 && click.link) followLink(click.link);
  }

  // Zoom and browser commands other than copy, delete, paste and select-all.
  function onKeyDown(event) {
    const key = event.key.toLowerCase();
    if (['control', 'shift', 'alt', 'meta'].includes(key)) return;
    const command = event.ctrlKey || event.metaKey;
    const allowed = command ?
        !event.altKey && !event.shiftKey && ['c', 'v', 'a', 'insert'].includes(key) :
        !(event.shiftKey && key === 'delete') && !/^f\d+$/.test(key);
    if (!allowed) event.preventDefault();
  }

  function guard(doc) {
    doc.addEventListener('wheel', (event) => {
      if (event.ctrlKey) event.preventDefault();
    }, { passive: false, capture: true });
    doc.addEventListener('keydown', onKeyDown, true);
    doc.addEventListener('cut', (event) => event.preventDefault(), true);
    doc.addEventListener('contextmenu', (event) => event.preventDefault(), true);
    doc.addEventListener('submit', (event) => event.preventDefault(), true);
  }

  function watchDocument(panel, doc) {
    guard(doc);
    doc.addEventListener('click', (event) => onClick(panel, event), true);
    doc.addEventListener('keydown', (event) => onCommandKey(panel, event));
  }

  // Only a print that ran is confirmed; the program hears either way.
  function print(message) {
    const panel = panels.get(message.panel);
    let printed = false;
    try {
      if (panel) {
        panel.iframe.contentWindow.print();
        printed = true;
      }
    } catch (error) {
      console.error(error);
    }
    post('/api/printed', { panel: message.panel, job: message.job, printed });
  }

  // ----- Event stream -----

  const handlers = {
    reset: (message) => {
      screenArea = message.screen;
      connection = 'connected';
      for (const id of Array.from(panels.keys())) removePanel(id);
    },
    panel: updateFrame,
    remove: (message) => removePanel(message.panel),
    document: loadDocument,
    patch,
    result: finishClick,
    print,
    focus: () => window.focus(),
    notices: (message) => {
      noticeTexts = message;
      updateNotice();
    },
    newtab: (message) => openOutside(new URL(message.address)),
  };

  // One event of the stream: "event: NAME", one or more "data: " lines whose
  // texts join with line breaks, then a blank line. Lines end with CR LF, LF
  // or CR.
  let eventName = '';
  let eventData = [];
  function takeLine(line) {
    const colon = line.indexOf(':');
    const field = colon < 0 ? line : line.slice(0, colon);
    let value = colon < 0 ? '' : line.slice(colon + 1);
    if (value.startsWith(' ')) value = value.slice(1);
    if (field === 'event') {
      eventName = value;
    } else if (field === 'data') {
      eventData.push(value);
    } else if (line === '') {
      const handler = handlers[eventName];
      const data = eventData.join('\n');
      if (handler && eventData.length) enqueue(() => handler(JSON.parse(data)));
      eventName = '';
      eventData = [];
    }
  }

  // Whether the stream read last brought the program's snapshot.
  let snapshotRead = false;

  // Read with fetch: the stream, too, is asked for with the secret.
  async function readEvents() {
    const response = await fetch('/api/events', {
      headers: sessionHeaders,
      credentials: 'same-origin',
      cache: 'no-store',
    });
    if (!response.ok) throw new Error(`the event stream was refused (${response.status})`);
    const reader = response.body.pipeThrough(new TextDecoderStream()).getReader();
    eventName = '';
    eventData = [];
    let partial = '';
    for (;;) {
      const { value, done } = await reader.read();
      if (done) return;
      const text = partial + value;
      // A CR at the end may be the first half of a CR LF: it waits for more.
      const held = text.endsWith('\r') ? 1 : 0;
      const lines = text.slice(0, text.length - held).split(/\r\n|\r|\n/);
      partial = lines.pop() + (held ? '\r' : '');
      for (const line of lines) {
        if (line === '' && eventName === 'reset' && eventData.length) snapshotRead = true;
        takeLine(line);
      }
    }
  }

  // The stream ends with the program. One that ends while the program goes
  // on is asked for again, with the same secret; once the program is gone
  // the asking fails.
  async function followEvents() {
    for (;;) {
      snapshotRead = false;
      await readEvents().catch((error) => console.error(error));
      if (!snapshotRead) break;
      await new Promise((resolve) => setTimeout(resolve, 250));
    }
    enqueue(() => {
      if (connection === 'waiting') return;
      connection = 'ended';
      updateNotice();
    });
  }
  followEvents();

  guard(document);
  window.addEventListener('resize', () => {
    for (const panel of panels.values()) {
      if (panel.frame) placePanel(panel);
    }
  });
})();
