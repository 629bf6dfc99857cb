#!/usr/bin/env python3
"""Black-box: no line of a compared file can change the structure of a
report. Pairs of small files that hold the characters each format gives a
meaning to are compared through comcall, and every report is read back
with a real parser: the comma-separated report with the csv module, the
tab-separated one as plain tab-split rows, the HTML reports with
html.parser. Each line shows up once, in its own field or cell, with the
text the file holds (angle brackets as the reports write them).

usage: tst_report_structure.py <comcall> <component folder>
exit 0 when every case passes."""
import csv
import html
import io
import os
import re
import subprocess
import sys
import tempfile
from html.parser import HTMLParser

# name: (master lines, source lines); every pair differs in one change
# block so that each line is written in each report.
CASES = {
    "commas and quotes": (["keep", "a,b,c", 'say "hi", then', '"lead', "end"],
                          ["keep", "a,b,C", 'say "ho", then', 'lead"', "end"]),
    "spreadsheet leads": (["keep", "=1+1", "+x", "-2", "@sum(A1)"],
                          ["keep", "=2+2", "+y", "-3", "@sum(A2)"]),
    "markup": (["keep", "<script>alert(1)</script>", "a & b"],
               ["keep", "<script>alert(2)</script>", "a && b"]),
    "character references": (["keep", "&lt;b&gt; &amp; &#60; &copy &x"],
                             ["keep", "&lt;i&gt; &amp;amp; &#62; &copy; &y"]),
    "tabs and non-Latin text": (["keep", "tab\there", "caf\u00e9 e\u0301 \u65e5\u672c \U0001F600"],
                                ["keep", "tab\tHERE", "caf\u00e9 e\u0301 \u65e5\u672c \U0001F601"]),
    "only additions": (["keep", "end"], ["keep", "x,y", "<z>", "end"]),
    "only deletions": (["keep", "x,y", "<z>", "end"], ["keep", "end"]),
}


def shown(line):
    """A line as every report writes it: a tab as two blanks, angle brackets
    as entities."""
    return line.replace("\t", "  ").replace("<", "&lt;").replace(">", "&gt;")


def rendered(line):
    """A line as a browser shows it."""
    return re.sub(r"\s+", " ", line.replace("\t", "  ")).strip()


class Cells(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.rows = []
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag == "td":
            self.cell = []
            self.rows[-1].append(self.cell)

    def handle_endtag(self, tag):
        if tag == "td":
            self.cell = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell.append(data)


def text_of(cell):
    return re.sub(r"\s+", " ", "".join(cell).replace("\xa0", " ")).strip()


def content_rows(rows, kinds=("A", "C", "D")):
    """The rows of the separated reports that carry a file line."""
    return [r for r in rows if len(r) > 1 and r[1] in kinds and re.fullmatch(r"\s*(Original |Modified )?\d+", r[0])]


def check(work, name, master, source, report):
    problems = []
    lines = {"master": master, "source": source}
    differing = {k: [l for l in v if l not in lines["source" if k == "master" else "master"]]
                 for k, v in lines.items()}

    data = report(3, 0).decode("utf-8")
    rows = content_rows(list(csv.reader(io.StringIO(data, newline=""))))
    texts = [r[3] if len(r) == 4 else None for r in rows]
    for r in rows:
        if len(r) != 4:
            problems.append(f"csv row of {len(r)} fields: {r}")
    expected = [shown(l) for l in differing["master"] + differing["source"]]
    if sorted(t for t in texts if t is not None) != sorted(expected):
        problems.append(f"csv texts {texts} != {expected}")

    data = report(4, 0).decode("utf-8")
    rows = content_rows([l.split("\t") for l in data.split("\r\n")])
    for r in rows:
        if len(r) != 4:
            problems.append(f"tsv row of {len(r)} fields: {r}")
    if sorted(r[3] for r in rows if len(r) == 4) != sorted(expected):
        problems.append(f"tsv texts {[r[3] for r in rows]} != {expected}")

    for style, width in ((2, 4), (1, 3)):
        parser = Cells()
        parser.feed(report(1, style).decode("utf-8"))
        parser.close()
        body = parser.rows[1:]
        for r in body:
            if len(r) != width:
                problems.append(f"html style {style}: row of {len(r)} cells")
        if style == 2:
            for side, text_col, number_col in (("master", 1, 0), ("source", 2, 3)):
                cells = [text_of(r[text_col]) for r in body if len(r) == 4 and text_of(r[number_col])]
                want = [rendered(l) for l in lines[side]]
                if cells[: len(want)] != want or any(cells[len(want):]):
                    problems.append(f"html {side} cells {cells} != {want}")
    return [f"{name}: {p}" for p in problems]


def main(comcall, components):
    failures = []
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, KESTRANE_COMPONENT_PATH=components, KESTRANE_SYSDIR=os.path.join(work, "sys"),
                   XDG_RUNTIME_DIR=os.path.join(work, "run"), XDG_CONFIG_HOME=os.path.join(work, "cfg"),
                   QT_QPA_PLATFORM="offscreen", LC_ALL="C", TZ="UTC")
        for folder in ("sys", "run", "cfg"):
            os.makedirs(os.path.join(work, folder), mode=0o700)
        for number, (name, (master, source)) in enumerate(CASES.items()):
            m = os.path.join(work, f"m{number}.txt")
            s = os.path.join(work, f"s{number}.txt")
            for path, lines in ((m, master), (s, source)):
                with open(path, "wb") as f:
                    f.write(("\n".join(lines) + "\n").encode("utf-8"))

            def report(fmt, style):
                target = os.path.join(work, f"r{number}.{fmt}{style}")
                out = subprocess.run([comcall, "--no-events", "MATCHLOOM.MatchloomCtrl.1",
                                      "set", "FileMaster=str:" + m, "set", "FileSource=str:" + s,
                                      "set", "ReportFileMaster=str:master, \"one\"",
                                      "set", "ReportFileSource=str:source\tname\nx",
                                      "call", "FileCompareBeginSynchronous",
                                      "call", "FileCompareCreateReport", "str:" + target, str(fmt), str(style)],
                                     env=env, capture_output=True, text=True)
                if not out.stdout.rstrip().endswith("FileCompareCreateReport => 0"):
                    failures.append(f"{name}: format {fmt} style {style}: {out.stdout} {out.stderr}")
                    return b""
                with open(target, "rb") as f:
                    return f.read()

            failures += check(work, name, master, source, report)
            if number == 0:
                # The name lines of the comma-separated summary stay one field.
                data = report(3, 0).decode("utf-8")
                head = list(csv.reader(io.StringIO(data, newline="")))[:5]
                if ["Original File: master, \"one\""] not in head or ["Modified File: source\tname\r\nx"] not in head:
                    failures.append(f"{name}: csv name lines {head}")
                # ... and the tab-separated one line of one field.
                data = report(4, 0).decode("utf-8")
                head = [line.split("\t") for line in data.split("\r\n")][:5]
                if ["Modified File: source  namex"] not in head:
                    failures.append(f"{name}: tsv name lines {head}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
