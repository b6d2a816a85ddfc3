#!/usr/bin/env python3
"""Every character the game's texts can show has a glyph in each font given.

The texts are every localization file, in capitals as well (labels are shown
upper-cased, by each language's rules: Turkish i gives a dotted capital), and
the spaces the languages group numbers with. Usage: check_glyphs.py ASSETS FONT...
"""
import json
import pathlib
import sys

from fontTools.ttLib import TTFont

# Spaces and signs the number formats of the languages write.
NUMBER_CHARACTERS = "\u00a0\u202f\u2212"
# Capitals that Python's language-neutral rules do not give.
TURKISH_CAPITALS = "\u0130"


def characters(assets):
    wanted = {}
    for path in sorted((assets / "Localization").glob("*.json")) + [assets / "languages.json"]:
        data = json.loads(path.read_text(encoding="utf-8"))
        # The texts of a language, or the list of languages by their own names.
        texts = [(item["key"], item["value"]) for item in data.get("items", [])]
        texts += [(entry["locale"], entry["name"]) for entry in data.get("languages", [])]
        for key, value in texts:
            for text in (value, value.upper(), value.lower()):
                for c in text:
                    if c not in "\n\t":
                        wanted.setdefault(c, f"{path.name}: {key}")
    for c in NUMBER_CHARACTERS + TURKISH_CAPITALS:
        wanted.setdefault(c, "number formats and capitals")
    return wanted


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    assets = pathlib.Path(sys.argv[1])
    wanted = characters(assets)
    missing = 0
    for font_path in sys.argv[2:]:
        cmap = TTFont(font_path).getBestCmap()
        for c, where in sorted(wanted.items()):
            if ord(c) not in cmap:
                print(f"{font_path}: no glyph for U+{ord(c):04X} {c!r} ({where})")
                missing += 1
    print(f"check_glyphs: {len(wanted)} characters in {len(sys.argv) - 2} fonts, {missing} missing")
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
