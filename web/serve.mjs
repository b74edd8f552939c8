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
  const port = Number(process.argv[3] ?? 8080);
  if (!fs.existsSync(path.join(dir, "index.html"))) {
    console.error(`serve: ${dir} has no index.html (build it with scripts/build-web.sh)`);
    process.exit(1);
  }
  const { url } = await serve(dir, port, (line) => console.log(line));
  console.log(`serving ${path.resolve(dir)} at ${url} (Ctrl+C stops)`);
}
