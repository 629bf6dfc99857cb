#!/usr/bin/env python3
"""Checks that engine HTML reports are well-formed enough for a browser to
show them as meant: only the tags the reports use, every end tag closing an
open element, table rows and cells in their table, one html/head/body.
Paragraphs and inline font markup may be left open inside a cell or the
body (the report head leaves its results paragraph open), as HTML allows.

usage: tst_report_htmlcheck.py <file>...   exit 0 when every file passes."""
import sys
from html.parser import HTMLParser

KNOWN = {"html", "head", "meta", "body", "h1", "p", "br", "font", "b", "u",
         "strike", "div", "center", "table", "tr", "td", "a"}
VOID = {"meta", "br"}
AUTO_CLOSED = {"p", "font", "b", "u", "strike"}
PARENT = {"tr": "table", "td": "tr", "head": "html", "body": "html", "meta": "head"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.errors = []
        self.seen = {}

    def error_at(self, text):
        line, col = self.getpos()
        self.errors.append(f"{line}:{col}: {text}")

    def handle_starttag(self, tag, attrs):
        if tag not in KNOWN:
            self.error_at(f"unexpected tag <{tag}>")
            return
        self.seen[tag] = self.seen.get(tag, 0) + 1
        if tag in PARENT and (not self.stack or self.stack[-1] != PARENT[tag]):
            # A cell may follow text markup that HTML closes implicitly.
            open_blocks = [t for t in self.stack if t not in AUTO_CLOSED]
            if not open_blocks or open_blocks[-1] != PARENT[tag]:
                self.error_at(f"<{tag}> outside <{PARENT[tag]}>")
        if tag not in VOID:
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if tag not in self.stack:
            self.error_at(f"</{tag}> closes nothing")
            return
        while self.stack:
            top = self.stack.pop()
            if top == tag:
                return
            if top not in AUTO_CLOSED:
                self.error_at(f"</{tag}> leaves <{top}> open")

    def finish(self):
        self.close()
        if self.stack:
            self.errors.append(f"unclosed at end: {self.stack}")
        for tag in ("html", "head", "body"):
            if self.seen.get(tag, 0) != 1:
                self.errors.append(f"<{tag}> appears {self.seen.get(tag, 0)} times")


def main(paths):
    ok = True
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        if b"\n" in data.replace(b"\r\n", b""):
            print(f"{path}: a line ends without CR LF")
            ok = False
        checker = Checker()
        checker.feed(data.decode("utf-8"))
        checker.finish()
        for e in checker.errors:
            print(f"{path}:{e}")
        ok = ok and not checker.errors
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
