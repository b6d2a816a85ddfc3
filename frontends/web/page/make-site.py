#!/usr/bin/env python3
"""Puts the page around the built module: make-site.py PAGE_DIR SITE_DIR ASSETS_DIR.

Copies the page's files into the site beside tarvic.js, tarvic.wasm and
tarvic.data, makes the game's font (DejaVu Sans, cut down to the characters
the game's texts use, as WOFF2 when fontTools can, else the whole TrueType
files), and writes the offline worker with the list of every file and a
digest of them all, so that a new build replaces the old offline copy.
"""
import hashlib
import json
import logging
import os
import pathlib
import shutil
import sys

FONT_DIRECTORIES = [os.environ.get("TARVIC_FONTS", ""), "/usr/share/fonts/truetype/dejavu"]
FONTS = {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"}
MODULE_FILES = ["tarvic.js", "tarvic.wasm", "tarvic.data"]
# The page's files that are not its script's modules: the link's library and
# the offline worker (made from its template).
NOT_MODULES = {"library.js", "sw.js"}


def characters(source_root):
    """Every character the game can show: ASCII, Latin-1 and all that its
    texts and sources hold."""
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in range(0xA0, 0x100)}
    chars |= set("\u2013\u2014\u2018\u2019\u201C\u201D\u2026\u2022\u00D7\u2212\u2190\u2192")
    for top in ["assets", "ui", "core", "model", "engine", "frontends", "services"]:
        for path in (source_root / top).rglob("*"):
            if path.suffix in (".json", ".cpp", ".h", ".txt") and path.is_file():
                chars |= {c for c in path.read_text(encoding="utf-8", errors="ignore") if ord(c) > 0x7F}
    # Labels are shown in capitals by each language's rules (Turkish i has a
    # dotted capital), and numbers are grouped with no-break spaces.
    chars |= {u for c in list(chars) for u in c.upper() + c.lower()}
    chars |= set("\u0130\u0131\u00A0\u202F")
    return "".join(sorted(chars))


def page_texts(source_root):
    """The page's own texts (the web_ keys, and the file_reason_ ones its
    notes fill in) of every language, as JSON to put in the page, safe inside
    its script element."""
    texts = {}
    for path in sorted((source_root / "assets" / "Localization").glob("*.json")):
        items = json.loads(path.read_text(encoding="utf-8")).get("items", [])
        own = {
            item["key"]: item["value"]
            for item in items
            if item["key"].startswith(("web_", "file_reason_"))
        }
        if own:
            texts[path.stem] = own
    return json.dumps(texts, ensure_ascii=False, sort_keys=True).replace("</", "<\\/")


def find_font(name):
    for directory in FONT_DIRECTORIES:
        if directory and (pathlib.Path(directory) / name).is_file():
            return pathlib.Path(directory) / name
    sys.exit(f"make-site: {name} not found (fonts-dejavu-core, or TARVIC_FONTS)")


def make_fonts(site, source_root):
    fonts = site / "fonts"
    fonts.mkdir(exist_ok=True)
    text = characters(source_root)
    # Its notes about tables it leaves out are no news.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    try:
        from fontTools import subset
        import brotli  # noqa: F401  (WOFF2 needs it)
    except ImportError:
        print("make-site: no fontTools with brotli; shipping the whole fonts")
        names = {}
        for key, name in FONTS.items():
            shutil.copyfile(find_font(name), fonts / name)
            names[key] = name
        return names, "truetype"
    names = {}
    stamp = hashlib.sha256(text.encode()).hexdigest()[:12]
    for key, name in FONTS.items():
        source = find_font(name)
        out = fonts / (pathlib.Path(name).stem + ".woff2")
        # Beside the site, not in it: nothing there but what is served.
        marker = site.parent / (out.name + ".stamp")
        wanted = f"{stamp} {source.stat().st_mtime_ns}"
        if not out.exists() or not marker.exists() or marker.read_text() != wanted:
            options = subset.Options()
            options.flavor = "woff2"
            options.layout_features = ["*"]
            options.hinting = False
            font = subset.load_font(str(source), options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(font)
            subset.save_font(font, str(out), options)
            marker.write_text(wanted)
        names[key] = out.name
    return names, "woff2"


def main():
    page, site, assets = (pathlib.Path(arg) for arg in sys.argv[1:4])
    site.mkdir(parents=True, exist_ok=True)
    source_root = assets.parent
    fonts, font_format = make_fonts(site, source_root)

    # The page's script: page.js and the modules it imports, fetched at once.
    modules = sorted(path.name for path in page.glob("*.js") if path.name not in NOT_MODULES)
    for name in modules:
        shutil.copyfile(page / name, site / name)
    preloads = "\n".join(f'<link rel="modulepreload" href="{name}">' for name in modules)
    html = (page / "index.html").read_text()
    html = (html.replace("@FONT_REGULAR@", fonts["regular"]).replace("@FONT_BOLD@", fonts["bold"])
            .replace("@FONT_FORMAT@", font_format).replace("@MODULE_PRELOADS@", preloads)
            .replace("@PAGE_TEXTS@", page_texts(source_root)))
    (site / "index.html").write_text(html)
    shutil.copyfile(assets / "icons" / "tarvic.svg", site / "icon.svg")
    # The home screen's icons: the drawn sizes the launchers ask for.
    icons = []
    for size in (192, 256, 512):
        png = assets / "icons" / f"{size}x{size}" / "tarvic.png"
        if png.is_file():
            shutil.copyfile(png, site / f"icon-{size}.png")
            icons.append(f"icon-{size}.png")
    manifest = json.loads((page / "manifest.webmanifest").read_text())
    manifest["icons"] += [{"src": name, "sizes": name[5:-4] + "x" + name[5:-4], "type": "image/png",
                           "purpose": "any"} for name in icons]
    (site / "manifest.webmanifest").write_text(json.dumps(manifest, indent=2) + "\n")

    files = ["index.html"] + modules + ["manifest.webmanifest", "icon.svg"] + icons + MODULE_FILES + \
        [f"fonts/{fonts['regular']}", f"fonts/{fonts['bold']}"]
    digest = hashlib.sha256()
    for name in files:
        path = site / name
        if not path.is_file():
            sys.exit(f"make-site: {path} is missing")
        digest.update(name.encode() + b"\0" + path.read_bytes())
    worker = (page / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files))
    (site / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
