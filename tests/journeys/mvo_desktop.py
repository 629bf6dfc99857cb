"""A real desktop for MVO's journeys: a private Xvfb screen with the openbox
window manager, driven through xdotool as a person drives it, and pictures
of windows taken with xwd. Only the standard library is used."""

import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time

TOOLS = ("Xvfb", "openbox", "xdotool", "xwd")


def missing_tools():
    """The desktop tools that are not installed."""
    return [tool for tool in TOOLS if not shutil.which(tool)]


class Picture:
    """The pixels of a window, RGB, row by row."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 per pixel

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row(self, y):
        i = y * self.width * 3
        data = self.rgb[i:i + self.width * 3]
        return [tuple(data[k:k + 3]) for k in range(0, len(data), 3)]

    def most_common(self, top=0, bottom=None):
        counts = {}
        for y in range(top, self.height if bottom is None else bottom, 2):
            for p in self.row(y)[::2]:
                counts[p] = counts.get(p, 0) + 1
        return max(counts, key=counts.get)

    def fraction(self, colour, top=0, bottom=None):
        """The share of the rows top..bottom that shows colour."""
        bottom = self.height if bottom is None else bottom
        seen = total = 0
        for y in range(top, bottom, 2):
            row = self.row(y)[::2]
            seen += sum(1 for p in row if p == colour)
            total += len(row)
        return seen / total if total else 0.0

    def longest_run(self, match, top=0, bottom=None):
        """The longest horizontal run of pixels for which match holds."""
        best = 0
        for y in range(top, self.height if bottom is None else bottom):
            run = 0
            for p in self.row(y):
                run = run + 1 if match(p) else 0
                best = max(best, run)
        return best

    def rows_with_run(self, match, length):
        """The rows holding a run of at least length matching pixels."""
        found = []
        for y in range(self.height):
            run = 0
            for p in self.row(y):
                run = run + 1 if match(p) else 0
                if run >= length:
                    found.append(y)
                    break
        return found


def _decode_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size = fields[0]
    width, height = fields[4], fields[5]
    byte_order = fields[7]
    bits_per_pixel = fields[11]
    bytes_per_line = fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32):
        raise RuntimeError("unexpected picture depth %d" % bits_per_pixel)
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "<" if byte_order == 0 else ">"
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    out = bytearray(width * height * 3)
    o = 0
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        if step == 4:
            values = struct.unpack(order + "%dI" % width, line)
        else:
            values = [int.from_bytes(line[k:k + 3], "little" if order == "<" else "big")
                      for k in range(0, len(line), 3)]
        for v in values:
            out[o] = (v & masks[0]) >> shifts[0]
            out[o + 1] = (v & masks[1]) >> shifts[1]
            out[o + 2] = (v & masks[2]) >> shifts[2]
            o += 3
    return Picture(width, height, bytes(out))


class Desktop:
    """One private screen with a window manager and a clean profile."""

    def __init__(self, width=1280, height=1024):
        self.folder = tempfile.mkdtemp(prefix="mvo-journey-")
        self.programs = []
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.time() + 20
        while not number.endswith(b"\n") and time.time() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()
        for sub in ("config", "runtime", "home", "files"):
            os.makedirs(os.path.join(self.folder, sub), mode=0o700, exist_ok=True)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "KESTRANE_SYSDIR", "KESTRANE_HOME",
                                 "KESTRANE_TEST_WORK")}
        self.env.update({
            "DISPLAY": self.display,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "runtime"),
            "KESTRANE_HOME": os.path.join(self.folder, "home"),
            "LC_ALL": "C",
        })
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while time.time() < deadline:
            if self._wm_ready():
                break
            time.sleep(0.2)

    def _wm_ready(self):
        out = subprocess.run(["xdotool", "getactivewindow"], env=self.env, capture_output=True, text=True)
        # Without a window manager xdotool says the root window lacks the
        # active-window property.
        return "claims not to support" not in out.stderr

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def write(self, name, data):
        path = self.path("files", name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def start(self, program, *arguments):
        process = subprocess.Popen([program, *arguments], env=self.env, cwd=self.path("files"),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append(process)
        return process

    def xdo(self, *arguments):
        out = subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True, timeout=30)
        return out.stdout.strip()

    def windows(self, name):
        found = self.xdo("search", "--onlyvisible", "--name", name)
        return [w for w in found.split() if w]

    def wait_window(self, name, timeout=30, exclude=()):
        deadline = time.time() + timeout
        while time.time() < deadline:
            for window in self.windows(name):
                if window not in exclude:
                    return window
            time.sleep(0.2)
        raise AssertionError("no window named %r appeared" % name)

    def keys(self, window, *keys, pause=0.6):
        """Keys typed into a window, one after the other."""
        self.xdo("windowactivate", "--sync", window)
        for key in keys:
            self.xdo("key", "--clearmodifiers", key)
            time.sleep(pause)

    def active_window(self):
        return self.xdo("getactivewindow")

    def geometry(self, window):
        values = dict(line.split("=", 1) for line in self.xdo("getwindowgeometry", "--shell", window).splitlines()
                      if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def picture(self, window):
        data = subprocess.run(["xwd", "-silent", "-id", window], env=self.env, capture_output=True,
                              timeout=30).stdout
        return _decode_xwd(data)

    def wait_exit(self, process, timeout=20):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def settings_text(self):
        """Every settings file of the profile, as one text."""
        texts = []
        for root, _, files in os.walk(self.path("config")):
            for name in files:
                if name.lower().endswith(".ini"):
                    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                        texts.append(f.read())
        return "\n".join(texts)

    def close(self):
        for process in self.programs + [getattr(self, "wm", None), getattr(self, "xvfb", None)]:
            if process and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def ini_sections(text):
    """Sections of INI text: name -> {key: value}."""
    sections = {}
    current = None
    for line in text.splitlines():
        line = line.strip()
        m = re.match(r"^\[(.*)\]$", line)
        if m:
            current = sections.setdefault(m.group(1), {})
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections
