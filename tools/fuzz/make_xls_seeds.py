#!/usr/bin/python3
"""Writes small seed workbooks for the mutation driver: several sheets,
shared strings (enough to need CONTINUE records), formulas of many token
kinds, names, dates, booleans, errors and a hidden sheet; and two BIFF5
workbooks written record by record (both sheet walks, 8-bit text, BIFF5
token layouts, a NAME, a STRING after a FORMULA, MULRK); and that BIFF5
workbook with a sheet offset pointing past the stream, at the workbook's
own BOF and at the sheet's own record.

usage: make_xls_seeds.py OUTDIR
"""
import os
import struct
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fuzz  # noqa: E402  (the compound-file writer)


def formulas_book(path):
    wb = xlwt.Workbook(encoding="utf-8")
    a = wb.add_sheet("Data")
    b = wb.add_sheet("Second sheet")
    wb.add_sheet("Hidden").visibility = 1
    date = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    money = xlwt.easyxf(num_format_str="#,##0.00;[Red]-#,##0.00")
    for r in range(12):
        a.write(r, 0, r * 1.5)
        a.write(r, 1, "row %d \u00e9\u65e5" % r)
        a.write(r, 2, 40000 + r, date)
        a.write(r, 3, -r * 1234.5, money)
        a.write(r, 4, bool(r % 2))
    a.write(0, 5, xlwt.Formula("SUM(A1:A12)*2"))
    a.write(1, 5, xlwt.Formula('IF(A2>1;"big";"small")'))
    a.write(2, 5, xlwt.Formula("'Second sheet'!A1+$A$3-A$4"))
    a.write(3, 5, xlwt.Formula('CONCATENATE(B1;"-";B2)'))
    a.write(4, 5, xlwt.Formula("ROUND(PI()*A5;2)"))
    a.write(5, 5, xlwt.Formula("1/0"))
    a.write(6, 5, xlwt.Formula("-A7%+2^3&\"x\""))
    a.write(7, 5, xlwt.Formula("MAX(A1:A3;A5:A6)>=3"))
    a.write(8, 5, xlwt.Formula("COUNTIF(A1:A12;\">3\")"))
    a.write(9, 5, xlwt.Formula("TRUE"))
    b.write(0, 0, 7)
    b.write(1, 1, "second")
    b.write(2, 2, xlwt.Formula("Data!A1*3"))
    wb.save(path)


def strings_book(path):
    # Long and many strings: the shared-string table spills into CONTINUE
    # records, with 8-bit and 16-bit strings on both sides of a boundary.
    wb = xlwt.Workbook(encoding="utf-8")
    s = wb.add_sheet("Strings")
    for r in range(400):
        text = ("word%d " % r) * (r % 30 + 1)
        if r % 3 == 0:
            text += "\u20ac\u00fc\u4e2d"
        s.write(r, 0, text)
        s.write(r, 1, r)
    s.write(400, 0, "x" * 9000)
    s.write(401, 0, "\u4e2d" * 5000)
    wb.save(path)


def names_book(path):
    wb = xlwt.Workbook()
    s = wb.add_sheet("One")
    t = wb.add_sheet("Two")
    for r in range(5):
        s.write(r, 0, r)
        t.write(r, 0, r * 2)
    s.write(0, 1, xlwt.Formula("Two!A1:A3"))
    s.write(1, 1, xlwt.Formula("SUM(Two!A1:A5)"))
    s.write(2, 1, xlwt.Formula("AVERAGE(One!A1:A5;Two!A1)"))
    wb.save(path)


def plain_book(path):
    wb = xlwt.Workbook()
    s = wb.add_sheet("S")
    s.write(0, 0, 1)
    s.write(0, 1, "a")
    s.write(1, 0, 2.5)
    s.col(0).width = 5000
    wb.save(path)


def biff5_stream(year):
    """The BIFF5 "Book" stream and the places of its sheets' BOF offsets."""
    def rec(t, b):
        return struct.pack("<HH", t, len(b)) + b

    def s8(t):
        return bytes([len(t)]) + t

    def bof(dt):
        return rec(0x0809, struct.pack("<HHHH", 0x500, dt, 0, year))

    g = bof(5) + rec(0x42, struct.pack("<H", 1252))
    g += rec(0x41E, struct.pack("<H", 164) + s8(b"0.00;[Red]-0.00"))
    g += rec(0x41E, struct.pack("<H", 165) + s8(b"yyyy-mm-dd hh:mm"))
    for i in range(18):
        g += rec(0xE0, struct.pack("<HH", 0, 164 if i == 16 else 165 if i == 17 else 0) + b"\0" * 12)
    g += rec(0x18, struct.pack("<HBBHHHBBBB", 0, 0, 3, 0, 0, 0, 0, 0, 0, 0) + b"Foo")
    names = [b"First", b"Zweite \xe4"]
    at = []
    for n in names:
        at.append(len(g) + 4)
        g += rec(0x85, struct.pack("<IBB", 0, 0, 0) + s8(n))
    out = g + rec(0x0A, b"")
    for k in range(len(names)):
        out = out[:at[k]] + struct.pack("<I", len(out)) + out[at[k] + 4:]
        sh = bof(0x10) + rec(0x55, struct.pack("<H", 12)) + rec(0x7D, struct.pack("<HHHHHH", 0, 2, 2560, 15, 0, 0))
        sh += rec(0x208, struct.pack("<HHHHHHI", 0, 0, 4, 0xFF, 0, 0, 0x100))
        sh += rec(0x204, struct.pack("<HHHH", 0, 0, 15, 6) + b"caf\xe9 x")
        sh += rec(0x203, struct.pack("<HHHd", 0, 1, 16, -1234.5))
        sh += rec(0x27E, struct.pack("<HHHI", 1, 1, 17, (36000 << 2) | 2))
        sh += rec(0x205, struct.pack("<HHHBB", 1, 2, 15, 0x07, 1))
        toks = bytes([0x24]) + struct.pack("<HB", 0xC000, 1) + bytes([0x1E]) + struct.pack("<H", 3) + b"\x05"
        toks += bytes([0x3A]) + struct.pack("<h", -1) + b"\0" * 8 + struct.pack("<HHHB", 0, 1, 0xC002, 3) + b"\x03"
        toks += bytes([0x17, 2]) + b"ab\x08" + bytes([0x23]) + struct.pack("<H", 1) + b"\0" * 12 + b"\x08"
        sh += rec(0x06, struct.pack("<HHH", 2, 0, 15) + bytes([0, 0, 0, 0, 0, 0, 0xFF, 0xFF])
                  + struct.pack("<HIH", 0, 0, len(toks)) + toks)
        sh += rec(0x207, struct.pack("<H", 3) + b"res")
        area = bytes([0x25]) + struct.pack("<HHBB", 0xC000, 0xC001, 0, 1)
        sh += rec(0x06, struct.pack("<HHHd", 2, 1, 15, 2.5) + struct.pack("<HIH", 0, 0, len(area)) + area)
        sh += rec(0xBD, struct.pack("<HH", 3, 0) + struct.pack("<HI", 15, (1 << 2) | 2) * 3 + struct.pack("<H", 2))
        out += sh + rec(0x0A, b"")
    return out, at


def write_biff5(path, stream):
    with open(path, "wb") as f:
        f.write(fuzz.cfb_write({"Book": stream}, bytes.fromhex("1008020000000000c000000000000046")))


def biff5_book(path, year):
    write_biff5(path, biff5_stream(year)[0])


def damaged_books(out):
    """The BIFF5 book with its second sheet's BOF offset pointing where no
    sheet begins; each must fail to read, never read as an empty sheet.
    Answers the paths written."""
    stream, at = biff5_stream(1995)
    offsets = {"past-end": len(stream) + 100, "at-zero": 0, "at-own-record": at[1] - 4}
    paths = []
    for name, offset in offsets.items():
        damaged = stream[:at[1]] + struct.pack("<I", offset) + stream[at[1] + 4:]
        path = os.path.join(out, "damaged-sheet-offset-%s.xls" % name)
        write_biff5(path, damaged)
        paths.append(path)
    return paths


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    formulas_book(os.path.join(out, "formulas.xls"))
    strings_book(os.path.join(out, "strings.xls"))
    names_book(os.path.join(out, "names.xls"))
    plain_book(os.path.join(out, "plain.xls"))
    biff5_book(os.path.join(out, "biff5-first.xls"), 1993)
    biff5_book(os.path.join(out, "biff5.xls"), 1995)
    damaged_books(out)


if __name__ == "__main__":
    main()
