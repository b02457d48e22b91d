#!/usr/bin/env python3
"""Runs moc through a cache of its output, as ccache does for the compiler.

Usage: StorvaneMocCache.py <cache folder> <source root> <moc> <moc arguments...>

Moc runs on every build from a fresh clone and nothing else keeps its output, so on a warm compiler cache
it was the largest part of a build. An entry is found by moc itself, the arguments (with the source root
written as a placeholder, so that clones in other folders share entries), and the contents of the header and
of the predefined macros. It is used only while every file that moc read the last time (its dependency
file) still has the contents it had then; otherwise moc runs and the entry is replaced. Moc's messages are
kept with the entry and shown again on a hit.
"""

import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

ROOT_MARK = "@STORVANE_ROOT@"
OUTPUT_MARK = "@STORVANE_MOC_OUTPUT@"
STALE_SECONDS = 30 * 24 * 3600


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def parse(arguments):
    """The output, the header, the predefined macros and whether a dependency file is asked for."""
    output = header = predefs = None
    wants_deps = False
    index = 0
    while index < len(arguments):
        argument = arguments[index]
        if argument == "-o" and index + 1 < len(arguments):
            output = arguments[index + 1]
            index += 1
        elif argument == "--include" and index + 1 < len(arguments):
            predefs = arguments[index + 1]
            index += 1
        elif argument == "--output-dep-file":
            wants_deps = True
        elif argument.startswith("-"):
            pass
        else:
            header = argument
        index += 1
    return output, header, predefs, wants_deps


def dependencies(text):
    """The files of a make-style dependency line ("target: a b \\ c"), spaces escaped with a backslash."""
    body = text.split(": ", 1)[1] if ": " in text else ""
    body = body.replace("\\\n", " ")
    names, current, index = [], [], 0
    while index < len(body):
        char = body[index]
        if char == "\\" and index + 1 < len(body) and body[index + 1] == " ":
            current.append(" ")
            index += 2
            continue
        if char.isspace():
            if current:
                names.append("".join(current))
                current = []
        else:
            current.append(char)
        index += 1
    if current:
        names.append("".join(current))
    return names


def run_moc(moc, arguments):
    result = subprocess.run([moc] + arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    sys.stdout.buffer.write(result.stdout)
    sys.stderr.buffer.write(result.stderr)
    return result


def main():
    if len(sys.argv) < 4:
        sys.stderr.write("usage: StorvaneMocCache.py <cache> <source root> <moc> <arguments...>\n")
        return 2
    cache, root, moc, arguments = sys.argv[1], sys.argv[2].rstrip("/"), sys.argv[3], sys.argv[4:]
    output, header, predefs, wants_deps = parse(arguments)
    if not output or not header or not os.path.isfile(header):
        return run_moc(moc, arguments).returncode

    # The build names the output's folder after a hash of the header's absolute folder, so the output's
    # path differs from clone to clone; what moc writes depends only on the way from there to the header.
    output = os.path.abspath(output)

    def portable(text):
        return text.replace(output, OUTPUT_MARK).replace(root + "/", ROOT_MARK + "/")

    def local(text):
        return text.replace(OUTPUT_MARK, output).replace(ROOT_MARK + "/", root + "/")

    way_to_header = os.path.relpath(os.path.abspath(header), os.path.dirname(output))
    key = hashlib.sha256()
    key.update(b"storvane-moc-cache 2\0")
    key.update(file_digest(moc).encode())
    key.update(portable("\0".join(arguments)).encode())
    key.update(way_to_header.encode())
    key.update(file_digest(header).encode())
    if predefs and os.path.isfile(predefs):
        key.update(file_digest(predefs).encode())
    name = key.hexdigest()
    entry = os.path.join(cache, name[:2], name)
    dep_file = output + ".d"

    try:
        with open(os.path.join(entry, "manifest"), encoding="utf-8") as stream:
            manifest = [line.rstrip("\n").split("\t", 1) for line in stream if "\t" in line]
        if all(os.path.isfile(local(path)) and file_digest(local(path)) == digest for digest, path in manifest):
            with open(os.path.join(entry, "output"), encoding="utf-8") as stream:
                generated = stream.read()
            with open(output, "w", encoding="utf-8") as stream:
                stream.write(local(generated))
            if wants_deps:
                with open(os.path.join(entry, "deps"), encoding="utf-8") as stream:
                    deps_text = stream.read()
                with open(dep_file, "w", encoding="utf-8") as stream:
                    stream.write(local(deps_text))
            with open(os.path.join(entry, "messages"), "rb") as stream:
                sys.stderr.buffer.write(stream.read())
            os.utime(entry)
            return 0
    except (OSError, ValueError):
        pass  # no entry, or one that a concurrent writer left half made: moc runs

    result = run_moc(moc, arguments)
    if result.returncode != 0 or not wants_deps or not os.path.isfile(dep_file):
        return result.returncode
    try:
        with open(dep_file, encoding="utf-8") as stream:
            deps_text = stream.read()
        with open(output, encoding="utf-8") as stream:
            generated = stream.read()
        manifest = [(file_digest(path), portable(path)) for path in dependencies(deps_text)]
        os.makedirs(os.path.dirname(entry), exist_ok=True)
        staging = tempfile.mkdtemp(prefix=".new-", dir=os.path.dirname(entry))
        with open(os.path.join(staging, "manifest"), "w", encoding="utf-8") as stream:
            stream.writelines(f"{digest}\t{path}\n" for digest, path in manifest)
        with open(os.path.join(staging, "output"), "w", encoding="utf-8") as stream:
            stream.write(portable(generated))
        with open(os.path.join(staging, "deps"), "w", encoding="utf-8") as stream:
            stream.write(portable(deps_text))
        with open(os.path.join(staging, "messages"), "wb") as stream:
            stream.write(result.stderr)
        shutil.rmtree(entry, ignore_errors=True)
        try:
            os.rename(staging, entry)
        except OSError:
            shutil.rmtree(staging, ignore_errors=True)  # another build stored the same entry first
        if random.random() < 0.01:
            forget_stale(cache)
    except OSError as error:
        sys.stderr.write(f"moc cache: not stored ({error})\n")
    return 0


def forget_stale(cache):
    """Removes entries that no build has used for a month; a hit touches its entry."""
    limit = time.time() - STALE_SECONDS
    for folder in os.scandir(cache):
        if not folder.is_dir():
            continue
        for entry in os.scandir(folder.path):
            try:
                if entry.stat().st_mtime < limit:
                    shutil.rmtree(entry.path, ignore_errors=True)
            except OSError:
                pass


if __name__ == "__main__":
    sys.exit(main())
