#!/usr/bin/env python3
"""Compares random PDF layout pairs through the program in batch runs.

Makes N layouts from a seed with tools/make-pdf-survey-layouts.py (or
takes the pairs already in --pairs), then compares each pair by the rich
PDF method under both document layouts, Single Column and Multiple
Columns, as the window stores them. A layout is exact when both runs give one difference
per inserted word, in reading order, each entry the whole paragraph before
and after (one line each; a hyphen the line end set is left aside) and the
after side the before side with the word put first. Prints per layout:

    layout-0007 ok            office / 2 col gap 0.58cm / header / ...
    layout-0012 single: 5 for 3; multiple: 2 of 3 entries not whole  tex ...

and the rate. Each run has its own program folder in a private temporary
folder; --jobs runs at once.

    python3 tools/pdf-layout-survey.py [--seed S] [--count N] [--jobs J]
        [--bin build/bin/kestrane] [--pairs DIR] [--keep DIR] [--require EXACT]

The exit status is 1 when fewer than --require layouts are exact (or a
layout could not be made or run), else 0.
"""
import argparse
import concurrent.futures
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
LINE_END_HYPHEN = re.compile(r"(\w)- (\w)")
METHODS = (("single", 1), ("multiple", 2))


def load_maker():
    spec = importlib.util.spec_from_file_location("make_pdf_survey_layouts",
                                                  os.path.join(HERE, "make-pdf-survey-layouts.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def entries(report):
    """The report's entries: (master lines, source lines) each."""
    with open(report, encoding="utf-8", errors="replace", newline="") as f:
        text = f.read()
    at = text.find("^^^^^^^^")
    out = []
    side = None
    for line in (text[at:] if at >= 0 else "").split("\r\n"):
        if line.startswith("^^^^^^^^ ["):
            out.append(([], []))
            side = None
        elif out and line == "  Master":
            side = out[-1][0]
        elif out and line == "  Source":
            side = out[-1][1]
        elif side is not None and line.startswith("    "):
            side.append(line[4:])
    return out


def compare(program, a, b, folder, document_type):
    """Runs the program on the pair in its own folder; returns (status,
    entries, errors)."""
    home = os.path.join(folder, "home")
    os.makedirs(os.path.join(home, "runtime"), mode=0o700)
    with open(os.path.join(home, "Kestrane.INI"), "wb") as f:
        f.write(b"[1_CompareFile]\r\nbDoQuickTextExtraction=FALSE\r\n[frmMain]\r\nlBCLDocumentType=%d\r\n"
                % document_type)
    env = dict(os.environ, KESTRANE_HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"), LC_ALL="C", TZ="UTC",
               KESTRANE_OPENER="/bin/true", KESTRANE_TEXT_VIEWER="/bin/true")
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KESTRANE_TEST_QUIT_AFTER_MS"):
        env.pop(name, None)
    report = os.path.join(home, "report.txt")
    try:
        done = subprocess.run([program, "/M", a, "/S", b, "/T", report, "/R2", "/X", "/G"], cwd=home, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=300)
    except subprocess.TimeoutExpired:
        return -1, [], "did not end"
    found = entries(report) if os.path.exists(report) else []
    shutil.rmtree(home, ignore_errors=True)
    return done.returncode, found, done.stderr.decode("utf-8", "replace")


def judge(words, status, found):
    """What is wrong with one run, or "" when it is exact."""
    if status < 0 or status == 255:
        return "run failed (%d)" % status
    faults = []
    if status != len(words):
        faults.append("%d for %d" % (status, len(words)))
    broken = 0
    inserted = []
    for master, source in found:
        before = LINE_END_HYPHEN.sub(r"\1\2", " ".join(master))
        after = LINE_END_HYPHEN.sub(r"\1\2", " ".join(source))
        word = after.split(" ", 1)[0]
        inserted.append(word)
        if len(master) != 1 or len(source) != 1 or after != word + " " + before:
            broken += 1
    if broken:
        faults.append("%d of %d entries not whole" % (broken, len(found)))
    if not faults and inserted != words:
        faults.append("order " + " ".join(inserted))
    return ", ".join(faults)


def survey_one(program, pairs, name, work):
    with open(os.path.join(pairs, name + ".json"), encoding="utf-8") as f:
        description = json.load(f)
    if "error" in description:
        return name, description, description["error"]
    faults = []
    for label, document_type in METHODS:
        folder = tempfile.mkdtemp(prefix=name + "-", dir=work)
        status, found, _ = compare(program, os.path.join(pairs, name + "-a.pdf"),
                                   os.path.join(pairs, name + "-b.pdf"), folder, document_type)
        fault = judge(description["words"], status, found)
        if fault:
            faults.append("%s: %s" % (label, fault))
    return name, description, "; ".join(faults)


def main():
    parser = argparse.ArgumentParser(description="Compares random PDF layout pairs through the program.")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--bin", default=os.path.join(HERE, "..", "build", "bin", "kestrane"))
    parser.add_argument("--pairs", help="a folder of pairs made before (layout-NNNN-a.pdf, -b.pdf, .json)")
    parser.add_argument("--keep", help="makes the pairs in this folder and keeps them")
    parser.add_argument("--require", type=int, default=0, help="exact layouts needed for exit status 0")
    args = parser.parse_args()
    program = os.path.abspath(args.bin)
    if not os.access(program, os.X_OK):
        print("no program at " + program, file=sys.stderr)
        return 1
    work = tempfile.mkdtemp(prefix="kestrane-survey-")
    os.chmod(work, 0o700)
    try:
        pairs = args.pairs
        if not pairs:
            for tool in ("soffice", "pdflatex"):
                if not shutil.which(tool):
                    print(tool + " is not installed: no layouts can be made", file=sys.stderr)
                    return 1
            pairs = args.keep or os.path.join(work, "pairs")
            load_maker().make(range(args.seed, args.seed + args.count), pairs, args.jobs)
        names = sorted(f[:-5] for f in os.listdir(pairs) if f.startswith("layout-") and f.endswith(".json"))
        if not names:
            print("no layouts in " + pairs, file=sys.stderr)
            return 1
        exact = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for name, description, fault in pool.map(lambda n: survey_one(program, pairs, n, work), names):
                exact += not fault
                print("%s %-50s %s" % (name, fault or "ok", " / ".join(description["ingredients"])), flush=True)
        print("exact: %d of %d (%.0f%%)" % (exact, len(names), 100.0 * exact / len(names)))
        return 0 if exact >= args.require else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
