#!/usr/bin/env python3
"""Fails on any #include in src/ that points up or sideways between the modules, and on
any module that links one it may not include.

The modules are layered shell -> manual -> copy -> fileutil -> ui -> dos: each may include
its own headers and those of the modules below it. resources stands beside them: anyone
may include it, and it includes no module. A module's DEPS in its CMakeLists.txt
(orv_add_module) follow the same rule, so that orv_copy, say, links nothing of the shell.

  check_layers.py SRC_DIR      checks a source tree
  check_layers.py --self-test SRC_DIR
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
MODULE_CALL = re.compile(r"orv_add_module\((.*?)\)", re.S)
LIBRARY = re.compile(r"^orv_(\w+)$")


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


def link_violations(src):
    """The DEPS of each orv_add_module call below src that name a module it may not use."""
    found = []
    for path in sorted(src.rglob("CMakeLists.txt")):
        relative = path.relative_to(src).as_posix()
        source = module_of(path.parent.relative_to(src).as_posix())
        for call in MODULE_CALL.findall(path.read_text(encoding="utf-8")):
            words = call.split()
            deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
            for dep in deps:
                match = LIBRARY.match(dep)
                if not match or match.group(1) not in LAYERS + ["resources"]:
                    continue  # Qt and other outside libraries
                if source is None or not allowed(source, match.group(1)):
                    found.append(f"{relative}: {source} links {dep}")
    return found


def violations(src):
    found = link_violations(src)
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
        planted.unlink()
        cmake = copy / "copy" / "CMakeLists.txt"
        cmake.write_text(cmake.read_text().replace("DEPS ", "DEPS orv_shell ", 1))
        found = violations(copy)
        if found != ["copy/CMakeLists.txt: copy links orv_shell"]:
            print("self-test: the planted upward link was not caught exactly:", found)
            return 1
    print("self-test: the planted upward include and the planted upward link were caught")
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
        print(f"{len(found)} include(s) or link(s) against the layering")
        return 1
    print("every include and every link points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
