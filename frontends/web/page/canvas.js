// The canvas back end: the module's draw list played on the page's canvas
// (library.js forwards each call), the texts measured as they are drawn, and
// the pictures drawn at the sizes and tints asked for.

export const canvas = document.getElementById('screen');
const ctx = canvas.getContext('2d', { alpha: false });
export const FONT_FAMILY = '"DejaVu Sans"';

const pictures = new Map(); // file -> {image, ok, failed}
let picturesLoading = true;
const rasters = new Map(); // picture at a size and tint -> {canvas, used}
const lineMetrics = new Map(); // font -> {ascent, height}

// What has been drawn: the page's tests and figures read it.
export const drawing = { draws: 0, firstFrameAt: 0 };

// The pictures, as the loading hands them over.
export function addPicture(file, image) {
  const entry = { image: image, ok: false, failed: false };
  pictures.set(file, entry);
  return entry;
}

export function picturesLoaded() {
  picturesLoading = false;
}

function rgba(colour) {
  return 'rgba(' + (colour >>> 24) + ',' + ((colour >>> 16) & 255) + ',' +
         ((colour >>> 8) & 255) + ',' + ((colour & 255) / 255) + ')';
}

function font(bold, size) {
  return (bold ? 'bold ' : '') + size + 'px ' + FONT_FAMILY;
}

function metrics(bold, size) {
  const key = font(bold, size);
  let found = lineMetrics.get(key);
  if (!found) {
    ctx.font = key;
    const m = ctx.measureText('Hg');
    const ascent = m.fontBoundingBoxAscent !== undefined ? m.fontBoundingBoxAscent : size * 0.93;
    const descent = m.fontBoundingBoxDescent !== undefined ? m.fontBoundingBoxDescent : size * 0.24;
    found = { ascent: ascent, height: Math.ceil(ascent + descent) };
    lineMetrics.set(key, found);
  }
  return found;
}

function widthOf(text) {
  return ctx.measureText(text).width;
}

// The lines of a text: a line break always breaks; with a wrap width, words
// go on the line while they fit, and a word wider than a line is cut.
function lines(text, bold, size, wrap) {
  ctx.font = font(bold, size);
  const out = [];
  for (const paragraph of text.split('\n')) {
    if (wrap <= 0 || widthOf(paragraph) <= wrap) {
      out.push(paragraph);
      continue;
    }
    let line = '';
    for (const word of paragraph.split(' ')) {
      const candidate = line === '' ? word : line + ' ' + word;
      if (widthOf(candidate) <= wrap) {
        line = candidate;
        continue;
      }
      if (line !== '') out.push(line);
      line = word;
      while (line.length > 1 && widthOf(line) > wrap) {
        let cut = line.length - 1;
        while (cut > 1 && widthOf(line.slice(0, cut)) > wrap) cut--;
        out.push(line.slice(0, cut));
        line = line.slice(cut);
      }
    }
    out.push(line);
  }
  return out;
}

function roundedPath(x, y, w, h, radius) {
  const r = Math.max(0, Math.min(radius, Math.floor(Math.min(w, h) / 2)));
  ctx.beginPath();
  if (r === 0) ctx.rect(x, y, w, h);
  else ctx.roundRect(x, y, w, h, r);
}

function raster(file, width, height, tint) {
  const key = file + '|' + width + 'x' + height + '|' + (tint >>> 8);
  let entry = rasters.get(key);
  if (!entry) {
    const picture = pictures.get(file);
    const surface = document.createElement('canvas');
    surface.width = width;
    surface.height = height;
    const c = surface.getContext('2d');
    c.drawImage(picture.image, 0, 0, width, height);
    if ((tint >>> 8) !== 0xFFFFFF) {
      // The tint multiplies the picture's colours; its shape stays.
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = rgba((tint | 255) >>> 0);
      c.fillRect(0, 0, width, height);
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(picture.image, 0, 0, width, height);
    }
    entry = { canvas: surface, used: true };
    rasters.set(key, entry);
  }
  entry.used = true;
  return entry.canvas;
}

function pictureReady(file) {
  const picture = pictures.get(file);
  return !!(picture && picture.ok);
}

// The calls of the module's canvas back end (frontends/web/PageCalls.h).
export const backend = {
  measure: function (text, bold, size, wrap) {
    const found = lines(text, bold, size, wrap);
    let width = 0;
    for (const line of found) width = Math.max(width, widthOf(line));
    return [Math.ceil(width), found.length * metrics(bold, size).height];
  },
  pictureReady: pictureReady,
  // 0 none (or undrawable), 1 ready, 2 still loading.
  pictureState: function (file) {
    const picture = pictures.get(file);
    if (!picture) return picturesLoading ? 2 : 0;
    return picture.ok ? 1 : picture.failed ? 0 : 2;
  },
  begin: function (width, height, letterboxed, letterbox) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    if (letterboxed) {
      ctx.fillStyle = rgba((letterbox | 255) >>> 0);
      ctx.fillRect(0, 0, width, height);
    }
    for (const entry of rasters.values()) entry.used = false;
    ctx.save();
  },
  clip: function (on, x, y, w, h) {
    ctx.restore();
    ctx.save();
    if (on) {
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    }
  },
  fill: function (x, y, w, h, radius, colour) {
    ctx.fillStyle = rgba(colour);
    if (radius <= 0) {
      ctx.fillRect(x, y, w, h);
      return;
    }
    roundedPath(x, y, w, h, radius);
    ctx.fill();
  },
  stroke: function (x, y, w, h, radius, thickness, colour) {
    // Inside the rectangle, as the window draws it.
    const t = Math.min(thickness, Math.floor(Math.min(w, h) / 2));
    if (t <= 0) return;
    ctx.strokeStyle = rgba(colour);
    ctx.lineWidth = t;
    roundedPath(x + t / 2, y + t / 2, w - t, h - t, Math.max(0, radius - t / 2));
    ctx.stroke();
  },
  picture: function (file, pw, ph, sx, sy, sw, sh, x, y, w, h, tint) {
    if (!pictureReady(file) || pw <= 0 || ph <= 0) return;
    const source = raster(file, pw, ph, tint);
    ctx.globalAlpha = (tint & 255) / 255;
    ctx.drawImage(source, sx, sy, Math.min(sw, pw - sx), Math.min(sh, ph - sy), x, y, w, h);
    ctx.globalAlpha = 1;
  },
  text: function (text, bold, size, wrap, align, colour, x, y, w) {
    const found = lines(text, bold, size, wrap);
    const m = metrics(bold, size);
    ctx.fillStyle = rgba(colour);
    ctx.textBaseline = 'alphabetic';
    found.forEach(function (line, i) {
      const lw = widthOf(line);
      let at = x;
      if (align === 1) at = x + (w - lw) / 2;
      else if (align === 2) at = x + w - lw;
      ctx.fillText(line, at, y + i * m.height + m.ascent);
    });
  },
  line: function (x1, y1, x2, y2, colour) {
    ctx.strokeStyle = rgba(colour);
    ctx.lineWidth = 1;
    ctx.beginPath();
    ctx.moveTo(x1 + 0.5, y1 + 0.5);
    ctx.lineTo(x2 + 0.5, y2 + 0.5);
    ctx.stroke();
  },
  // A chart's line or the area under it; points are x, y pairs.
  path: function (points, filled, thickness, baseline, colour) {
    const count = points.length / 2;
    if (count < 2) return;
    ctx.beginPath();
    if (filled) {
      ctx.moveTo(points[0], baseline);
      for (let i = 0; i < count; i++) ctx.lineTo(points[2 * i], points[2 * i + 1]);
      ctx.lineTo(points[2 * count - 2], baseline);
      ctx.closePath();
      ctx.fillStyle = rgba(colour);
      ctx.fill();
      return;
    }
    ctx.moveTo(points[0] + 0.5, points[1] + 0.5);
    for (let i = 1; i < count; i++) ctx.lineTo(points[2 * i] + 0.5, points[2 * i + 1] + 0.5);
    ctx.strokeStyle = rgba(colour);
    ctx.lineWidth = Math.max(1, thickness);
    ctx.lineJoin = 'round';
    ctx.lineCap = 'round';
    ctx.stroke();
  },
  end: function () {
    ctx.restore();
    for (const [key, entry] of rasters) {
      if (!entry.used) rasters.delete(key);
    }
    drawing.draws++;
    if (drawing.firstFrameAt === 0) {
      performance.mark('tarvic-first-frame');
      drawing.firstFrameAt = performance.now();
      document.documentElement.dataset.drawn = 'yes';
    }
  },
};
