#!/usr/bin/python3
"""Parses every exported HTML page of a folder with html5lib, as a browser would, and checks it against
its "<page>.expected.json": it parses without an error; the texts of the "p" elements are the document's paragraphs, in order; no
text of the document became an element; every data URL decodes to the media type it declares; it has a
title; every length in its styles has a unit, without which a browser drops the rule. Then tidy, stricter than html5lib, validates it as HTML5: no error and no warning.

Run as: ExportHtmlCheck.py <folder>  (Debian's python3-html5lib and tidy)"""

import base64
import glob
import json
import re
import shutil
import subprocess
import sys

import html5lib

ALLOWED = {"html", "head", "meta", "title", "style", "body", "div", "p", "table", "tbody", "tr", "td", "img", "b", "i",
           "u", "br"}
SIGNATURES = {
    "image/png": [b"\x89PNG\r\n\x1a\n"],
    "image/jpeg": [b"\xff\xd8\xff"],
    "image/gif": [b"GIF87a", b"GIF89a"],
    "image/bmp": [b"BM"],
    "image/webp": [b"RIFF"],
}
DATA_URL = re.compile(r"url\('data:([^;']+);base64,([^']*)'\)")
LENGTH = re.compile(r"(?<![-\w])(font-size|margin-left|width)\s*:\s*([^;}]*)")
WITH_UNIT = re.compile(r"^-?\d+(\.\d+)?(px|pt)$")


def check(path):
    failures = []
    with open(path, "rb") as file:
        parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
        document = parser.parse(file.read())
    for position, code, data in parser.errors:
        failures.append("parse error %s at line %d, column %d" % (code, position[0], position[1]))
    with open(path + ".expected.json", encoding="utf-8") as file:
        expected = json.load(file)

    titles = ["".join(title.itertext()).strip() for title in document.iter("title")]
    if len(titles) != 1 or not titles[0]:
        failures.append("titles %r, expected one that is not empty" % titles)

    styles = [element.get("style") for element in document.iter() if element.get("style")]
    styles += [style.text or "" for style in document.iter("style")]
    for style in styles:
        for name, value in LENGTH.findall(style):
            if not WITH_UNIT.match(value.strip()):
                failures.append("%s:%s has no unit" % (name, value.strip()))
                break

    elements = {element.tag for element in document.iter() if isinstance(element.tag, str)}
    if not elements <= ALLOWED:
        failures.append("elements that the page should not have: %s" % sorted(elements - ALLOWED))

    paragraphs = ["".join(p.itertext()) for p in document.iter("p")]
    if paragraphs != expected["paragraphs"]:
        for index, (got, wanted) in enumerate(zip(paragraphs, expected["paragraphs"])):
            if got != wanted:
                failures.append("paragraph %d is %r, expected %r" % (index, got, wanted))
                break
        if len(paragraphs) != len(expected["paragraphs"]):
            failures.append("%d paragraphs, expected %d" % (len(paragraphs), len(expected["paragraphs"])))

    types = []
    for style in document.iter("style"):
        for media_type, data in DATA_URL.findall(style.text or ""):
            types.append(media_type)
            decoded = base64.b64decode(data, validate=True)
            if not any(decoded.startswith(s) for s in SIGNATURES.get(media_type, [])):
                failures.append("a data URL declared %s holds other data" % media_type)
    if types != expected["mediaTypes"]:
        failures.append("data URLs of %s, expected %s" % (types, expected["mediaTypes"]))
    failures += validate(path)
    return failures


def validate(path):
    """tidy's errors and warnings, each a failure; its notes on style (info) are none."""
    tidy = shutil.which("tidy")
    if not tidy:
        return ["tidy is not installed (scripts/install-deps installs it)"]
    run = subprocess.run([tidy, "-quiet", "-errors", "--show-info", "no", "--gnu-emacs", "yes", path],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120)
    if run.returncode == 0:
        return []
    messages = [line for line in run.stderr.splitlines() if line.strip()]
    return ["tidy: " + message for message in messages] or ["tidy ended with status %d" % run.returncode]


def main():
    pages = sorted(glob.glob(sys.argv[1] + "/*.html"))
    if not pages:
        print("no HTML pages in %s" % sys.argv[1])
        return 1
    status = 0
    for page in pages:
        failures = check(page)
        for failure in failures:
            print("%s: %s" % (page, failure))
        status |= bool(failures)
        print("%s: %s" % (page, "ok" if not failures else "FAILED"))
    return status


if __name__ == "__main__":
    sys.exit(main())
