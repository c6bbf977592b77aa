#!/usr/bin/env python3
"""Fails on any #include in src/ that points up or sideways between the modules.

The modules are layered shell -> manual -> copy -> fileutil -> ui -> dos: each may include
its own headers and those of the modules below it. resources stands beside them: anyone
may include it, and it includes no module.

  check_includes.py SRC_DIR      checks a source tree
  check_includes.py --self-test SRC_DIR
                                 checks that a clean copy of the tree passes and that a
                                 copy with an upward include planted in it fails
"""
import pathlib
import re
import shutil
import sys
import tempfile

LAYERS = ["dos", "ui", "fileutil", "copy", "manual", "shell"]  # lowest first
FOLDERS = {"platform/dos": "dos", "platform/ui": "ui", "fileutil": "fileutil", "copy": "copy",
           "manual": "manual", "shell": "shell", "resources": "resources"}
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')


def module_of(relative):
    """The module of a path below src/ or of an included path; None when it names none."""
    for folder, module in FOLDERS.items():
        if relative == folder or relative.startswith(folder + "/"):
            return module
    return None


def allowed(source, target):
    if target == source or target == "resources":
        return True
    if source == "resources":
        return False
    return LAYERS.index(target) < LAYERS.index(source)


def violations(src):
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        source = module_of(relative)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = module_of(match.group(1))
            if target is None:
                continue  # a system or Qt header
            if source is None or not allowed(source, target):
                found.append(f"{relative}:{number}: {source} includes {match.group(1)} of {target}")
    return found


def self_test(src):
    with tempfile.TemporaryDirectory() as temp:
        copy = pathlib.Path(temp) / "src"
        shutil.copytree(src, copy)
        if violations(copy):
            print("self-test: the clean copy already fails")
            return 1
        planted = copy / "copy" / "planted.cpp"
        planted.write_text('#include "copy/fcopy.h"\n#include "shell/layout.h"\n')
        found = violations(copy)
        if found != ["copy/planted.cpp:2: copy includes shell/layout.h of shell"]:
            print("self-test: the planted upward include was not caught exactly:", found)
            return 1
    print("self-test: the planted upward include was caught")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(pathlib.Path(argv[2]))
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(pathlib.Path(argv[1]))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layering")
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
