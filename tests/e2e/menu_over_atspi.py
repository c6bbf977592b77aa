#!/usr/bin/python3
"""The menu as a screen reader sees it over the real accessibility bus.

Run inside `dbus-run-session`: starts the bus launcher, an Xvfb display and the built
orvcd on a test CD whose page is "Vantor", then reads and presses through pyatspi:
the shown page's buttons exactly, a hidden item that neither shows nor acts, a press
that returns at once, the drive box's name and label, the gauge's values during a copy.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

ORVCD = sys.argv[1]
BUS_LAUNCHERS = ["/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"]
SHOWN_PAGE = ["Copy Manual", "ORV Bramble Installation", "Install Acrobat Reader", "Exit",
              "ORV Vantor Installation"]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def make_cd(root):
    cd = os.path.join(root, "cd")
    for product in ("ORVVANT", "ORVQUILL"):
        os.makedirs(os.path.join(cd, product))
    # The Vantor page's "Copy Manual" copies the manual of 3.1; one large file keeps the
    # progress window up long enough to be read.
    manual = os.path.join(cd, "ORV3", "MANUAL")
    os.makedirs(manual)
    with open(os.path.join(manual, "ORVREF31.PDF"), "wb") as pdf:
        block = b"%PDF-1.4\n" + bytes(1 << 20)
        for _ in range(384):
            pdf.write(block)
    setup = os.path.join(cd, "ORVVANT", "SETUP.EXE")
    with open(setup, "w") as script:
        script.write("#!/bin/sh\n")
    os.chmod(setup, 0o755)
    # The Quillon page is hidden on this CD: its setup must never run. Its program is a
    # plain file, so that the page chosen stays Vantor's.
    marker = os.path.join(root, "quillon.ran")
    with open(os.path.join(cd, "ORVQUILL", "SETUP.EXE"), "w") as script:
        script.write("#!/bin/sh\ntouch '%s'\n" % marker)
    return cd, marker


def own_runtime_folder(root):
    """The bus's socket lies in the runtime folder (else in ~/.cache): a session of its own
    keeps a test that runs beside another from taking or removing the other's bus."""
    runtime = os.path.join(root, "runtime")
    os.makedirs(runtime, mode=0o700)
    os.environ["XDG_RUNTIME_DIR"] = runtime


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                              pass_fds=[write])
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    return server, ":" + number


def wait_for(what, find, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        pump()
        found = find()
        if found:
            return found
        time.sleep(0.05)
    check(False, "found " + what)
    return None


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def showing(node):
    import pyatspi
    states = node.getState()
    return states.contains(pyatspi.STATE_SHOWING) and states.contains(pyatspi.STATE_VISIBLE)


def application():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "orvcd":
            return app
    return None


def window(app, name):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == name and showing(child):
            return child
    return None


def nodes(root, role_name, name=None):
    return [n for n in walk(root) if n.getRoleName() == role_name and (name is None or n.name == name)]


def press(node):
    started = time.monotonic()
    node.queryAction().doAction(0)
    return time.monotonic() - started


def main():
    root = tempfile.mkdtemp(prefix="orvcd-a11y-")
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
        cd, marker = make_cd(root)
        home = os.path.join(root, "home")
        os.makedirs(home)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   HOME=home, XDG_CACHE_HOME=os.path.join(root, "cache"))
        env.pop("WAYLAND_DISPLAY", None)
        errors = open(os.path.join(root, "orvcd.err"), "w+")
        menu = subprocess.Popen([ORVCD, "--cd", cd], env=env, stderr=errors)
        processes.append(menu)
        time.sleep(0.5)
        import pyatspi

        app = wait_for("orvcd on the bus", application)
        main_window = app and wait_for("the menu", lambda: window(app, "ORV CD"))
        if main_window is None:
            return 1
        buttons = nodes(main_window, "push button")
        shown = [b.name for b in buttons if showing(b)]
        check(sorted(shown) == sorted(SHOWN_PAGE), "the shown page's buttons are %s: %s" % (SHOWN_PAGE, shown))
        hidden = [b for b in buttons if b.name == "ORV Quillon Installation"]
        check(len(hidden) > 0, "the hidden page's item is there to try")
        for item in hidden:
            check(not showing(item), "a hidden item is not showing")
            check(item.queryAction().nActions == 0, "a hidden item offers no action")
            try:
                item.queryAction().doAction(0)
            except Exception as refused:  # Qt's bridge answers a press of no action with an error
                print("a press of the hidden item: %s" % refused)
        time.sleep(1)
        check(not os.path.exists(marker), "the hidden item's setup did not run")

        # Each change is read from its gauge as it comes, while the copy runs.
        values = []

        def on_value(event):
            try:
                gauge = event.source
                value = gauge.queryValue()
                values.append((gauge.getRoleName(), gauge.name, value.minimumValue, value.currentValue,
                               value.maximumValue))
            except Exception as gone:  # the window closed before the change was read
                print("a change not read: %s" % gone)

        pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
        copy_manual = [b for b in buttons if b.name == "Copy Manual" and showing(b)][0]
        took = press(copy_manual)
        check(took < 1.0, "the press of Copy Manual returned within a second (%.2f s)" % took)

        chooser = wait_for("the chooser", lambda: window(app, "Copy ORV Manual To..."))
        if chooser is None:
            return 1
        drives = nodes(chooser, "combo box")
        check([d.name for d in drives] == ["Drives"], "the drive box is named Drives: %s" % [d.name for d in drives])
        for box in drives:
            labelled = [r for r in box.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
            names = [r.getTarget(i).name for r in labelled for i in range(r.getNTargets())]
            check(names == ["Drives:"], "the drive box is labelled by Drives: %s" % names)
        folders = nodes(chooser, "list", "Folders")
        check(len(folders) == 1, "the folder list is named Folders")
        ok = nodes(chooser, "push button", "OK")
        took = press(ok[0])
        check(took < 1.0, "the press of OK returned within a second (%.2f s)" % took)

        done = wait_for("the box that the manual is copied", lambda: window(app, "ORV Manual"))
        pump()
        # Once the copy is done the window sets its gauge back before it closes.
        during = [v for v in values if v[4] > v[2]]
        print("changes read: %d, %d during the copy, first %s, last %s" % (len(values), len(during), during[:1],
                                                                            during[-1:]))
        check(len(during) > 0, "the gauge's changes reached the client and were read during the copy")
        check(all(role == "progress bar" for role, _, _, _, _ in values), "the changes are the gauge's")
        check(all(name == "Copying Files" for _, name, _, _, _ in during),
              "the gauge is named by its window's caption")
        check(all(low <= now <= high for _, _, low, now, high in during), "the gauge's value lies in its range")
        currents = [now for _, _, _, now, _ in during]
        check(currents == sorted(currents), "the gauge's values only grow")
        if done is not None:
            press(nodes(done, "push button", "OK")[0])
        exit_item = [b for b in nodes(main_window, "push button", "Exit") if showing(b)]
        press(exit_item[0])
        try:
            menu.wait(timeout=20)
        except subprocess.TimeoutExpired:
            check(False, "the menu ended after Exit")
        check(menu.returncode == 0, "the menu ended with 0 (%s)" % menu.returncode)
        errors.seek(0)
        said = errors.read()
        check("ValueInterface" not in said and "ValueChanged" not in said,
              "no warning of a value without its interface")
        check(os.path.getsize(os.path.join(home, "ORVREF31.PDF")) == 384 * ((1 << 20) + 9), "the manual was copied")
        return 1 if failures else 0
    finally:
        said_path = os.path.join(root, "orvcd.err")
        if (failures or sys.exc_info()[0] is not None) and os.path.exists(said_path):
            with open(said_path) as said:
                print("orvcd's stderr:\n" + said.read())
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
