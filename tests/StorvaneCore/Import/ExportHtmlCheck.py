#!/usr/bin/python3
"""Parses every exported HTML page of a folder with html5lib, as a browser would, and checks it against
its "<page>.expected.json": it parses without an error; the texts of the "p" elements are the document's paragraphs, in order; no
text of the document became an element; every data URL decodes to the media type it declares.

Run as: ExportHtmlCheck.py <folder>  (Debian's python3-html5lib)"""

import base64
import glob
import json
import re
import sys

import html5lib

ALLOWED = {"html", "head", "meta", "style", "body", "content", "p", "table", "tbody", "tr", "td", "img", "b", "i",
           "u", "br"}
SIGNATURES = {
    "image/png": [b"\x89PNG\r\n\x1a\n"],
    "image/jpeg": [b"\xff\xd8\xff"],
    "image/gif": [b"GIF87a", b"GIF89a"],
    "image/bmp": [b"BM"],
    "image/webp": [b"RIFF"],
}
DATA_URL = re.compile(r"url\('data:([^;']+);base64,([^']*)'\)")


def check(path):
    failures = []
    with open(path, "rb") as file:
        parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"), namespaceHTMLElements=False)
        document = parser.parse(file.read())
    for position, code, data in parser.errors:
        failures.append("parse error %s at line %d, column %d" % (code, position[0], position[1]))
    with open(path + ".expected.json", encoding="utf-8") as file:
        expected = json.load(file)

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
    return failures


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
