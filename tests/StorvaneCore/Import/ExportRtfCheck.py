#!/usr/bin/python3
"""Has LibreOffice turn every exported RTF file of a folder into text, all in one run, and checks that
each shows the paragraphs of its "<file>.expected.json" in order (empty lines aside).

Run as: ExportRtfCheck.py <soffice> <folder>  (Debian's libreoffice-writer-nogui)"""

import glob
import json
import os
import subprocess
import sys
import tempfile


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
        subprocess.run([soffice, profile, "--headless", "--convert-to", "txt:Text", "--outdir", out] + files,
                       check=True, stdout=subprocess.DEVNULL, timeout=300)
        status = 0
        for path in files:
            converted = os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".txt")
            if not os.path.exists(converted):
                print("%s: LibreOffice made no text of it" % path)
                status = 1
                continue
            with open(converted, encoding="utf-8-sig") as file:
                lines = [line for line in file.read().splitlines() if line.strip()]
            with open(path + ".expected.json", encoding="utf-8") as file:
                expected = [line for line in json.load(file)["paragraphs"] if line.strip()]
            if lines != expected:
                status = 1
                for index, (got, wanted) in enumerate(zip(lines, expected)):
                    if got != wanted:
                        print("%s: line %d is %r, expected %r" % (path, index, got, wanted))
                        break
                print("%s: %d lines, expected %d" % (path, len(lines), len(expected)))
            print("%s: %s" % (path, "ok" if lines == expected else "FAILED"))
        return status


if __name__ == "__main__":
    sys.exit(main())
