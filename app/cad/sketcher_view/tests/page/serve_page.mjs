// Serves the sketch page as the application's loopback server does: the
// page with its placeholders filled, "/cad/" from the page's scripts and
// the polygon engine, "/three/" from the three.js package.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

export function servePage(root) {
  const files = {
    '/cad/clipper.js': path.join(root, 'node_modules/clipper-lib/clipper.js'),
  };
  const dirs = [['/cad/', path.join(root, 'assets/web/js')], ['/three/', path.join(root, 'node_modules/three/build')]];
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const base = `http://127.0.0.1:${server.address().port}`;
    if (url === '/') {
      const page = fs.readFileSync(path.join(root, 'assets/web/cad_cam_sketcher.html'), 'utf8')
        .replaceAll('THREE_BASE_URL_PLACEHOLDER', base + '/three').replaceAll('CAD_CORE_URL_PLACEHOLDER', base + '/cad');
      res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
      res.end(page);
      return;
    }
    let file = files[url];
    for (const [prefix, dir] of dirs)
      if (!file && url.startsWith(prefix) && !url.includes('..')) file = path.join(dir, url.slice(prefix.length));
    if (!file || !fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, {'Content-Type': 'application/javascript'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
