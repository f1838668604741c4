// Serves a folder over HTTP on this machine, as the web build is meant to be
// served: each file with its type, and where the build wrote a compressed copy
// beside it (NAME.br, NAME.gz) that copy, as the browser accepts it.
//   node web/serve.mjs [FOLDER] [PORT]     (default: build-web, 8000)
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.png': 'image/png', '.wasm': 'application/wasm',
  // Shown as text, where text/markdown would be downloaded.
  '.md': 'text/plain; charset=utf-8',
};

// The server, listening on 127.0.0.1:`port` (0: any free port) once it resolves.
export function serve(folder, port) {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    // Nothing outside the folder, not even through a link.
    let file;
    try {
      file = fs.realpathSync(path.join(root, name));
    } catch {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    if (!file.startsWith(root + path.sep) || !fs.statSync(file).isFile()) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    let sent = file, encoding = null;
    for (const [suffix, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
      if (accepted.includes(coding) && fs.existsSync(file + suffix)) {
        sent = file + suffix;
        encoding = coding;
        break;
      }
    }
    const headers = {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                     'Content-Length': fs.statSync(sent).size, 'Vary': 'Accept-Encoding',
                     'Cache-Control': 'no-cache'};
    if (encoding) headers['Content-Encoding'] = encoding;
    response.writeHead(200, headers);
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(sent).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder = 'build-web', port = '8000'] = process.argv.slice(2);
  const server = await serve(folder, Number(port));
  console.log(`serving ${folder} at http://127.0.0.1:${server.address().port}/tempora.html`);
}
