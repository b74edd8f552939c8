// Serves the web build's folder on 127.0.0.1 only: node web/serve.mjs DIR [PORT]
// (PORT 0 picks a free one). Used by scripts/serve-web.sh and the browser test.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".jpg": "image/jpeg",
  ".png": "image/png",
  ".json": "application/json",
};

// Starts the server; resolves to { server, url } once it listens.
export function serve(dir, port = 0, log = () => {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.resolve(root, "." + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        log(`${req.method} ${rel} 404`);
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Content-Length": st.size,
        "Cache-Control": "no-cache",
      });
      if (req.method === "HEAD") {
        res.end();
        return;
      }
      fs.createReadStream(file).pipe(res);
      log(`${req.method} ${rel} 200 ${st.size}`);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || ".";
  const portText = process.argv[3] ?? "8080";
  const port = /^[0-9]{1,5}$/.test(portText) ? Number(portText) : -1;
  if (port < 0 || port > 65535) {
    console.error(`serve: "${portText}" is not a port (a whole number from 0 to 65535; 0 picks a free one)`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: ${dir} has no index.html (build it with scripts/build-web.sh)`);
    process.exit(1);
  }
  try {
    const { url } = await serve(dir, port, (line) => console.log(line));
    console.log(`serving ${path.resolve(dir)} at ${url} (Ctrl+C stops)`);
  } catch (err) {
    const why = err.code === "EADDRINUSE" ? `port ${port} is already in use (give another one, or 0 for a free one)`
                                          : err.message;
    console.error(`serve: cannot listen on 127.0.0.1:${port}: ${why}`);
    process.exit(1);
  }
}
