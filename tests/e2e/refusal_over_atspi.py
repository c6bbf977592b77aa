#!/usr/bin/python3
"""The box of a CD that cannot be used, read over the real accessibility bus.

Run inside `dbus-run-session`: starts the bus launcher, an Xvfb display and the built
orvcd on files that "Open with ORV CD" may hand it, reads each box's text through pyatspi
and presses its OK. The box names the file and the reason, never the option that a user
of a file manager did not type; stderr keeps the option's words; the end is exit code 2.
"""
import os
import shutil
import subprocess
import sys
import tempfile

from menu_over_atspi import (BUS_LAUNCHERS, application, check, failures, nodes, own_runtime_folder, press, start_xvfb,
                             wait_for, window)

ORVCD = sys.argv[1]
SECTOR = 512
DATA = 33 * SECTOR  # a 1.44 MB floppy's data area; a cluster is one sector


def mtools(*words):
    subprocess.run(list(words), check=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))


def looping_floppy(path):
    """A floppy image whose disk folder holds a folder that leads back to it."""
    mtools("mformat", "-C", "-f", "1440", "-i", path, "::")
    mtools("mmd", "-i", path, "::ORV3", "::ORV3/DISK1", "::ORV3/DISK1/LOOP")
    with open(path, "r+b") as image:
        data = bytearray(image.read())
        for at in range(DATA, len(data), 32):
            if data[at:at + 11] == b"LOOP       " and data[at + 11] & 0x10:
                cluster = at - (at - DATA) % SECTOR  # starts with the folder's own "." entry
                data[at + 26:at + 28] = data[cluster + 26:cluster + 28]
        image.seek(0)
        image.write(data)


def box_texts(box):
    return [label.name for label in nodes(box, "label") if label.name]


def refused(env, root, cd, said_in_box, said_on_stderr):
    errors_path = os.path.join(root, "orvcd.err")
    with open(errors_path, "w+") as errors:
        menu = subprocess.Popen([ORVCD, "--cd", cd], env=env, stderr=errors)
        try:
            app = wait_for("orvcd on the bus", application)
            box = app and wait_for("the box", lambda: window(app, "ORV CD"))
            if box is None:
                return
            texts = box_texts(box)
            check(said_in_box in texts, "the box says %r: %s" % (said_in_box, texts))
            check(not any("option" in text for text in texts), "the box names no option: %s" % texts)
            press(nodes(box, "push button", "OK")[0])
            menu.wait(timeout=20)
            check(menu.returncode == 2, "the end is 2 (%s)" % menu.returncode)
            errors.seek(0)
            said = errors.read()
            check(said_on_stderr in said, "stderr says %r: %s" % (said_on_stderr, said))
        finally:
            if menu.poll() is None:
                menu.kill()
                menu.wait()


def main():
    root = tempfile.mkdtemp(prefix="orvcd-refusal-")
    processes = []
    try:
        launcher = next((path for path in BUS_LAUNCHERS if os.access(path, os.X_OK)), None)
        check(launcher is not None, "the accessibility bus launcher (at-spi2-core) is installed")
        if launcher is None:
            return 1
        own_runtime_folder(root)
        processes.append(subprocess.Popen([launcher, "--launch-immediately"]))
        server, display = start_xvfb()
        processes.append(server)
        home = os.path.join(root, "home")
        os.makedirs(home)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   HOME=home, XDG_CACHE_HOME=os.path.join(root, "cache"))
        env.pop("WAYLAND_DISPLAY", None)

        notes = os.path.join(root, "notes.txt")
        with open(notes, "w") as text:
            text.write("not a CD\n")
        reason = " is neither a folder nor a CD or floppy image"
        refused(env, root, notes, notes + reason + ".", "orvcd: option --cd: " + notes + reason + "\n")

        floppy = os.path.join(root, "orv disk.img")
        looping_floppy(floppy)
        damage = floppy + " is a damaged floppy image (I/O error 30)"
        refused(env, root, floppy, damage + ".", "orvcd: " + damage + "\n")
        return 1 if failures else 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
