// The view server's checks, by plain HTTP requests.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { request as requestPort, startApp } from './view_app.mjs';

let app;
let port;
let cookie;
let secret;

const request = (path, options) => requestPort(port, path, options);

const withCookie = (headers = {}) => ({ Cookie: cookie, ...headers });
const withSecret = (headers = {}) => withCookie({ 'X-QE-Session': secret, ...headers });
const kClickBody = JSON.stringify({ panel: 1, node: 1, click: 1 });

before(async () => {
  app = await startApp();
  const address = new URL(app.address);
  port = Number(address.port);
  assert.equal(address.hostname, '127.0.0.1');
  const opened = await request(address.pathname + address.search);
  assert.equal(opened.status, 200);
  secret = opened.text.match(/sessionStorage\.setItem\('qe-session', '([0-9a-f]{32})'\)/)?.[1];
  assert.ok(secret, opened.text);
  const setCookie = opened.headers['set-cookie'][0];
  assert.match(setCookie, /HttpOnly/);
  assert.match(setCookie, /SameSite=Strict/);
  cookie = setCookie.split(';')[0];
  assert.match(cookie, /=[0-9a-f]{32}$/);
  assert.notEqual(cookie.split('=')[1], secret);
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
    ['/api/events', withSecret({ Origin: 'http://attacker.example' })],
  ];
  for (const [path, headers] of cases) {
    const response = await request(path, { headers });
    assert.equal(response.status, 403, `${path} ${JSON.stringify(headers)}`);
  }
  const click = await request('/api/click', {
    method: 'POST',
    headers: withSecret({ Origin: 'http://attacker.example', 'Content-Type': 'application/json' }),
    body: kClickBody,
  });
  assert.equal(click.status, 403);
});

test('a POST with the cookie but no Origin is refused, as from a plain client', async () => {
  const click = (headers) => request('/api/click', {
    method: 'POST',
    headers: withSecret({ 'Content-Type': 'application/json', ...headers }),
    body: kClickBody,
  });
  assert.equal((await click({})).status, 403);
  assert.equal((await click({ Origin: `http://127.0.0.1:${port}` })).status, 204);
});

// The cookie reaches every server of 127.0.0.1 that the browser visits, and
// a plain client writes any Origin: the API answers only the secret's holder.
test('the cookie\'s holder without the secret is refused on the stream and every API path', async () => {
  const origins = [{}, { Origin: `http://127.0.0.1:${port}` }, { Origin: `http://localhost:${port}` },
    { Origin: 'null' }, { Origin: `http://127.0.0.1:${port + 1}` }];
  const secrets = [{}, { 'X-QE-Session': '' }, { 'X-QE-Session': '0'.repeat(32) },
    { 'X-QE-Session': cookie.split('=')[1] }, { 'X-QE-Session': secret.slice(1) }];
  const paths = [['GET', '/api/events'], ['POST', '/api/click'], ['POST', '/api/state'],
    ['POST', '/api/close'], ['POST', '/api/printed']];
  for (const [method, path] of paths) {
    for (const origin of origins) {
      for (const wrong of secrets) {
        const headers = withCookie({ 'Content-Type': 'application/json', ...origin, ...wrong });
        const response = await request(path, { method, headers, body: method === 'POST' ? kClickBody : undefined });
        assert.equal(response.status, 403, `${method} ${path} ${JSON.stringify(headers)}`);
      }
    }
  }
  // What the cookie alone is given holds no secret.
  for (const path of ['/', '/Common/shell.js', '/Common/shell.css', '/Common/shell.html']) {
    const response = await request(path, { headers: withCookie() });
    assert.equal(response.status, 200, path);
    assert.doesNotMatch(JSON.stringify(response.headers) + response.text, new RegExp(secret), path);
  }
});

test('no path leaves the page folder', async () => {
  for (const path of ['/../QuentorErase.exe', '/Common/../../view_test_app.exe',
    '/Common/%2e%2e/%2e%2e/view_test_app.exe', '/Common/..%5c..%5cview_test_app.exe',
    '/Common\\..\\..\\view_test_app.exe', '/Z:/etc/passwd', '//etc/passwd', '/Common/%73hell.js']) {
    const response = await request(path, { headers: withCookie() });
    assert.equal(response.status, 400, path);
  }
});
