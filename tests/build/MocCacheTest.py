#!/usr/bin/env python3
"""The moc cache (cmake/StorvaneMocCache.cpp) against a stand-in moc that counts its runs.

The stand-in writes an output made of the header and of every file the header names on an "#include"
line, and a dependency file listing them, as moc does with --output-dep-file. A stale output is the
fault that matters: a build would compile yesterday's meta-object code without a word.
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

# The build's cache program (STORVANE_MOC_CACHE_PROGRAM, which the test's entry sets).
CACHE_PROGRAM = os.environ.get("STORVANE_MOC_CACHE_PROGRAM", "")

FAKE_MOC = "#!" + sys.executable + "\n" + textwrap.dedent(r'''
    import os, sys
    arguments = sys.argv[1:]
    output = arguments[arguments.index("-o") + 1]
    header = arguments[-1]
    with open(os.environ["FAKE_MOC_RUNS"], "a") as runs:
        runs.write(header + "\n")
    text = open(header).read()
    if "FAIL" in text:
        sys.stderr.write("moc: parse error\n")
        sys.exit(1)
    folder = os.path.dirname(header)
    included = [os.path.join(folder, line.split('"')[1]) for line in text.splitlines() if line.startswith("#include")]
    if "--include" in arguments:
        included.append(arguments[arguments.index("--include") + 1])
    body = "/* from " + os.path.relpath(header, os.path.dirname(output)) + " */\n" + text
    for name in included:
        body += open(name).read()
    open(output, "w").write(body)
    if "--output-dep-file" in arguments:
        names = " \\\n  ".join(n.replace(" ", "\\ ") for n in [header] + included)
        open(output + ".d", "w").write(output + ": " + names + "\n")
    sys.stderr.write("moc: note for " + os.path.basename(header) + "\n")
''')


def read(path):
    with open(path) as stream:
        return stream.read()


class MocCacheTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.base = self.scratch.name
        self.cache = os.path.join(self.base, "cache")
        self.moc = os.path.join(self.base, "fake-moc.py")
        with open(self.moc, "w") as stream:
            stream.write(FAKE_MOC)
        os.chmod(self.moc, 0o755)
        self.runs = os.path.join(self.base, "runs")
        open(self.runs, "w").close()

    def tearDown(self):
        self.scratch.cleanup()

    def clone(self, name, header_text='#include "shared name.h"\nclass Window;\n', shared_text="#define EXTRA 1\n"):
        root = os.path.join(self.base, name)
        os.makedirs(os.path.join(root, "src"))
        os.makedirs(os.path.join(root, "build", self.output_folder(root)))
        self.write(root, "src/Window.h", header_text)
        self.write(root, "src/shared name.h", shared_text)
        return root

    # As the build does, each clone's output folder is named after a hash of the header's absolute folder.
    def output_folder(self, root):
        return "gen-" + hashlib.sha256(root.encode()).hexdigest()[:10]

    def write(self, root, path, text):
        with open(os.path.join(root, path), "w") as stream:
            stream.write(text)

    def moc_runs(self):
        return len(read(self.runs).splitlines())

    # predefs: the predefined macros' file, given to moc with --include as the build does.
    def run_cached(self, root, build="build", predefs=None):
        output = os.path.join(root, build, self.output_folder(root), "moc_Window.cpp")
        os.makedirs(os.path.dirname(output), exist_ok=True)
        # Each build folder has a folder of generated headers, as the build's test-paths folder.
        generated = os.path.join(root, build, "generated")
        os.makedirs(generated, exist_ok=True)
        command = [CACHE_PROGRAM, self.cache, root, os.path.join(root, build), self.moc,
                   "-I" + os.path.join(root, "src"), "-I" + generated, "--output-dep-file", "-o", output]
        if predefs:
            command += ["--include", predefs]
        command.append(os.path.join(root, "src", "Window.h"))
        result = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, FAKE_MOC_RUNS=self.runs))
        outputs = None
        if os.path.exists(output):
            outputs = (read(output), read(output + ".d"))
        return result, outputs

    def test_a_second_run_is_served_from_the_cache_with_the_same_files_and_messages(self):
        root = self.clone("one")
        first, first_files = self.run_cached(root)
        os.remove(os.path.join(root, "build", self.output_folder(root), "moc_Window.cpp"))
        second, second_files = self.run_cached(root)
        self.assertEqual((first.returncode, second.returncode), (0, 0))
        self.assertEqual(self.moc_runs(), 1)
        self.assertEqual(first_files, second_files)
        self.assertIn("moc: note for Window.h", second.stderr)

    def test_a_changed_header_or_included_file_runs_moc_again(self):
        root = self.clone("one")
        self.run_cached(root)
        for path, text, expected in [("src/shared name.h", "#define EXTRA 2\n", "#define EXTRA 2"),
                                     ("src/Window.h", '#include "shared name.h"\nclass Door;\n', "class Door;")]:
            with self.subTest(path=path):
                runs = self.moc_runs()
                self.write(root, path, text)
                result, files = self.run_cached(root)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(self.moc_runs(), runs + 1)
                self.assertIn(expected, files[0])
                # ...and the entry made then serves the next run.
                self.run_cached(root)
                self.assertEqual(self.moc_runs(), runs + 1)

    def test_clones_of_two_commits_built_in_turn_are_both_served(self):
        # A branch whose included header differs from main's, and main, built in turn on one machine: each
        # run used to replace the other's entry, so every build of either missed.
        main = self.clone("main")
        branch = self.clone("branch", shared_text="#define EXTRA 2\n")
        self.run_cached(main)
        self.run_cached(branch)
        self.assertEqual(self.moc_runs(), 2)
        for root, expected in [(main, "#define EXTRA 1"), (branch, "#define EXTRA 2"), (main, "#define EXTRA 1")]:
            with self.subTest(root=root):
                result, files = self.run_cached(root)
                self.assertEqual(result.returncode, 0)
                self.assertIn(expected, files[0])
        self.assertEqual(self.moc_runs(), 2)

    def test_another_moc_runs_moc_again(self):
        root = self.clone("one")
        self.run_cached(root)
        with open(self.moc, "a") as stream:
            stream.write("# another version\n")
        result, files = self.run_cached(root)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.moc_runs(), 2)
        self.assertIn("class Window;", files[0])

    def test_a_clone_in_another_folder_shares_the_entry_and_gets_its_own_paths(self):
        first_root = self.clone("first")
        second_root = self.clone("second clone")
        _, first_files = self.run_cached(first_root)
        result, second_files = self.run_cached(second_root)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.moc_runs(), 1)
        self.assertEqual(first_files[0], second_files[0])
        self.assertIn(os.path.join(second_root, "src", "Window.h"), second_files[1])
        self.assertNotIn(first_root + os.sep, second_files[1])
        self.assertEqual(second_files[1], first_files[1].replace(first_root + "/", second_root + "/").replace(
            self.output_folder(first_root), self.output_folder(second_root)))

    def test_a_second_build_folder_with_the_same_predefined_macros_shares_the_entry(self):
        # The sanitizer build's folder beside the normal build's: its predefined macros' file and its folder
        # of generated headers have other paths, and the same contents unless its compiler defines other
        # macros.
        root = self.clone("one")
        predefs = {}
        for build, text in [("build", "#define __linux__ 1\n"), ("build-sanitize", "#define __linux__ 1\n"),
                            ("build-other", "#define __linux__ 1\n#define __clang__ 1\n")]:
            predefs[build] = os.path.join(root, build, "moc_predefs.h")
            os.makedirs(os.path.dirname(predefs[build]), exist_ok=True)
            self.write(root, os.path.join(build, "moc_predefs.h"), text)
        _, first_files = self.run_cached(root, "build", predefs["build"])
        # The entry does not depend on the first folder's file still being there.
        os.remove(predefs["build"])
        result, second_files = self.run_cached(root, "build-sanitize", predefs["build-sanitize"])
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.moc_runs(), 1)
        self.assertEqual(first_files[0], second_files[0])
        self.assertIn(predefs["build-sanitize"], second_files[1])
        result, third_files = self.run_cached(root, "build-other", predefs["build-other"])
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.moc_runs(), 2)
        self.assertIn("#define __clang__ 1", third_files[0])

    def test_a_failing_moc_keeps_its_exit_code_and_stores_nothing(self):
        root = self.clone("one", header_text="FAIL\n")
        first, _ = self.run_cached(root)
        second, _ = self.run_cached(root)
        self.assertEqual((first.returncode, second.returncode), (1, 1))
        self.assertIn("moc: parse error", second.stderr)
        self.assertEqual(self.moc_runs(), 2)

    def test_a_half_written_entry_is_not_used(self):
        root = self.clone("one")
        self.run_cached(root)
        entries = [os.path.join(folder, name) for folder, _, files in os.walk(self.cache) for name in files
                   if name == "output"]
        self.assertEqual(len(entries), 1)
        os.remove(entries[0])
        result, files = self.run_cached(root)
        self.assertEqual(result.returncode, 0)
        self.assertEqual(self.moc_runs(), 2)
        self.assertIn("class Window;", files[0])


if __name__ == "__main__":
    unittest.main()
