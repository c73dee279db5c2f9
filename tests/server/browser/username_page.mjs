// Fills in and sends the change-user-name page in headless Chromium, driven over the
// DevTools protocol on a pipe (Chromium's own --remote-debugging-pipe; no npm modules).
// Usage: node username_page.mjs PATH/TO/voltea-server
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const SKIP = 77;
const serverBin = process.argv[2];

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try { accessSync(candidate, constants.X_OK); return candidate; } catch { /* next */ }
    }
  }
  return null;
}

const chromiumBin = findOnPath(['chromium', 'chromium-browser', 'google-chrome']);
if (!chromiumBin) {
  console.log('SKIP: no chromium on PATH (install the chromium package)');
  process.exit(SKIP);
}
if (typeof fetch !== 'function') {
  console.log('SKIP: this node has no fetch (node 18 or newer needed)');
  process.exit(SKIP);
}

const work = mkdtempSync(path.join(tmpdir(), 'voltea-browser-'));
const children = [];
function cleanup() {
  for (const child of children) { try { child.kill('SIGKILL'); } catch { /* gone */ } }
  try {
    rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch (error) {
    console.error(`note: could not remove ${work}: ${error.message}`);
  }
}
function fail(message) {
  console.error('FAIL: ' + message);
  cleanup();
  process.exit(1);
}
setTimeout(() => fail('timed out'), 90_000).unref();
for (const signal of ['SIGTERM', 'SIGINT']) process.on(signal, () => fail(`stopped by ${signal}`));

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(serverBin, ['--listen', '127.0.0.1:0', '--db', `sqlite:${work}/levels.db`,
      '--password-cost', 'minimal'], { stdio: ['ignore', 'ignore', 'pipe'] });
    children.push(server);
    let log = '';
    server.stderr.on('data', (chunk) => {
      log += chunk;
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(log);
      if (match) resolve(`http://127.0.0.1:${match[1]}`);
    });
    server.on('exit', (code) => reject(new Error(`server exited with ${code}: ${log}`)));
  });
}

// A minimal DevTools protocol client: JSON messages ended by a NUL byte.
function startBrowser() {
  const browser = spawn(chromiumBin, ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
    '--no-first-run', '--no-default-browser-check', `--user-data-dir=${work}/profile`, '--remote-debugging-pipe',
    'about:blank'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  children.push(browser);
  let closing = false;
  let errors = '';
  browser.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
  const exited = new Promise((resolve) => browser.on('exit', (code, signal) => {
    // Chromium that cannot start here fails the test at once, with its own words.
    if (!closing) fail(`chromium exited (${code ?? signal}) before the test ended:\n${errors}`);
    resolve();
  }));
  const toBrowser = browser.stdio[3];
  const fromBrowser = browser.stdio[4];
  // A browser gone breaks the pipe; its exit, handled above, says why.
  toBrowser.on('error', () => {});
  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  let buffered = '';
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id && pending.has(message.id)) {
        const { resolve, reject } = pending.get(message.id);
        pending.delete(message.id);
        if (message.error) reject(new Error(JSON.stringify(message.error))); else resolve(message.result);
      } else {
        for (const listener of [...listeners]) listener(message);
      }
    }
  });
  return {
    exited,
    close() {
      closing = true;
      return this.send('Browser.close').catch(() => {});
    },
    send(method, params = {}, sessionId = undefined) {
      const id = nextId++;
      toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
      return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
    },
    once(method) {
      return new Promise((resolve) => {
        const listener = (message) => {
          if (message.method === method) {
            listeners.splice(listeners.indexOf(listener), 1);
            resolve(message.params);
          }
        };
        listeners.push(listener);
      });
    },
  };
}

async function post(base, route, body) {
  const res = await fetch(base + route, {
    method: 'POST', body, headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
  });
  return res.text();
}

try {
  const base = await startServer();
  const registered = await post(base, '/alv/accounts/registerQVAccount.php',
    'userName=Ana&password=clave%2B1&email=ana%40example.org&orvant=1');
  if (registered !== '1') fail(`register answered ${registered}`);

  const cdp = startBrowser();
  const { targetInfos } = await cdp.send('Target.getTargets');
  const page = targetInfos.find((t) => t.type === 'page');
  if (!page) fail('no page target');
  const { sessionId } = await cdp.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
  await cdp.send('Page.enable', {}, sessionId);
  const evaluate = async (expression) => {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true }, sessionId);
    if (exceptionDetails) fail(`page script failed: ${JSON.stringify(exceptionDetails)}`);
    return result.value;
  };

  let loaded = cdp.once('Page.loadEventFired');
  await cdp.send('Page.navigate', { url: base + '/alv/tools/account/changeUsername.php' }, sessionId);
  await loaded;
  const title = await evaluate('document.title');
  if (title !== 'Cambiar nombre de usuario') fail(`page title is ${title}`);

  // Typed key by key into the focused fields and sent with a mouse click on the button.
  const fillAndSend = async (fields) => {
    for (const [id, text] of Object.entries(fields)) {
      await evaluate(`document.getElementById('${id}').focus()`);
      await cdp.send('Input.insertText', { text }, sessionId);
    }
    const { x, y } = await evaluate(`(() => {
      const button = document.getElementById('send');
      button.scrollIntoView({ block: 'center' });
      const r = button.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })()`);
    const sent = cdp.once('Page.loadEventFired');
    for (const type of ['mousePressed', 'mouseReleased'])
      await cdp.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 }, sessionId);
    await sent;
    return evaluate("document.getElementById('message') && document.getElementById('message').textContent");
  };

  const refused = await fillAndSend({ userName: 'Ana', password: 'wrong', newUserName: 'Otra' });
  if (!refused || !refused.includes('contraseña')) fail(`a wrong password answered: ${refused}`);
  const message = await fillAndSend({ userName: 'Ana', password: 'clave+1', newUserName: 'Ana Ñandú' });
  if (!message || !message.includes('Ana Ñandú')) fail(`unexpected answer page: ${message}`);

  const login = await post(base, '/alv/accounts/loginQVAccount.php',
    'userName=' + encodeURIComponent('Ana Ñandú') + '&password=clave%2B1');
  if (!/^[1-9][0-9]{14},[0-9]+$/.test(login)) fail(`login with the new name answered ${login}`);
  const [accountId, userId] = login.split(',');
  const check = await (await fetch(`${base}/?accountID=${accountId}&userID=${userId}`)).text();
  if (JSON.parse(check).userName !== 'Ana Ñandú') fail(`login check answered ${check}`);

  await cdp.close();
  await Promise.race([cdp.exited, new Promise((resolve) => setTimeout(resolve, 5000))]);
  console.log('PASS: the user name was changed through the page in headless Chromium');
  cleanup();
  process.exit(0);
} catch (error) {
  fail(error.stack || String(error));
}
