#!/usr/bin/env python3
"""Fails on any #include in src/ that one module may not make of another, on any module
that links one it may not include, and on any circle of includes between the headers.

Each module names the modules it may use (USES below); the uses form no circle, so every
arrow points down. The drive kinds (host_folder, iso_image, fat12_image, floppy_stack)
stand beside each other on the DOS services and the host seam and use none of each other;
only mapping, which opens a drive by what a path holds, sees them all. The application
modules (fileutil, copy, manual, shell) never see the host seam. resources stands
beside everything: anyone may include it, and it includes no module. A module's DEPS in
its CMakeLists.txt (orv_add_module) follow the same rule.

The DOS services and the drive kinds make no host call of their own: they include none
of the host's headers for files, folders, processes or its clock and time zone (POSIX,
Linux or Win32, and the C++ library's files); those calls are the host seam's.

No Qt above the ui: the application modules (fileutil, copy, manual, shell) and the
public headers of platform/ui (platform/ui/*.h) include no Qt header (<QWidget>,
<QtCore/QString>, <qglobal.h>), declare no Qt class and include none of the ui's Qt
backend (platform/ui/qt/), which only the ui's own sources and the tests use. A second
backend of the ui stands behind the same headers.

  check_layers.py SRC_DIR      checks a source tree
  check_layers.py --self-test SRC_DIR
                               checks that a clean copy of the tree passes and that
                               copies with a forbidden include or link planted in them fail
"""
import pathlib
import re
import shutil
import sys
import tempfile

USES = {
    "dos": [],
    "host": ["dos"],
    "host_folder": ["host", "dos"],
    "iso_image": ["host", "dos"],
    "fat12_image": ["host", "dos"],
    "floppy_stack": ["host", "dos"],
    "mapping": ["host_folder", "iso_image", "fat12_image", "floppy_stack", "host", "dos"],
    "programs": ["mapping", "host", "dos"],
    "ui": ["dos"],
    "fileutil": ["ui", "dos"],
    "copy": ["fileutil", "ui", "mapping", "dos"],
    "manual": ["copy", "fileutil", "ui", "dos"],
    "shell": ["manual", "copy", "fileutil", "programs", "ui", "mapping", "dos"],
    "resources": [],
}
FOLDERS = {f"platform/{name}": name for name in
           ("dos", "host", "host_folder", "iso_image", "fat12_image", "floppy_stack", "mapping", "programs", "ui")}
FOLDERS.update({name: name for name in ("fileutil", "copy", "manual", "shell", "resources")})
# The modules that reach the host only through the host seam, and the headers of the
# host's file, process, time and zone calls that they may not include.
SEAMLESS = ("dos", "host_folder", "iso_image", "fat12_image", "floppy_stack")
HOST_HEADERS = re.compile(
    r"^(unistd|fcntl|dirent|pwd|grp|spawn|poll|signal|time|utime|glob|ftw|fnmatch|termios|dlfcn|mntent)\.h$"
    r"|^(sys|linux|asm)/"
    r"|^(ctime|csignal|filesystem|fstream)$"
    r"|^(windows|winbase|winternl|winioctl|fileapi|processthreadsapi|io|direct|process|shlobj|ntdef)\.h$",
    re.I)
# The modules above the ui, which see the controls only through its public headers.
QT_FREE = ("fileutil", "copy", "manual", "shell")
QT_HEADER = re.compile(r"^(Q\w*|Qt\w*/.*|q\w+\.h)$")
QT_CLASS = re.compile(r"^\s*class\s+(Q[A-Z]\w*)\s*;")
UI_BACKEND = "platform/ui/qt/"
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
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
    return target in (source, "resources") or target in USES[source]


def uses_circle():
    """A circle in USES as a list of modules, or None."""
    state = {}

    def visit(module, path):
        if state.get(module) == "open":
            return path[path.index(module):] + [module]
        if state.get(module) == "done":
            return None
        state[module] = "open"
        for used in USES[module]:
            if circle := visit(used, path + [module]):
                return circle
        state[module] = "done"
        return None

    for module in USES:
        if circle := visit(module, []):
            return circle
    return None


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
                if not match or match.group(1) not in USES:
                    continue  # Qt and other outside libraries
                if source is None or not allowed(source, match.group(1)):
                    found.append(f"{relative}: {source} links {dep}")
    return found


def includes_of(src):
    """Each source file below src with the project headers it includes, in order."""
    graph = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        graph[path.relative_to(src).as_posix()] = [
            (number, match.group(1)) for number, line in enumerate(lines, 1)
            if (match := INCLUDE.match(line)) and module_of(match.group(1)) is not None]
    return graph


def host_header_violations(src):
    """Each include of a host header in a module that reaches the host only through the seam."""
    found = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        if module_of(relative) not in SEAMLESS:
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            if (match := ANGLE_INCLUDE.match(line)) and HOST_HEADERS.search(match.group(1)):
                found.append(f"{relative}:{number}: {module_of(relative)} includes the host header "
                             f"<{match.group(1)}>: host calls belong in platform/host")
    return found


def qt_free(relative):
    """Whether a path below src/ is one that may name nothing of Qt."""
    if module_of(relative) in QT_FREE:
        return True
    return relative.startswith("platform/ui/") and "/" not in relative[len("platform/ui/"):] and \
        relative.endswith(".h")


def qt_violations(src):
    """Each Qt header, Qt class or header of the ui's Qt backend where Qt may not show."""
    found = []
    for path in sorted(src.rglob("*")):
        relative = path.relative_to(src).as_posix()
        if path.suffix not in (".h", ".cpp") or not path.is_file() or not qt_free(relative):
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            where = f"{relative}:{number}: {module_of(relative)}"
            if (match := ANGLE_INCLUDE.match(line)) and QT_HEADER.match(match.group(1)):
                found.append(f"{where} includes the Qt header <{match.group(1)}>: Qt belongs behind the ui")
            elif (match := INCLUDE.match(line)) and match.group(1).startswith(UI_BACKEND):
                found.append(f"{where} includes the ui's Qt backend {match.group(1)}")
            elif match := QT_CLASS.match(line):
                found.append(f"{where} declares the Qt class {match.group(1)}: Qt belongs behind the ui")
    return found


def header_circle(graph):
    """A circle of headers that include each other, as a list of paths, or None."""
    state = {}

    def visit(header, path):
        if state.get(header) == "open":
            return path[path.index(header):] + [header]
        if state.get(header) == "done" or header not in graph:
            return None
        state[header] = "open"
        for _, included in graph[header]:
            if circle := visit(included, path + [header]):
                return circle
        state[header] = "done"
        return None

    for header in graph:
        if header.endswith(".h") and (circle := visit(header, [])):
            return circle
    return None


def violations(src):
    found = link_violations(src)
    graph = includes_of(src)
    for relative, includes in graph.items():
        source = module_of(relative)
        for number, included in includes:
            target = module_of(included)
            if source is None or not allowed(source, target):
                found.append(f"{relative}:{number}: {source} includes {included} of {target}")
    if circle := header_circle(graph):
        found.append("headers include each other: " + " -> ".join(circle))
    return found + host_header_violations(src) + qt_violations(src)


PLANTS = [
    # (file, its text, what the check must say)
    ("copy/planted.cpp", '#include "copy/progress_window.h"\n#include "shell/layout.h"\n',
     ["copy/planted.cpp:2: copy includes shell/layout.h of shell"]),
    ("platform/iso_image/planted.cpp", '#include "platform/fat12_image/fat12_drive.h"\n',
     ["platform/iso_image/planted.cpp:1: iso_image includes platform/fat12_image/fat12_drive.h of fat12_image"]),
    ("shell/planted.cpp", '#include "platform/host/files.h"\n',
     ["shell/planted.cpp:1: shell includes platform/host/files.h of host"]),
    ("platform/dos/planted_a.h", '#include "platform/dos/planted_b.h"\n', None),
    ("platform/dos/planted_b.h", '#include "platform/dos/planted_a.h"\n',
     ["headers include each other: platform/dos/planted_a.h -> platform/dos/planted_b.h -> platform/dos/planted_a.h"]),
    ("platform/dos/planted.cpp", "#include <string>\n#include <ctime>\n",
     ["platform/dos/planted.cpp:2: dos includes the host header <ctime>: host calls belong in platform/host"]),
    ("platform/fat12_image/planted.h", "#include <vector>\n#include <sys/stat.h>\n#include <windows.h>\n",
     ["platform/fat12_image/planted.h:2: fat12_image includes the host header <sys/stat.h>: "
      "host calls belong in platform/host",
      "platform/fat12_image/planted.h:3: fat12_image includes the host header <windows.h>: "
      "host calls belong in platform/host"]),
    # The seam itself and the modules above the drives may call the host.
    ("platform/host/planted.cpp", "#include <unistd.h>\n#include <ctime>\n", []),
    ("manual/planted.cpp", '#include <string>\n#include <QWidget>\n#include "platform/ui/qt/label_widget.h"\n',
     ["manual/planted.cpp:2: manual includes the Qt header <QWidget>: Qt belongs behind the ui",
      "manual/planted.cpp:3: manual includes the ui's Qt backend platform/ui/qt/label_widget.h"]),
    ("platform/ui/planted.h", "#include <QtGui/QColor>\nclass QWidget;\n",
     ["platform/ui/planted.h:1: ui includes the Qt header <QtGui/QColor>: Qt belongs behind the ui",
      "platform/ui/planted.h:2: ui declares the Qt class QWidget: Qt belongs behind the ui"]),
    # The ui's sources and its backend's headers are where Qt is.
    ("platform/ui/planted.cpp", "#include <QWidget>\n", []),
    ("platform/ui/qt/planted.h", "#include <QWidget>\nclass QPainter;\n", []),
]


def self_test(src):
    if circle := uses_circle():
        print("self-test: the modules' uses run in a circle:", " -> ".join(circle))
        return 1
    with tempfile.TemporaryDirectory() as temp:
        copy = pathlib.Path(temp) / "src"
        shutil.copytree(src, copy)
        if violations(copy):
            print("self-test: the clean copy already fails")
            return 1
        planted = []
        for name, text, expected in PLANTS:
            (copy / name).write_text(text)
            planted.append(copy / name)
            if expected is None:
                continue
            found = violations(copy)
            if found != expected:
                print(f"self-test: the planted {name} was not caught exactly:", found)
                return 1
            for path in planted:
                path.unlink()
            planted = []
        cmake = copy / "copy" / "CMakeLists.txt"
        cmake.write_text(cmake.read_text().replace("DEPS ", "DEPS orv_shell ", 1))
        found = violations(copy)
        if found != ["copy/CMakeLists.txt: copy links orv_shell"]:
            print("self-test: the planted upward link was not caught exactly:", found)
            return 1
    print("self-test: every planted include, circle, host header, Qt header and link was caught")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--self-test":
        return self_test(pathlib.Path(argv[2]))
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(pathlib.Path(argv[1]))
    if circle := uses_circle():
        found.append("the modules' uses run in a circle: " + " -> ".join(circle))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) or link(s) against the layering")
        return 1
    print("every include and every link points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
