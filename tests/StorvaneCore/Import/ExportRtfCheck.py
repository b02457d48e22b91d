#!/usr/bin/python3
"""Has LibreOffice open every exported RTF file of a folder and save it as a flat OpenDocument text, all in
one run, and checks that each shows the paragraphs of its "<file>.expected.json" in order (empty ones
aside): one paragraph for each, a line break inside one ("\n" in the expected text) as a line break of
that paragraph, not as a paragraph of its own.

Run as: ExportRtfCheck.py <soffice> <folder>  (Debian's libreoffice-writer-nogui)"""

import glob
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def text_of(element):
    """The text of a paragraph element: spaces, tabs and line breaks as the characters they stand for."""
    parts = [element.text or ""]
    for child in element:
        if child.tag == "{%s}s" % TEXT:
            parts.append(" " * int(child.get("{%s}c" % TEXT, "1")))
        elif child.tag == "{%s}tab" % TEXT:
            parts.append("\t")
        elif child.tag == "{%s}line-break" % TEXT:
            parts.append("\n")
        else:
            parts.append(text_of(child))
        parts.append(child.tail or "")
    return "".join(parts)


def paragraphs_of(path):
    body = ElementTree.parse(path).getroot().find("{%s}body" % OFFICE)
    return [text_of(p) for p in body.iter() if p.tag in ("{%s}p" % TEXT, "{%s}h" % TEXT)]


def main():
    soffice, folder = sys.argv[1], sys.argv[2]
    files = sorted(glob.glob(folder + "/*.rtf"))
    if not files:
        print("no RTF files in %s" % folder)
        return 1
    with tempfile.TemporaryDirectory() as work:
        # A profile of its own, so that runs beside each other and the user's own profile stay apart.
        profile = "-env:UserInstallation=file://" + os.path.join(work, "profile")
        out = os.path.join(work, "out")
        subprocess.run([soffice, profile, "--headless", "--convert-to", "fodt", "--outdir", out] + files,
                       check=True, stdout=subprocess.DEVNULL, timeout=300)
        status = 0
        for path in files:
            converted = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".fodt")
            if not os.path.exists(converted):
                print("%s: LibreOffice made no text of it" % path)
                status = 1
                continue
            lines = [line for line in paragraphs_of(converted) if line.strip()]
            with open(path + ".expected.json", encoding="utf-8") as file:
                expected = [line for line in json.load(file)["paragraphs"] if line.strip()]
            if lines != expected:
                status = 1
                for index, (got, wanted) in enumerate(zip(lines, expected)):
                    if got != wanted:
                        print("%s: paragraph %d is %r, expected %r" % (path, index, got, wanted))
                        break
                print("%s: %d paragraphs, expected %d" % (path, len(lines), len(expected)))
            print("%s: %s" % (path, "ok" if lines == expected else "FAILED"))
        return status


if __name__ == "__main__":
    sys.exit(main())
