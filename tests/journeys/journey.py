"""Journey tests: the real programs in a real X display, driven by real input.

A journey starts its own Xvfb on a free display with openbox as the window
manager, starts a program (Kestrane or MVO) with private settings, runtime
and program folders, moves the mouse and presses keys with xdotool, and
checks what a user would see: the process lives, windows have sane sizes,
files and settings are written, the editors hold the right text.

What the windows show is read through the programs' test probe: with
KESTRANE_TEST_PROBE naming a folder, the program answers a "request" file
there with "state.json" (every visible widget: class, object name, screen
rectangle, text; menu bars with their items and shortcuts).

Usage:

    import journey

    def main(j):
        j.start()                       # the program under test
        box = j.wait_widget("cbSelectOriginal")
        j.click_widget(box)
        ...

    journey.run(main)                   # argv: program [artifacts folder]

A journey whose display cannot be started (no Xvfb, openbox, xdotool or xprop)
exits with SKIP_CODE after saying why; ctest reports it as skipped.
"""

import json
import os
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP_CODE = 77
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop")


def _die_with_parent():
    # Run in each child before exec: when the journey is killed outright
    # (a ctest timeout), its display, window manager and program end too.
    try:
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


class Skip(Exception):
    """The journey cannot run here (not a failure, never a pass)."""


class JourneyFailed(AssertionError):
    pass


def wait_until(condition, what, timeout=10.0, interval=0.05):
    """Polls condition until it gives a true value, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailed("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def settle(read, good, timeout=3.0, interval=0.05):
    """Reads until good(value) holds or the timeout passes, and gives the last
    value read either way: for checks that report what they saw once the
    screen has had its chance to settle."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if good(value) or time.monotonic() > deadline:
            return value
        time.sleep(interval)


def frame_of(window):
    """The frame (QMdiSubWindow) that holds a child window, from the same state."""
    top, p = window["window"], window["parent"]
    while p >= 0 and top[p]["class"] != "QMdiSubWindow":
        p = top[p]["parent"]
    if p < 0:
        raise JourneyFailed("%s has no frame" % (window["name"] or window["class"]))
    return top[p]


def read_ini_file(path, sections=None):
    """Adds the sections of an INI file to sections ({section: {key: value}};
    keys before the first section go under ""), which is returned."""
    sections = {} if sections is None else sections
    current = sections.setdefault("", {})
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                current = sections.setdefault(line[1:-1], {})
            elif "=" in line:
                key, value = line.split("=", 1)
                current[key.strip()] = value.strip()
    return sections


def centre(widget):
    x, y, w, h = widget["rect"]
    return x + w // 2, y + h // 2


class Journey:
    def __init__(self, program, artifacts=None, name=None):
        self.program = os.path.abspath(program)
        self.name = name or os.path.splitext(os.path.basename(sys.argv[0]))[0]
        self.artifacts = artifacts
        self.work = tempfile.mkdtemp(prefix="journey-%s." % self.name)
        self.home = self._folder("home")        # KESTRANE_HOME: Kestrane.INI lives here
        self.config = self._folder("config")    # XDG_CONFIG_HOME
        self.runtime = self._folder("runtime")  # XDG_RUNTIME_DIR
        self.files = self._folder("files")      # the journey's documents
        self.probe = self._folder("probe")
        self.display = None
        self.proc = None
        self._programs = []  # every start's process, the last one is proc
        self._servers = []
        self._log = None

    def _folder(self, name):
        path = os.path.join(self.work, name)
        os.makedirs(path, mode=0o700)
        return path

    # ----- the display -------------------------------------------------

    def open_display(self, width=1280, height=1024):
        missing = [t for t in TOOLS if not shutil.which(t)]
        if missing:
            raise Skip("not installed: %s (tools/install-deps.sh installs them)" % ", ".join(missing))
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        os.close(write_fd)
        self._servers.append(xvfb)
        number = b""
        deadline = time.monotonic() + 10
        with os.fdopen(read_fd, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([pipe], [], [], left)[0]:
                    break
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            raise Skip("Xvfb could not be started (exit %s)" % xvfb.poll())
        self.display = ":" + number.decode().strip()
        env = self._x_env()
        env["HOME"] = self.work
        # The window manager names itself on the root window before it has
        # read its key bindings; its start-up command runs once all is set.
        ready = os.path.join(self.work, "wm-ready")
        wm = subprocess.Popen(["openbox", "--sm-disable", "--startup", "touch " + shlex.quote(ready)], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=_die_with_parent)
        self._servers.append(wm)
        wait_until(lambda: os.path.exists(ready) and b"window id" in self._x(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), "the window manager", timeout=20)

    def _x_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["XDG_CONFIG_HOME"] = self.config
        env["XDG_RUNTIME_DIR"] = self.runtime
        return env

    def _x(self, argv, check=True):
        done = subprocess.run(argv, env=self._x_env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=20)
        if check and done.returncode != 0:
            raise JourneyFailed("%s failed: %s" % (" ".join(argv), done.stderr.decode(errors="replace")))
        return done.stdout

    # ----- the program -------------------------------------------------

    def write_file(self, name, text, folder=None):
        path = os.path.join(folder or self.files, name)
        data = text.encode("utf-8") if isinstance(text, str) else text
        with open(path, "wb") as f:
            f.write(data)
        return path

    def recorder(self, name="opened"):
        """A program that appends its arguments to a file: (program, file).
        Given as KESTRANE_OPENER it stands in for the desktop's "open"."""
        record = os.path.join(self.work, name + ".txt")
        script = self.write_file(name + ".sh", '#!/bin/sh\necho "$@" >> "%s"\n' % record, folder=self.work)
        os.chmod(script, 0o755)
        return script, record

    def write_ini(self, text, name="Kestrane.INI"):
        return self.write_file(name, text, folder=self.home)

    def ini_path(self, name="Kestrane.INI"):
        return os.path.join(self.home, name)

    def read_ini(self, name="Kestrane.INI"):
        """{section: {key: value}} of an INI file the program wrote ({} when missing)."""
        path = self.ini_path(name)
        return read_ini_file(path) if os.path.exists(path) else {}

    def start(self, args=(), env=None, lang="C.UTF-8", wait_window=True):
        """Starts the program with private folders; waits for its first visible window."""
        if self.display is None:
            self.open_display()
        penv = self._x_env()
        penv.update({"KESTRANE_HOME": self.home, "KESTRANE_TEST_PROBE": self.probe,
                     "HOME": self.work, "LC_ALL": lang, "LANG": lang, "LANGUAGE": ""})
        penv.update(env or {})
        # A second start adds to the log of the first.
        if self._log:
            self._log.close()
        self._log = open(os.path.join(self.work, "program.log"), "ab")
        self.proc = subprocess.Popen([self.program] + list(args), env=penv, cwd=self.files,
                                     stdout=self._log, stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self._programs.append(self.proc)
        if wait_window:
            wait_until(lambda: self.windows(), "a window of %s" % os.path.basename(self.program), timeout=20)
        return self.proc

    def start_other(self, argv):
        """Starts another program in the display (a window the user turns
        to); it ends with the display."""
        if self.display is None:
            self.open_display()
        proc = subprocess.Popen(argv, env=self._x_env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                preexec_fn=_die_with_parent)
        self._servers.append(proc)
        return proc

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def assert_alive(self, when=""):
        # A crash may take a moment to end the process.
        time.sleep(0.2)
        if not self.alive():
            raise JourneyFailed("the program ended%s (exit %s)" % (" " + when if when else "", self.proc.returncode))

    def windows(self):
        """X window ids of the program's visible top-level windows."""
        out = self._x(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name", ""], check=False)
        return [int(w) for w in out.split()]

    def program_log(self):
        if self._log:
            self._log.flush()
        with open(os.path.join(self.work, "program.log"), "rb") as f:
            return f.read().decode(errors="replace")

    # ----- what the program shows -------------------------------------

    def state(self, timeout=10.0):
        """The probe's answer: {"windows": [[widget, ...], ...], "modal": name}."""
        request = os.path.join(self.probe, "request")
        answer = os.path.join(self.probe, "state.json")
        if os.path.exists(answer):
            os.remove(answer)
        with open(request, "w"):
            pass

        def answered():
            if not self.alive():
                raise JourneyFailed("the program ended (exit %s)" % self.proc.returncode)
            return os.path.exists(answer) and not os.path.exists(request)

        wait_until(answered, "the program's test probe", timeout=timeout)
        with open(answer, encoding="utf-8") as f:
            return json.load(f)

    def widgets(self, name=None, cls=None, window=None):
        """Visible widgets, filtered by object name (or class, for a widget
        without a name), class and window (object name of its top)."""
        found = []
        for top in self.state()["windows"]:
            if window is not None and (not top or top[0]["name"] != window):
                continue
            for index, w in enumerate(top):
                w["index"], w["window"] = index, top
                if self._named(w, name) and (cls is None or w["class"] == cls):
                    found.append(w)
        return found

    @staticmethod
    def _named(w, name):
        # A window without an object name goes by its class (frmCompareFiles).
        return name is None or w["name"] == name or (not w["name"] and w["class"] == name)

    @staticmethod
    def inside(ancestor, name=None, cls=None):
        """Visible widgets under ancestor (a widget of the same state)."""
        top = ancestor["window"]
        found = []
        for index, w in enumerate(top):
            p = w["parent"]
            while p >= 0 and p != ancestor["index"]:
                p = top[p]["parent"]
            if p == ancestor["index"] and Journey._named(w, name) and (cls is None or w["class"] == cls):
                w["index"], w["window"] = index, top
                found.append(w)
        return found

    def widget(self, name, window=None):
        found = self.widgets(name, window=window)
        if not found:
            raise JourneyFailed("no visible widget named %r" % name)
        return found[0]

    def wait_widget(self, name, timeout=10.0, window=None):
        return wait_until(lambda: (self.widgets(name, window=window) or [None])[0],
                          "a visible widget named %r" % name, timeout=timeout)

    def modal(self):
        """Object name of the modal dialog on show (None when none is)."""
        return self.state().get("modal")

    def dismiss_modals(self, key="Return", limit=5):
        """Answers each modal box with a key; returns the names of the boxes."""
        seen = []
        for _ in range(limit):
            name = self.modal()
            if name is None:
                return seen
            seen.append(name)
            self.key(key)
            # The box goes; another one of the same name may follow it.
            settle(self.modal, lambda now, answered=name: now != answered, timeout=1.0)
        raise JourneyFailed("modal boxes keep coming: %r" % seen)

    def editor_text(self, name):
        return self.widget(name).get("text", "")

    def top_names(self):
        return [top[0]["name"] for top in self.state()["windows"] if top]

    # ----- real input ---------------------------------------------------

    def activate(self, name=None):
        """Makes a window of the program the active one, as a click on its
        title would: name is its object name (any window when None)."""

        def active():
            # Both sides must agree: the program's own view, and the window
            # manager's, whose keys (Alt+F4) act on the window it holds active.
            held = self._x(["xdotool", "getactivewindow"], check=False).strip()
            if not held or int(held) not in self.windows():
                return False
            return any(top and top[0].get("active") and (name is None or self._named(top[0], name))
                       for top in self.state()["windows"])

        for wid in self.windows():
            if active():
                return
            self._x(["xdotool", "windowactivate", str(wid)], check=False)
            try:
                wait_until(active, "the window to become active", timeout=2)
                return
            except JourneyFailed:
                continue
        wait_until(active, "a window of the program to become active", timeout=2)

    def move(self, x, y):
        self._x(["xdotool", "mousemove", str(int(x)), str(int(y))])

    def click(self, x, y, button=1, double=False):
        self.move(x, y)
        self._x(["xdotool", "click"] + (["--repeat", "2"] if double else []) + [str(button)])

    def click_widget(self, widget, dx=None, dy=None, button=1):
        x, y, w, h = widget["rect"]
        self.click(x + (w // 2 if dx is None else dx), y + (h // 2 if dy is None else dy), button)

    def drag(self, start, end, steps=8):
        """Presses the left button at start, moves in steps, releases at end."""
        self.move(*start)
        self._x(["xdotool", "mousedown", "1"])
        for i in range(1, steps + 1):
            self.move(start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
            time.sleep(0.01)
        self._x(["xdotool", "mouseup", "1"])

    def key(self, *keys):
        """Key chords in xdotool's names: "ctrl+d", "F5", "Return"."""
        self._x(["xdotool", "key", "--clearmodifiers", "--delay", "30"] + list(keys))

    def close_with_wm_key(self, timeout=15.0):
        """Closes the active window with the window manager's Alt+F4 and
        waits for the program to end. Under heavy load the window manager
        now and then drops the first chord while it settles the focus it has
        just given (the window is active on both sides, yet nothing is sent
        to it); a window that is still there after a moment gets the chord
        once more. A program that ignores the close still fails."""
        self.key("alt+F4")
        try:
            wait_until(lambda: not self.alive(), "the program to end after Alt+F4", timeout=3)
            return
        except JourneyFailed:
            pass
        try:
            if self.windows():
                self.activate()
                self.key("alt+F4")
        except JourneyFailed:
            if self.alive():
                raise
        wait_until(lambda: not self.alive(), "the program to end after Alt+F4", timeout=timeout)

    def type(self, text):
        self._x(["xdotool", "type", "--delay", "10", text])

    def exit_from_menu(self, window="frmMainMDI"):
        """Ends Kestrane as a user does: File > Exit from the main window's
        menu, then waits for the program to end."""
        if window:
            self.activate(window)
        self.key("alt+f")
        wait_until(lambda: self.widgets(cls="QMenu"), "the File menu")
        self.key("x")
        wait_until(lambda: not self.alive(), "Kestrane to end after File > Exit", timeout=15)

    # ----- the end -------------------------------------------------------

    def screenshot(self):
        if not self.display or not self.artifacts or not shutil.which("xwd"):
            return None
        os.makedirs(self.artifacts, exist_ok=True)
        path = os.path.join(self.artifacts, self.name + ".xwd")
        try:
            self._x(["xwd", "-root", "-silent", "-out", path], check=False)
        except (OSError, subprocess.SubprocessError):
            return None  # a failure is reported without its picture
        return path

    def close(self):
        for proc in self._programs[::-1] + self._servers[::-1]:
            if proc.poll() is not None:
                continue
            proc.terminate()
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        if self._log:
            self._log.close()
        shutil.rmtree(self.work, ignore_errors=True)


def run(body, program=None, artifacts=None):
    """Runs body(journey) and exits: 0 passed, 1 failed, SKIP_CODE skipped."""
    program = program or (sys.argv[1] if len(sys.argv) > 1 else None)
    artifacts = artifacts or (sys.argv[2] if len(sys.argv) > 2 else None)
    if not program or not os.access(program, os.X_OK):
        print("journey: no program to run: %r" % program)
        sys.exit(1)
    j = Journey(program, artifacts)
    # ctest ends a journey that hangs with SIGTERM: clean up then too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    code = 0
    try:
        body(j)
        print("journey %s: passed" % j.name)
    except Skip as why:
        print("journey %s: SKIPPED: %s" % (j.name, why))
        code = SKIP_CODE
    except BaseException as error:  # noqa: B902 - every failure is reported the same way
        if isinstance(error, SystemExit) and error.code in (0, None):
            raise
        traceback.print_exc()
        shot = j.screenshot()
        if shot:
            print("journey %s: screen saved in %s" % (j.name, shot))
        if j.proc is not None:
            print("---- program output ----\n" + j.program_log())
        print("journey %s: FAILED" % j.name)
        code = 1
    finally:
        j.close()
    sys.exit(code)
