// Reads the 8-bit, non-interlaced PNGs a browser's screenshot gives (grey,
// grey+alpha, RGB, RGBA) and measures how much picture they hold, so a test can
// tell a drawn frame from a blank or single-colour one. Only node's zlib.
import zlib from "node:zlib";

const channelsOf = { 0: 1, 2: 3, 4: 2, 6: 4 };

export function decodePng(buffer) {
  const signature = [137, 80, 78, 71, 13, 10, 26, 10];
  if (buffer.length < 8 || signature.some((b, i) => buffer[i] !== b)) throw new Error("not a PNG");
  let width = 0, height = 0, depth = 0, colour = 0, interlace = 0;
  const data = [];
  for (let at = 8; at + 8 <= buffer.length; ) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString("latin1", at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colour = body[9];
      interlace = body[12];
    } else if (type === "IDAT") {
      data.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = channelsOf[colour];
  if (depth !== 8 || !channels || interlace !== 0) {
    throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = pixels.subarray(y * stride, (y + 1) * stride);
    const prev = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : null;
    for (let x = 0; x < stride; x++) {
      const a = x >= channels ? out[x - channels] : 0;
      const b = prev ? prev[x] : 0;
      const c = prev && x >= channels ? prev[x - channels] : 0;
      let v = line[x];
      switch (filter) {
        case 0: break;
        case 1: v += a; break;
        case 2: v += b; break;
        case 3: v += (a + b) >> 1; break;
        case 4: {
          const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
          v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default: throw new Error(`bad PNG filter ${filter} on row ${y}`);
      }
      out[x] = v & 255;
    }
  }
  return { width, height, channels, pixels };
}

function rgbAt(image, x, y) {
  const i = (y * image.width + x) * image.channels;
  const p = image.pixels;
  return image.channels >= 3 ? [p[i], p[i + 1], p[i + 2]] : [p[i], p[i], p[i]];
}

// Luminance spread and the number of distinct colours (5 bits a channel) in a
// rectangle of the picture (all of it when none is given).
export function pictureStats(image, rect) {
  const x0 = Math.max(0, Math.floor(rect?.x ?? 0)), y0 = Math.max(0, Math.floor(rect?.y ?? 0));
  const x1 = Math.min(image.width, Math.ceil(rect ? rect.x + rect.width : image.width));
  const y1 = Math.min(image.height, Math.ceil(rect ? rect.y + rect.height : image.height));
  const colours = new Set();
  let n = 0, sum = 0, sumSq = 0;
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const [r, g, b] = rgbAt(image, x, y);
      const lum = 0.299 * r + 0.587 * g + 0.114 * b;
      n++;
      sum += lum;
      sumSq += lum * lum;
      colours.add(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
  }
  const mean = n ? sum / n : 0;
  return { mean, spread: n ? Math.sqrt(Math.max(0, sumSq / n - mean * mean)) : 0, colours: colours.size };
}

// Mean absolute difference (0..255) of two pictures of one size, in a rectangle.
export function pictureDifference(a, b, rect) {
  if (a.width !== b.width || a.height !== b.height) return 255;
  const x0 = Math.floor(rect?.x ?? 0), y0 = Math.floor(rect?.y ?? 0);
  const x1 = Math.min(a.width, Math.ceil(rect ? rect.x + rect.width : a.width));
  const y1 = Math.min(a.height, Math.ceil(rect ? rect.y + rect.height : a.height));
  let n = 0, sum = 0;
  for (let y = y0; y < y1; y += 2) {
    for (let x = x0; x < x1; x += 2) {
      const p = rgbAt(a, x, y), q = rgbAt(b, x, y);
      sum += (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2])) / 3;
      n++;
    }
  }
  return n ? sum / n : 0;
}
