// The module's calls to the page (see frontends/web/PageCalls.h): each goes
// to the page's script, window.tarvicPage (page.js).
mergeInto(LibraryManager.library, {
  tarvic_page_measure: function (text, bold, pixelSize, wrapWidth, size) {
    var measured = tarvicPage.measure(UTF8ToString(text), bold !== 0, pixelSize, wrapWidth);
    HEAP32[size >> 2] = measured[0];
    HEAP32[(size >> 2) + 1] = measured[1];
  },
  tarvic_page_picture_ready: function (file) {
    return tarvicPage.pictureState(UTF8ToString(file));
  },
  tarvic_page_begin: function (width, height, letterboxed, letterbox) {
    tarvicPage.begin(width, height, letterboxed !== 0, letterbox >>> 0);
  },
  tarvic_page_clip: function (on, x, y, w, h) {
    tarvicPage.clip(on !== 0, x, y, w, h);
  },
  tarvic_page_fill: function (x, y, w, h, radius, colour) {
    tarvicPage.fill(x, y, w, h, radius, colour >>> 0);
  },
  tarvic_page_stroke: function (x, y, w, h, radius, thickness, colour) {
    tarvicPage.stroke(x, y, w, h, radius, thickness, colour >>> 0);
  },
  tarvic_page_picture: function (file, pw, ph, sx, sy, sw, sh, x, y, w, h, tint) {
    tarvicPage.picture(UTF8ToString(file), pw, ph, sx, sy, sw, sh, x, y, w, h, tint >>> 0);
  },
  tarvic_page_text: function (text, bold, pixelSize, wrapWidth, align, colour, x, y, w, h) {
    tarvicPage.text(UTF8ToString(text), bold !== 0, pixelSize, wrapWidth, align, colour >>> 0,
                    x, y, w, h);
  },
  tarvic_page_line: function (x1, y1, x2, y2, colour) {
    tarvicPage.line(x1, y1, x2, y2, colour >>> 0);
  },
  tarvic_page_path: function (points, count, filled, thickness, baseline, colour) {
    tarvicPage.path(HEAP32.subarray(points >> 2, (points >> 2) + 2 * count), filled !== 0,
                    thickness, baseline, colour >>> 0);
  },
  tarvic_page_end: function () {
    tarvicPage.end();
  },
  tarvic_page_mirror: function (nodes) {
    tarvicPage.mirror(UTF8ToString(nodes));
  },
  tarvic_page_store: function () {
    tarvicPage.store();
  },
  tarvic_page_call: function (name, argument) {
    var answer = tarvicPage.callHook(UTF8ToString(name), UTF8ToString(argument));
    if (answer === undefined || answer === null) return 0;
    answer = String(answer);
    var size = lengthBytesUTF8(answer) + 1;
    var copy = _malloc(size);
    stringToUTF8(answer, copy, size);
    return copy;
  },
  tarvic_page_call__deps: ['malloc'],
});
