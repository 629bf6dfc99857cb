#!/usr/bin/python3
"""Writes small seed workbooks for the mutation driver: several sheets,
shared strings (enough to need CONTINUE records), formulas of many token
kinds, names, dates, booleans, errors and a hidden sheet.

usage: make_xls_seeds.py OUTDIR
"""
import os
import sys

import xlwt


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


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    formulas_book(os.path.join(out, "formulas.xls"))
    strings_book(os.path.join(out, "strings.xls"))
    names_book(os.path.join(out, "names.xls"))
    plain_book(os.path.join(out, "plain.xls"))


if __name__ == "__main__":
    main()
