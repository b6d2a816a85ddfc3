#pragma once

#include <cstdint>

// What the page's script (frontends/web/page/library.js) does for the module:
// drawing on the canvas, measuring text, the pictures it has, its storage and
// its messages. Colours are 0xRRGGBBAA; lengths are canvas pixels.
extern "C" {
void tarvic_page_measure(const char* text, int bold, int pixelSize, int wrapWidth, int* size);
// 0: the page has no such picture (or cannot draw it), 1: ready, 2: loading.
int tarvic_page_picture_ready(const char* file);
void tarvic_page_begin(int width, int height, int letterboxed, std::uint32_t letterbox);
void tarvic_page_clip(int on, int x, int y, int w, int h);
void tarvic_page_fill(int x, int y, int w, int h, int radius, std::uint32_t colour);
void tarvic_page_stroke(int x, int y, int w, int h, int radius, int thickness,
                        std::uint32_t colour);
void tarvic_page_picture(const char* file, int pictureWidth, int pictureHeight, int sx, int sy,
                         int sw, int sh, int x, int y, int w, int h, std::uint32_t tint);
void tarvic_page_text(const char* text, int bold, int pixelSize, int wrapWidth, int align,
                      std::uint32_t colour, int x, int y, int w, int h);
void tarvic_page_line(int x1, int y1, int x2, int y2, std::uint32_t colour);
// A chart's shape: `count` points as x, y pairs; filled: the area between
// them and the row `baseline`, else the line joining them `thickness` wide.
void tarvic_page_path(const int* points, int count, int filled, int thickness, int baseline,
                      std::uint32_t colour);
void tarvic_page_end();
// The scene as a screen reader reads it, when it changed (see WebApp::Mirror).
void tarvic_page_mirror(const char* nodes);
// The data directory changed or the page is going away: write it to the
// browser's storage now.
void tarvic_page_store();
// A call from the module to the page's hooks by name (see Bridge); the
// answer, or null, is malloc'd text the caller frees.
char* tarvic_page_call(const char* name, const char* argument);
}
