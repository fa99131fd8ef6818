// The view server's checks, by plain HTTP requests.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request as requestPort, startApp } from './view_app.mjs';

let app;
let port;
let cookie;

const request = (path, options) => requestPort(port, path, options);

const withCookie = (headers = {}) => ({ Cookie: cookie, ...headers });

before(async () => {
  app = await startApp();
  const address = new URL(app.address);
  port = Number(address.port);
  assert.equal(address.hostname, '127.0.0.1');
  const opened = await request(address.pathname + address.search);
  assert.equal(opened.status, 303);
  assert.equal(opened.headers.location, '/');
  const setCookie = opened.headers['set-cookie'][0];
  assert.match(setCookie, /HttpOnly/);
  assert.match(setCookie, /SameSite=Strict/);
  cookie = setCookie.split(';')[0];
  assert.match(cookie, /=[0-9a-f]{32}$/);
  assert.match(address.search, /^\?token=[0-9a-f]{32}$/);
});

after(async () => {
  await app?.stop();
});

test('the token buys the cookie once', async () => {
  const address = new URL(app.address);
  const again = await request(address.pathname + address.search);
  assert.equal(again.status, 403);
  assert.equal(again.headers['set-cookie'], undefined);
});

test('the shell is served with the cookie, with a strict content policy', async () => {
  const shell = await request('/', { headers: withCookie() });
  assert.equal(shell.status, 200);
  const policy = shell.headers['content-security-policy'];
  assert.match(policy, /script-src 'self'(;|$)/);
  assert.doesNotMatch(policy, /unsafe-eval|script-src[^;]*unsafe-inline/);
  assert.equal(shell.headers['x-content-type-options'], 'nosniff');
  assert.doesNotMatch(shell.text, /<script>/);
  const script = await request('/Common/shell.js', { headers: withCookie() });
  assert.equal(script.status, 200);
  assert.match(script.headers['content-type'], /^text\/javascript/);
});

test('a request without the cookie, with a foreign Host or a foreign Origin is refused', async () => {
  const cases = [
    ['/', {}],
    ['/Common/shell.js', { Cookie: cookie.replace(/=.*/, '=00000000000000000000000000000000') }],
    ['/', withCookie({ Host: `attacker.example:${port}` })],
    ['/', withCookie({ Host: `127.0.0.1:${port + 1}` })],
    ['/api/events', withCookie({ Origin: 'http://attacker.example' })],
  ];
  for (const [path, headers] of cases) {
    const response = await request(path, { headers });
    assert.equal(response.status, 403, `${path} ${JSON.stringify(headers)}`);
  }
  const click = await request('/api/click', {
    method: 'POST',
    headers: withCookie({ Origin: 'http://attacker.example', 'Content-Type': 'application/json' }),
    body: JSON.stringify({ panel: 1, node: 1, click: 1 }),
  });
  assert.equal(click.status, 403);
});

test('a POST with the cookie but no Origin is refused, as from a plain client', async () => {
  const click = (headers) => request('/api/click', {
    method: 'POST',
    headers: withCookie({ 'Content-Type': 'application/json', ...headers }),
    body: JSON.stringify({ panel: 1, node: 1, click: 1 }),
  });
  assert.equal((await click({})).status, 403);
  assert.equal((await click({ Origin: `http://127.0.0.1:${port}` })).status, 204);
});

test('no path leaves the page folder', async () => {
  for (const path of ['/../QuentorErase.exe', '/Common/../../view_test_app.exe',
    '/Common/%2e%2e/%2e%2e/view_test_app.exe', '/Common/..%5c..%5cview_test_app.exe',
    '/Common\\..\\..\\view_test_app.exe', '/Z:/etc/passwd', '//etc/passwd', '/Common/%73hell.js']) {
    const response = await request(path, { headers: withCookie() });
    assert.equal(response.status, 400, path);
  }
});
