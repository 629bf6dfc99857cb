#!/usr/bin/python3
"""The tablion tool on inputs that are not what they seem, through the built
tool as a user runs it.

- Workbooks of many shapes, each with one ROW record's type zeroed in turn:
  every row is still read (the record is passed over by its length), or the
  run fails with 25; never success with rows missing.
- Workbooks, documents and ZIP packages named as CSV or text, converted with
  --from: refused (exit 9) with the reason, and no workbook written. Text
  that merely starts like one of them still converts.
- Per-sheet files whose names are symbolic links to another user's file (the
  run being root): the link is replaced by the sheet's file, and the other
  file stays byte for byte (only where the run is root; exit 77 otherwise).

usage: tool_inputs.py <tablion> [rows|packages|links]
"""
import io
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

try:
    import xlwt
except ImportError:
    print("python3-xlwt is not installed")
    sys.exit(77)

TOOL = sys.argv[1]
PART = sys.argv[2] if len(sys.argv) > 2 else "rows"
failures = []


def run(*args):
    p = subprocess.run([TOOL, *args], capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def make_book(path, sheets):
    """sheets: list of (name, rows, columns, kind); kind picks the cell types."""
    wb = xlwt.Workbook()
    for name, rows, columns, kind in sheets:
        s = wb.add_sheet(name)
        for r in range(rows):
            for c in range(columns):
                if kind == "numbers" or (kind == "mixed" and (r + c) % 2 == 0):
                    s.write(r, c, r * 10 + c + 0.5)
                else:
                    s.write(r, c, "%s r%d c%d" % (name, r, c))
    wb.save(path)


def row_records(data, rows):
    """Offsets of the ROW records (type 0x0208, length 16) of rows 0..rows-1."""
    found = []
    at = data.find(b"\x08\x02\x10\x00")
    while at >= 0:
        index = struct.unpack_from("<H", data, at + 4)[0]
        if index < rows:
            found.append(at)
        at = data.find(b"\x08\x02\x10\x00", at + 1)
    return found


def rows_part(work):
    shapes = [
        [("One", 100, 2, "mixed")],
        [("One", 37, 1, "numbers")],
        [("Text", 250, 3, "text")],
        [("A", 60, 2, "mixed"), ("B", 90, 4, "numbers")],
    ]
    books = 0
    for number, shape in enumerate(shapes):
        sound = os.path.join(work, "sound%d.xls" % number)
        make_book(sound, shape)
        rc, _, err = run(sound, os.path.join(work, "sound%d-*.csv" % number), "--per-sheet")
        if rc != 0:
            failures.append("shape %d: the sound book fails: %d %s" % (number, rc, err))
            continue
        expected = [open(os.path.join(work, "sound%d-%d.csv" % (number, i + 1)), "rb").read()
                    for i in range(len(shape))]
        data = open(sound, "rb").read()
        total = sum(rows for _, rows, _, _ in shape)
        offsets = row_records(data, max(rows for _, rows, _, _ in shape))
        if len(offsets) < total:
            failures.append("shape %d: %d ROW records found, %d rows" % (number, len(offsets), total))
            continue
        for at in offsets:
            mutated = bytearray(data)
            mutated[at:at + 2] = b"\0\0"
            book = os.path.join(work, "m.xls")
            open(book, "wb").write(mutated)
            for i in range(len(shape)):
                out = os.path.join(work, "m-%d.csv" % (i + 1))
                if os.path.exists(out):
                    os.unlink(out)
            rc, _, err = run(book, os.path.join(work, "m-*.csv"), "--per-sheet")
            books += 1
            if rc == 25:
                continue
            if rc != 0:
                failures.append("shape %d, ROW at %d: exit %d %s" % (number, at, rc, err.strip()))
                continue
            for i in range(len(shape)):
                out = os.path.join(work, "m-%d.csv" % (i + 1))
                got = open(out, "rb").read() if os.path.exists(out) else b""
                if got != expected[i]:
                    failures.append("shape %d, ROW at %d, sheet %d: %d of %d lines, exit 0" %
                                    (number, at, i + 1, got.count(b"\n"), expected[i].count(b"\n")))
    print("%d mutated books" % books)


def zip_bytes(names):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for name, text in names:
            z.writestr(name, text)
    return buffer.getvalue()


def packages_part(work):
    book = os.path.join(work, "real.xls")
    make_book(book, [("One", 20, 3, "mixed")])
    xls = open(book, "rb").read()
    xlsx = zip_bytes([("[Content_Types].xml", "<Types/>"), ("xl/workbook.xml", "<workbook/>")])
    docx = zip_bytes([("[Content_Types].xml", "<Types/>"), ("word/document.xml", "<w:document/>" * 400)])
    empty_zip = zip_bytes([])
    refused = [("an .xls", xls), ("an .xlsx", xlsx), ("a .docx", docx), ("an empty ZIP", empty_zip)]
    # Text that only starts as one of them does: read as the text it is.
    accepted = [
        ("text starting PK", b"PK,code\r\n1,2\r\n", 2),
        ("text starting with the ZIP header but no directory", b"PK\x03\x04,a\r\nb,c\r\n", 2),
        ("a short text starting with the compound mark", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1,x\r\n", 1),
    ]
    for kind, text_name in (("csv", "book.csv"), ("txt", "book.txt")):
        source = os.path.join(work, text_name)
        target = os.path.join(work, "t.xls")
        for what, data in refused:
            open(source, "wb").write(data)
            if os.path.exists(target):
                os.unlink(target)
            rc, _, err = run(source, target, "--from", kind)
            if rc != 9:
                failures.append("%s as %s: exit %d, not 9" % (what, text_name, rc))
            if "is not" not in err or "ZIP package" not in err:
                failures.append("%s as %s: no reason given: %s" % (what, text_name, err.strip()))
            if os.path.exists(target):
                failures.append("%s as %s: a workbook was written" % (what, text_name))
            if open(source, "rb").read() != data:
                failures.append("%s as %s: the source changed" % (what, text_name))
        for what, data, lines in accepted:
            open(source, "wb").write(data)
            rc, _, err = run(source, target, "--from", kind)
            if rc != 0:
                failures.append("%s as %s: exit %d %s" % (what, text_name, rc, err.strip()))
                continue
            back = os.path.join(work, "back.csv")
            rc, _, err = run(target, back)
            got = open(back, "rb").read().count(b"\n") if rc == 0 else -1
            if got != lines:
                failures.append("%s as %s: %d rows back, not %d" % (what, text_name, got, lines))


def links_part(work):
    if os.geteuid() != 0:
        print("not root: no other user's file can be made")
        sys.exit(77)
    os.chmod(work, 0o755)
    theirs = os.path.join(work, "theirs")
    os.mkdir(theirs)
    book = os.path.join(work, "book.xls")
    make_book(book, [("One", 5, 2, "mixed"), ("Two", 3, 1, "text")])
    out = os.path.join(work, "out")
    os.mkdir(out)
    # Each row: the options, the name the link takes, the sheet it is.
    cases = [
        ([], "x-1.csv", 1),
        ([], "x-2.csv", 2),
        (["--sheet-names"], "x-Two.csv", 2),
        (["--type", "txt"], "x-1.csv", 1),
    ]
    sound = {}
    for i in (1, 2):
        rc, _, _ = run(book, os.path.join(work, "s.csv"), "--sheets", str(i))
        sound[i] = open(os.path.join(work, "s.csv"), "rb").read()
    for options, name, sheet in cases:
        for entry in os.listdir(out):
            os.unlink(os.path.join(out, entry))
        other = os.path.join(theirs, "ledger.csv")
        content = b"another user's ledger\r\n" * 3
        open(other, "wb").write(content)
        os.chown(other, 65534, 65534)
        os.chmod(other, 0o644)
        link = os.path.join(out, name)
        os.symlink(other, link)
        rc, stdout, err = run(book, os.path.join(out, "x.csv"), "--per-sheet", *options)
        label = "%s %s" % (" ".join(options) or "default", name)
        if rc != 0:
            failures.append("%s: exit %d %s" % (label, rc, err.strip()))
        if open(other, "rb").read() != content:
            failures.append("%s: the other user's file was written through the link" % label)
        st = os.stat(other)
        if (st.st_uid, st.st_gid) != (65534, 65534):
            failures.append("%s: the other user's file changed hands" % label)
        if os.path.islink(link):
            failures.append("%s: the link is still there" % label)
        elif not options or options == ["--sheet-names"]:
            if open(link, "rb").read() != sound[sheet]:
                failures.append("%s: the sheet's file is not the sheet" % label)
        if link not in stdout.split("\n"):
            failures.append("%s: not listed as written: %s" % (label, stdout))


with tempfile.TemporaryDirectory() as work:
    {"rows": rows_part, "packages": packages_part, "links": links_part}[PART](work)
for f in failures[:40]:
    print(f)
if len(failures) > 40:
    print("... %d failures in all" % len(failures))
sys.exit(1 if failures else 0)
