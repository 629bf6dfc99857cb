#!/usr/bin/env python3
"""Runs the batch command lines of README.md and of the docs' "First step"
sections exactly as written, through the shell, in a fresh folder holding
the files they name, with the built programs first on PATH.

A command is one that starts with kestrane or mvo (or build/bin/...) and
either ends when done (/X) or names files; one that opens a window runs
offscreen and is closed by the program's test hook after a few seconds. A
line passes when it does its work: not exit status 255, nothing on
standard error, the report it names written where it says, and a window's
documents loaded (the settings it leaves name the master by its whole
path). The files
and folders it names are made as small fixtures, the master and source
differing in one line; office documents need LibreOffice, and a line that
names one is skipped without it (exit 77 when any was skipped and none
failed).

    check_doc_commands.py <source folder> <program folder>
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
PROGRAMS = ("kestrane", "mvo")
PATH_OPTIONS = ("/M", "/S", "/T", "/L")


def code_lines(text):
    """Indented code lines and inline code spans of a Markdown text."""
    lines = [line.strip() for line in text.splitlines() if line.startswith("    ") and line.strip()]
    lines += re.findall(r"`([^`\n]+)`", text)
    return lines


def first_step(text):
    match = re.search(r"^## First step\n(.*?)(?=^## |\Z)", text, re.S | re.M)
    return match.group(1) if match else ""


def commands(source):
    found = []
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        found += [("README.md", line) for line in code_lines(f.read())]
    docs = os.path.join(source, "docs")
    for name in sorted(os.listdir(docs)):
        if name.endswith(".md"):
            with open(os.path.join(docs, name), encoding="utf-8") as f:
                found += [("docs/" + name, line) for line in code_lines(first_step(f.read()))]
    out = []
    for where, line in found:
        if os.path.basename(line.split()[0]) not in PROGRAMS:
            continue
        words = shlex.split(line, comments=True)
        if "/X" in (w.upper() for w in words) or named_paths(words):
            out.append((where, line, words))
    return out


def named_paths(words):
    """(option, value) for each path the line names: after /M, /S, /T and
    /L, and the free words before the first option (the two-path form)."""
    named = []
    free = True
    for i, word in enumerate(words[1:], start=1):
        upper = word.upper()
        if upper in PATH_OPTIONS:
            free = False
            if i + 1 < len(words):
                named.append((upper, words[i + 1]))
        elif word.startswith("/") and len(word) <= 3:
            free = False
        elif free:
            named.append(("/M" if not named else "/S", word))
    return named


def make_fixture(path, master, folders, program_folder):
    """Makes the file or folder a line names; False when LibreOffice is
    needed and missing."""
    text = "one\r\ntwo\r\n" if master else "one\r\nthree\r\n"
    if folders:
        os.makedirs(path, exist_ok=True)
        with open(os.path.join(path, "a.txt"), "w", newline="") as f:
            f.write(text)
        return True
    extension = os.path.splitext(path)[1].lower()
    if extension == ".xls":
        csv = path + ".csv"
        with open(csv, "w", newline="") as f:
            f.write(text.replace("\r\n", ",1\r\n"))
        subprocess.run([os.path.join(program_folder, "tablion"), csv, path, "--from", "csv"], check=True,
                       stdout=subprocess.DEVNULL)
        os.remove(csv)
        return True
    if extension in (".docx", ".doc", ".odt", ".xlsx", ".pptx", ".pdf"):
        office = shutil.which("soffice")
        if not office:
            return False
        plain = os.path.splitext(path)[0] + ".fixture.txt"
        with open(plain, "w", newline="") as f:
            f.write(text)
        outdir = os.path.dirname(path) or "."
        subprocess.run([office, "--headless", "-env:UserInstallation=file://" + os.path.abspath(outdir) + "/.office",
                        "--convert-to", extension[1:], "--outdir", outdir, plain],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        os.replace(os.path.splitext(plain)[0] + extension, path)
        os.remove(plain)
        shutil.rmtree(os.path.join(outdir, ".office"), ignore_errors=True)
        return True
    with open(path, "w", newline="") as f:
        f.write(text)
    return True


def run_line(where, line, words, program_folder):
    with tempfile.TemporaryDirectory(prefix="kestrane-doc-commands.") as work:
        folder = os.path.join(work, "here")
        home = os.path.join(work, "program")
        runtime = os.path.join(work, "runtime")
        for f in (folder, home, runtime):
            os.makedirs(f, mode=0o700)
        folders = "/D" in (w.upper() for w in words)
        named = named_paths(words)
        for option, value in named:
            if os.path.isabs(value):
                return "fail", "names %s, a path outside the folder it is run in" % value
            if option in ("/M", "/S"):
                made = make_fixture(os.path.join(folder, value), option == "/M", folders, program_folder)
                if not made:
                    return "skip", "LibreOffice is missing for %s" % value
        env = dict(os.environ)
        env.update({"PATH": program_folder + os.pathsep + env.get("PATH", ""), "KESTRANE_HOME": home,
                    "XDG_CONFIG_HOME": os.path.join(work, "config"), "XDG_RUNTIME_DIR": runtime,
                    "QT_QPA_PLATFORM": "offscreen", "LC_ALL": "C"})
        for name in ("KESTRANE_SYSDIR", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        window = "/X" not in (w.upper() for w in words)
        if window:
            env.update({"KESTRANE_TEST_QUIT_AFTER_MS": "3000", "MVO_TEST_QUIT_AFTER_MS": "3000"})
        command = line
        if words[0].startswith("build/bin/"):
            command = line.replace(words[0], os.path.basename(words[0]), 1)
        done = subprocess.run(["sh", "-c", command], cwd=folder, env=env, capture_output=True, timeout=600)
        errors = done.stderr.decode("utf-8", "replace").strip()
        if done.returncode == 255 or errors:
            return "fail", "exit status %d: %s" % (done.returncode, errors)
        for option, value in named:
            report = os.path.join(folder, value)
            if option == "/T" and not (os.path.isfile(report) and os.path.getsize(report) > 0):
                return "fail", "no report %s in the folder it is run in" % value
        if window and os.path.basename(words[0]) == "kestrane":
            master = os.path.normpath(os.path.join(folder, named[0][1]))
            ini = os.path.join(home, "Kestrane.INI")
            kept = open(ini, encoding="utf-8", errors="replace").read() if os.path.exists(ini) else ""
            if "sFileOriginal=" + master not in kept:
                return "fail", "the window did not load %s" % master
        return "pass", "exit status %d" % done.returncode


def main():
    source, program_folder = sys.argv[1], os.path.abspath(sys.argv[2])
    lines = commands(source)
    if not lines:
        print("no batch command lines found")
        return 1
    failed = skipped = 0
    for where, line, words in lines:
        outcome, detail = run_line(where, line, words, program_folder)
        print("%s %s: %s (%s)" % (outcome, where, line, detail))
        failed += outcome == "fail"
        skipped += outcome == "skip"
    if failed:
        return 1
    return SKIPPED if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
