#!/usr/bin/python3
"""Loads the built Tablion library by name, as its callers do, and checks its
export table, options, buffer rule, check order and error texts, then converts
workbooks written by python3-xlwt and by LibreOffice. Every case runs in a
fresh process, since the library keeps process-wide state.

Usage: blackbox.py <path to libTablion.so>
"""
import csv
import ctypes
import io
import os
import shutil
import subprocess
import sys
import tempfile
import threading

EXPORTS = sorted("""
ConvertFile ExcelGetProperties GetNumberOfSheets GetSheetName GetAuthor GetTitle
GetExcelVersion GetErrorString OptInputFileSet OptInputFileGet OptOutputFileSet
OptOutputFileGet OptInputFileTypeSet OptInputFileTypeGet OptOutputFileTypeSet
OptOutputFileTypeGet OptOutputFileMultipleSet OptOutputFileMultipleGet
OptOutputFileScratchSet OptOutputFileScratchGet
OptOutputFileUseSheetNamesSet OptOutputFileUseSheetNamesGet OptSheetsSet OptSheetsGet
OptXLSRangeSet OptXLSRangeGet OptDelimiterUsedSet OptDelimiterUsedGet OptXLSExportTypeSet
OptXLSExportTypeGet OptXLSExportDataAlwaysSet OptXLSExportDataAlwaysGet
OptCreateFileEvenIfSheetEmptySet OptCreateFileEvenIfSheetEmptyGet
OptOutputFileTXTAutoSizeColumnsSet OptOutputFileTXTAutoSizeColumnsGet
OptOutputFileTXTUseSpecifiedColumnWidthsSet OptOutputFileTXTUseSpecifiedColumnWidthsGet
OptOutputFixedWidthAddExtraSpaceBetweenFieldsSet OptOutputFixedWidthAddExtraSpaceBetweenFieldsGet
OptInputFixedWidthCharacterCountSet OptInputFixedWidthCharacterCountGet
FilesJustCreatedCount FilesJustCreated SheetsJustProcessedCount SheetsJustProcessed
""".split())

CONVERT_TEXT = ("Unable to convert from the original file type, to the target file type. "
                "Please try a different converison method.")
ERROR_TEXTS = {
    0: "Uninitialized exception", -2: "Incorrect buffer.", -3: "Incorrect sheet index",
    -4: "Unknown sheet name", -5: "Input file isn't opened", -6: "Input file name isn't specified",
    -7: "Output file name isn't specified", -8: "Incorrect input string",
    -9: "Incorrect input file type", -10: "Incorrect output file type", -11: CONVERT_TEXT,
    -12: "Incorrect XLS export type", -13: "Incorrect input file type",
    -14: "File is locked or does not exist", -15: "The specified XLS range is incorrect",
    -16: "File not found", -17: "Incorrect sheets range", -18: CONVERT_TEXT,
    -20: "Incorrect file index",
    -21: "Workbook is password protected. Please try a different conversion method",
    -22: "Input CSV file has no records", -23: "Incorrect column index",
    -24: "Incorrect column width", -25: "An unknown error occurred.",
    -1000: "This feature isn't implemented yet",
    -1: "Programming error", 1: "Programming error", -19: "Programming error",
    -26: "Programming error", 12345: "Programming error",
}

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def load(path):
    lib = ctypes.CDLL(path)
    for name in EXPORTS:
        fn = getattr(lib, name)
        fn.restype = ctypes.c_int
    lib.GetErrorString.restype = None
    for name in ("OptInputFileSet", "OptOutputFileSet", "OptSheetsSet", "OptXLSRangeSet"):
        getattr(lib, name).argtypes = [ctypes.c_char_p]
    for name in ("OptInputFileGet", "OptOutputFileGet", "OptSheetsGet", "OptXLSRangeGet",
                 "GetAuthor", "GetTitle", "GetExcelVersion"):
        getattr(lib, name).argtypes = [ctypes.c_char_p, ctypes.c_uint]
    for name in ("GetSheetName", "FilesJustCreated", "SheetsJustProcessed", "GetErrorString"):
        getattr(lib, name).argtypes = [ctypes.c_int, ctypes.c_char_p, ctypes.c_uint]
    return lib


def text(getter, *args, size=1000):
    buf = ctypes.create_string_buffer(size)
    rc = getter(*args, buf, size)
    return rc, buf.value.decode("utf-8")


def error_text(lib, code):
    buf = ctypes.create_string_buffer(255)
    lib.GetErrorString(code, buf, 255)
    return buf.value.decode()


def convert_like_kestrane(lib, source, target, sheets="", out_type=6, export_type=0):
    lib.OptOutputFileMultipleSet(-1)
    lib.OptSheetsSet(sheets.encode())
    lib.OptXLSExportTypeSet(export_type)
    lib.OptXLSExportDataAlwaysSet(-1)
    lib.OptXLSRangeSet(b"")
    lib.OptDelimiterUsedSet(44)
    lib.OptInputFileSet(source.encode())
    lib.OptInputFileTypeSet(-4143)
    lib.OptOutputFileTypeSet(out_type)
    lib.OptOutputFileSet(target.encode())
    lib.OptCreateFileEvenIfSheetEmptySet(1)
    rc = lib.ConvertFile()
    files = [text(lib.FilesJustCreated, i)[1] for i in range(1, lib.FilesJustCreatedCount() + 1)]
    sheets = [text(lib.SheetsJustProcessed, i)[1] for i in range(1, lib.SheetsJustProcessedCount() + 1)]
    return rc, files, sheets


# ---------------------------------------------------------------- cases

def case_exports(lib, path, tmp):
    out = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True, text=True).stdout
    names = sorted(line.split()[-1] for line in out.splitlines() if line.strip())
    check("exports", names, EXPORTS)


def case_defaults(lib, path, tmp):
    check("input type", lib.OptInputFileTypeGet(), -4143)
    check("output type", lib.OptOutputFileTypeGet(), 6)
    check("delimiter", lib.OptDelimiterUsedGet(), 44)
    check("export type", lib.OptXLSExportTypeGet(), 0)
    check("data always", lib.OptXLSExportDataAlwaysGet(), 1)
    check("auto size", lib.OptOutputFileTXTAutoSizeColumnsGet(), 1)
    for name in ("OptOutputFileMultipleGet", "OptOutputFileScratchGet", "OptOutputFileUseSheetNamesGet",
                 "OptCreateFileEvenIfSheetEmptyGet", "OptOutputFixedWidthAddExtraSpaceBetweenFieldsGet",
                 "FilesJustCreatedCount", "SheetsJustProcessedCount"):
        check(name, getattr(lib, name)(), 0)
    for name in ("OptInputFileGet", "OptOutputFileGet", "OptSheetsGet", "OptXLSRangeGet"):
        check(name, text(getattr(lib, name)), (1, ""))
    check("width getter", lib.OptOutputFileTXTUseSpecifiedColumnWidthsGet(3), 0)
    check("count getter", lib.OptInputFixedWidthCharacterCountGet(3), 10)


def case_buffer_rule(lib, path, tmp):
    lib.OptSheetsSet(b"abcd")
    for length, rc, content in ((10, 5, b"abcd\0" + b"\x7f" * 5), (5, 5, b"abcd\0"), (4, 4, b"abc\0"),
                                (1, 1, b"\0"), (0, 0, b"")):
        buf = ctypes.create_string_buffer(b"\x7f" * 12, 12)
        got = lib.OptSheetsGet(buf, length)
        check(f"rc at length {length}", got, rc)
        check(f"bytes at length {length}", buf.raw[:length], content[:length])
        check(f"nothing past length {length}", buf.raw[length:12], b"\x7f" * (12 - length))
    for name in ("OptInputFileGet", "OptOutputFileGet", "OptSheetsGet", "OptXLSRangeGet",
                 "GetAuthor", "GetTitle", "GetExcelVersion"):
        check(f"{name} null buffer", getattr(lib, name)(None, 10), -2)
    lib.GetErrorString(-2, None, 10)  # writes nothing, does not fail
    # With a null buffer and a bad index, -2 wins.
    check("GetSheetName null", lib.GetSheetName(0, None, 10), -2)
    check("FilesJustCreated null", lib.FilesJustCreated(0, None, 10), -2)
    check("SheetsJustProcessed null", lib.SheetsJustProcessed(0, None, 10), -2)
    check("FilesJustCreated 0", text(lib.FilesJustCreated, 0)[0], -20)
    check("SheetsJustProcessed 0", text(lib.SheetsJustProcessed, 0)[0], -3)
    buf = ctypes.create_string_buffer(b"\x7f" * 8, 8)
    lib.GetErrorString(-16, buf, 5)
    check("error string cut", buf.raw, b"File\0\x7f\x7f\x7f")


def case_error_texts(lib, path, tmp):
    for code, expected in ERROR_TEXTS.items():
        check(f"text of {code}", error_text(lib, code), expected)


def case_options(lib, path, tmp):
    check("multiple -1", (lib.OptOutputFileMultipleSet(-1), lib.OptOutputFileMultipleGet()), (0, 255))
    check("multiple 256", (lib.OptOutputFileMultipleSet(256), lib.OptOutputFileMultipleGet()), (0, 0))
    check("input type 44", (lib.OptInputFileTypeSet(44), lib.OptInputFileTypeGet()), (-9, -1))
    check("output type 99", (lib.OptOutputFileTypeSet(99), lib.OptOutputFileTypeGet()), (-10, -1))
    lib.OptXLSExportTypeSet(1)
    check("export type 2", (lib.OptXLSExportTypeSet(2), lib.OptXLSExportTypeGet()), (-12, 1))
    check("delimiter as given", (lib.OptDelimiterUsedSet(300), lib.OptDelimiterUsedGet()), (0, 300))
    lib.OptSheetsSet(b"x")
    check("sheets null", (lib.OptSheetsSet(None), text(lib.OptSheetsGet)), (0, (1, "")))
    check("range null", (lib.OptXLSRangeSet(None), text(lib.OptXLSRangeGet)), (0, (1, "")))
    lib.OptInputFileSet(b"/keep.xls")
    check("input null", (lib.OptInputFileSet(None), text(lib.OptInputFileGet)), (-6, (10, "/keep.xls")))
    check("output null", lib.OptOutputFileSet(None), -7)
    # Fixed-width counts and widths.
    check("count col 0", lib.OptInputFixedWidthCharacterCountSet(0, 5), -23)
    check("count 0", lib.OptInputFixedWidthCharacterCountSet(1, 0), -24)
    lib.OptInputFixedWidthCharacterCountSet(1, 5)
    lib.OptInputFixedWidthCharacterCountSet(3, 8)
    check("counts", [lib.OptInputFixedWidthCharacterCountGet(c) for c in (1, 2, 3, 9)], [5, 5, 8, 8])
    lib.OptInputFixedWidthCharacterCountSet(1, 5)
    check("counts after", [lib.OptInputFixedWidthCharacterCountGet(c) for c in (1, 3, 9)], [5, 5, 5])
    check("count get 0", lib.OptInputFixedWidthCharacterCountGet(0), -23)
    lib.OptOutputFileTXTUseSpecifiedColumnWidthsSet(1, 5)
    lib.OptOutputFileTXTUseSpecifiedColumnWidthsSet(3, 8)
    check("widths", [lib.OptOutputFileTXTUseSpecifiedColumnWidthsGet(c) for c in (1, 2, 3, 4)], [5, 8, 8, 8])
    check("width bad", (lib.OptOutputFileTXTUseSpecifiedColumnWidthsSet(-1, 3),
                        lib.OptOutputFileTXTUseSpecifiedColumnWidthsSet(2, -3)), (-23, -24))
    lib.OptOutputFileTXTAutoSizeColumnsSet(1)
    check("widths cleared", lib.OptOutputFileTXTUseSpecifiedColumnWidthsGet(1), 0)


def case_check_order(lib, path, tmp):
    check("no paths", lib.ConvertFile(), -6)
    check("sheets without input", lib.GetNumberOfSheets(), -6)
    lib.OptInputFileSet(os.path.join(tmp, "missing.xls").encode())
    check("sheets before read", lib.GetNumberOfSheets(), -5)
    check("no output", lib.ConvertFile(), -7)
    check("properties missing", lib.ExcelGetProperties(), -16)
    lib.OptOutputFileSet(os.path.join(tmp, "o.csv").encode())
    lib.OptOutputFileTypeSet(-4143)
    check("missing before pair", lib.ConvertFile(), -16)
    lib.OptInputFileSet(make_xlwt_book(tmp).encode())
    check("pair after read", lib.ConvertFile(), -11)
    lib.OptInputFileTypeSet(6)
    lib.OptOutputFileTypeSet(44)
    check("csv to html", lib.ConvertFile(), -11)
    lib.OptInputFileTypeSet(44)
    check("unreadable type", lib.ConvertFile(), -9)
    check("query with bad type", lib.GetNumberOfSheets(), -9)
    # Not a workbook: -13, and the input type becomes -1.
    junk = os.path.join(tmp, "junk.xls")
    with open(junk, "wb") as f:
        f.write(os.urandom(5000))
    lib.OptInputFileTypeSet(-4143)
    lib.OptInputFileSet(junk.encode())
    check("random bytes", lib.ExcelGetProperties(), -13)
    check("type after -13", lib.OptInputFileTypeGet(), -1)
    check("output -1 export", (lib.OptInputFileTypeSet(-4143), lib.OptOutputFileTypeSet(3),
                               lib.OptInputFileSet(make_xlwt_book(tmp).encode()), lib.ConvertFile()),
          (0, -10, 0, -25))


def make_xlwt_book(tmp):
    import datetime
    import xlwt
    path = os.path.join(tmp, "xlwt.xls")
    if os.path.exists(path):
        return path
    wb = xlwt.Workbook()
    s = wb.add_sheet("Data")
    s.write(0, 0, "Name")
    s.write(0, 1, "Value")
    s.write(1, 0, 'a, "quoted" <b>&amp;</b>')
    s.write(1, 1, 1234567, xlwt.easyxf(num_format_str="#,##0"))
    s.write(2, 0, "line\nbreak")
    s.write(2, 1, 0.125, xlwt.easyxf(num_format_str="0.00%"))
    s.write(3, 1, 2.999, xlwt.easyxf(num_format_str="0.00"))
    h = wb.add_sheet("Hidden")
    h.write(0, 0, "secret")
    h.visibility = 1
    wb.add_sheet("Empty")
    d = wb.add_sheet("Dates")
    d.write(0, 0, datetime.datetime(2008, 1, 1, 18, 0), xlwt.easyxf(num_format_str="M/D/YY h:mm"))
    d.write(0, 1, datetime.date(1999, 12, 31), xlwt.easyxf(num_format_str="yyyy-mm-dd"))
    d.write(1, 0, "Ünïcode €")
    wb.save(path)
    return path


def case_xlwt_book(lib, path, tmp):
    book = make_xlwt_book(tmp)
    lib.OptInputFileSet(book.encode())
    check("properties", lib.ExcelGetProperties(), 0)
    check("sheet count", lib.GetNumberOfSheets(), 3)
    check("sheet names", [text(lib.GetSheetName, i)[1] for i in (1, 2, 3)], ["Data", "Empty", "Dates"])
    check("sheet 4", text(lib.GetSheetName, 4)[0], -3)
    check("version", text(lib.GetExcelVersion), (27, "Microsoft Excel 97 or high"))
    check("no title", text(lib.GetTitle), (1, ""))
    rc, files, sheets = convert_like_kestrane(lib, book, os.path.join(tmp, "out.csv"))
    check("convert", rc, 0)
    check("files", files, [os.path.join(tmp, n) for n in ("out-1.csv", "out-2.csv", "out-3.csv")])
    check("sheets", sheets, ["Data", "Empty", "Dates"])
    with open(files[0], "rb") as f:
        check("Data csv", f.read(),
              b'"Name","Value"\r\n"a, ""quoted"" <b>&amp;</b>","1,234,567"\r\n'
              b'"line\nbreak",12.50%\r\n,3.00\r\n')
    with open(files[1], "rb") as f:
        check("Empty csv", f.read(), b"")
    with open(files[2], "rb") as f:
        check("Dates csv", f.read(), "1/1/08 18:00,1999-12-31\r\n\"Ünïcode €\",\r\n".encode())
    # A merged file in ascending order, each sheet once; ranges; names.
    lib.OptOutputFileMultipleSet(0)
    lib.OptSheetsSet(b"3,1,3")
    lib.OptXLSRangeSet(b"A1:A1")
    merged = os.path.join(tmp, "merged.csv")
    lib.OptOutputFileSet(merged.encode())
    check("merged", lib.ConvertFile(), 0)
    with open(merged, "rb") as f:
        check("merged csv", f.read(), b'"Name"\r\n1/1/08 18:00\r\n')
    check("merged lists", (lib.FilesJustCreatedCount(), lib.SheetsJustProcessedCount()), (1, 2))
    for spec, code in (("Nope", -4), ("4-2", -17), ("Data-Nope", -4)):
        lib.OptSheetsSet(spec.encode())
        check(f"sheets {spec}", lib.ConvertFile(), code)
    lib.OptSheetsSet(b"")
    for spec in ("A0", "?1", "A1:B0"):
        lib.OptXLSRangeSet(spec.encode())
        check(f"range {spec}", lib.ConvertFile(), -15)
    # Other writers on the first sheet.
    lib.OptXLSRangeSet(b"")
    lib.OptSheetsSet(b"Data")
    expected = {
        21: b'Name                    Value    \r\na, "quoted" <b>&amp;</b>1,234,567\r\n'
            b"line\nbreak              12.50%   \r\n                        3.00     \r\n",
        42: None, 44: None, 46: None, 23: None,
    }
    for out_type, body in expected.items():
        target = os.path.join(tmp, f"t{out_type}.out")
        lib.OptOutputFileTypeSet(out_type)
        lib.OptOutputFileSet(target.encode())
        check(f"type {out_type}", lib.ConvertFile(), 0)
        with open(target, "rb") as f:
            data = f.read()
        if body is not None:
            check(f"type {out_type} bytes", data, body)
        elif out_type in (23, 42):
            check(f"type {out_type} BOM", data[:2], b"\xff\xfe")
            check(f"type {out_type} CRLF", data.decode("utf-16-le").count("\r\n"), 4)
        else:
            # The workbook holds 16-bit text (the euro sign), so its HTML and
            # XML are UTF-16 with CR LF row lines.
            check(f"type {out_type} BOM", data[:2], b"\xff\xfe")
            page = data[2:].decode("utf-16-le")
            if out_type == 44:
                check("html cell", '\t<td class="xl1516552">a, &quot;quoted&quot; &lt;b&gt;&amp;amp;&lt;/b&gt;</td>\r\n' in page, True)
                check("html line break", "line&#x000A;break" in page, True)
                check("html charset", 'content="text/html; charset=unicode">' in page, True)
            else:
                check("xml head", page.startswith('<?xml version="1.0" encoding="UTF-16"?>\r\n'), True)
                check("xml cell", '<Data ss:Type="String">1,234,567</Data>' in page, True)
                check("xml end", page.endswith("</Worksheet>\n</Workbook>"), True)
    # An output that cannot be created is an error, and is not listed.
    lib.OptOutputFileTypeSet(6)
    lib.OptOutputFileSet(os.path.join(tmp, "no", "such", "dir.csv").encode())
    check("uncreatable output", lib.ConvertFile(), -14)
    check("not listed", lib.FilesJustCreatedCount(), 0)


FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:meta><dc:title>Quarterly figures</dc:title><meta:initial-creator>Ann Author</meta:initial-creator><dc:creator>Ann Author</dc:creator></office:meta>
<office:automatic-styles>
<style:style style:name="hid" style:family="table"><style:table-properties table:display="false"/></style:style>
<number:date-style style:name="D1"><number:year number:style="long"/><number:text>-</number:text><number:month number:style="long"/><number:text>-</number:text><number:day number:style="long"/></number:date-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="D1"/>
<number:percentage-style style:name="P1"><number:number number:decimal-places="2" number:min-integer-digits="1"/><number:text>%</number:text></number:percentage-style>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="P1"/>
<number:number-style style:name="N1"><number:number number:decimal-places="0" number:min-integer-digits="1" number:grouping="true"/></number:number-style>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="N1"/>
<number:number-style style:name="N2"><number:number number:decimal-places="3" number:min-integer-digits="1"/></number:number-style>
<style:style style:name="ce4" style:family="table-cell" style:data-style-name="N2"/>
</office:automatic-styles>
<office:body><office:spreadsheet>
<table:table table:name="Numbers">
<table:table-row><table:table-cell office:value-type="string"><text:p>Item</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Amount</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Share</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Exact</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>a, "quoted" &lt;b&gt;</text:p></table:table-cell><table:table-cell table:style-name="ce3" office:value-type="float" office:value="1234567"/><table:table-cell table:style-name="ce2" office:value-type="percentage" office:value="0.125"/><table:table-cell table:style-name="ce4" office:value-type="float" office:value="2.9996"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>007</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="-3.5"/><table:table-cell office:value-type="float" office:value="42"/><table:table-cell office:value-type="float" office:value="0.1"/></table:table-row>
</table:table>
<table:table table:name="Hidden" table:style-name="hid"><table:table-row><table:table-cell office:value-type="string"><text:p>secret</text:p></table:table-cell></table:table-row></table:table>
<table:table table:name="Dates">
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="2008-01-01"/><table:table-cell table:style-name="ce1" office:value-type="date" office:date-value="1999-12-31"/></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Ünïcode €</text:p></table:table-cell></table:table-row>
</table:table>
</office:spreadsheet></office:body></office:document>
"""


def soffice_convert(tmp, source, target_filter, outdir):
    profile = os.path.join(tmp, "lo-profile")
    subprocess.run(["soffice", f"-env:UserInstallation=file://{profile}", "--headless", "--norestore",
                    "--convert-to", target_filter, source, "--outdir", outdir],
                   capture_output=True, timeout=240, check=False)


def read_csv_cells(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(io.StringIO(f.read())))
    return [[c for c in row] for row in rows if any(c for c in row)]


def case_libreoffice_book(lib, path, tmp):
    if shutil.which("soffice") is None:
        print("soffice not installed: LibreOffice case skipped")
        return
    fods = os.path.join(tmp, "lo.fods")
    with open(fods, "w", encoding="utf-8") as f:
        f.write(FODS)
    soffice_convert(tmp, fods, "xls", tmp)
    book = os.path.join(tmp, "lo.xls")
    if not os.path.exists(book):
        failures.append("soffice made no workbook")
        return
    lib.OptInputFileSet(book.encode())
    check("properties", lib.ExcelGetProperties(), 0)
    check("title", text(lib.GetTitle)[1], "Quarterly figures")
    check("author", text(lib.GetAuthor)[1], "Ann Author")
    check("sheets", [text(lib.GetSheetName, i)[1] for i in range(1, lib.GetNumberOfSheets() + 1)],
          ["Numbers", "Dates"])
    lib.OptOutputFileUseSheetNamesSet(1)
    rc, files, sheets = convert_like_kestrane(lib, book, os.path.join(tmp, "ours.csv"))
    check("convert", rc, 0)
    # LibreOffice's own CSV of the same workbook, every sheet, as shown.
    lo_dir = os.path.join(tmp, "lo-csv")
    os.makedirs(lo_dir, exist_ok=True)
    soffice_convert(tmp, book, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1",
                    lo_dir)
    for sheet in ("Numbers", "Dates"):
        ours = read_csv_cells(os.path.join(tmp, f"ours-{sheet}.csv"))
        theirs = read_csv_cells(os.path.join(lo_dir, f"lo-{sheet}.csv"))
        check(f"{sheet} against LibreOffice", ours, theirs)


CURRENCY_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:currency-style style:name="E0" style:volatile="true"><number:currency-symbol>€</number:currency-symbol><number:text> </number:text><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
<number:currency-style style:name="E1"><style:map style:condition="value()&gt;=0" style:apply-style-name="E0"/><number:text>-</number:text><number:currency-symbol>€</number:currency-symbol><number:text> </number:text><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
<number:currency-style style:name="U1"><number:currency-symbol number:language="en" number:country="US">$</number:currency-symbol><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
<number:currency-style style:name="G1"><number:currency-symbol number:language="en" number:country="GB">£</number:currency-symbol><number:number number:decimal-places="2" number:min-integer-digits="1" number:grouping="true"/></number:currency-style>
<style:style style:name="ce1" style:family="table-cell" style:data-style-name="E1"/>
<style:style style:name="ce2" style:family="table-cell" style:data-style-name="U1"/>
<style:style style:name="ce3" style:family="table-cell" style:data-style-name="G1"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Money">
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="currency" office:currency="EUR" office:value="1234.5"/><table:table-cell table:style-name="ce2" office:value-type="currency" office:currency="USD" office:value="1234.5"/><table:table-cell table:style-name="ce3" office:value-type="currency" office:currency="GBP" office:value="1234.5"/></table:table-row>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="currency" office:currency="EUR" office:value="-42"/><table:table-cell table:style-name="ce2" office:value-type="currency" office:currency="USD" office:value="-42"/><table:table-cell table:style-name="ce3" office:value-type="currency" office:currency="GBP" office:value="-42"/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
"""


def case_currency(lib, path, tmp):
    # Cells under bracketed currency sections keep their symbols, as the
    # office shows them: workbooks that differ only in currency differ.
    import xlwt
    formats = ["[$€-2]\\ #,##0.00", "[$$-409]#,##0.00", "[$£-809]#,##0.00", "[$-409]#,##0.00"]
    xlwt_book = os.path.join(tmp, "xlwt-money.xls")
    wb = xlwt.Workbook()
    sheet = wb.add_sheet("Money")
    for col, fmt in enumerate(formats):
        style = xlwt.easyxf(num_format_str=fmt)
        sheet.write(0, col, 1234.5, style)
        sheet.write(1, col, -42, style)
    wb.save(xlwt_book)
    expected = [["€ 1,234.50", "$1,234.50", "£1,234.50", "1,234.50"],
                ["-€ 42.00", "-$42.00", "-£42.00", "-42.00"]]
    books = [("xlwt", xlwt_book, expected)]
    if shutil.which("soffice") is None:
        print("soffice not installed: the LibreOffice workbook and LibreOffice's CSV skipped")
    else:
        fods = os.path.join(tmp, "lo-money.fods")
        with open(fods, "w", encoding="utf-8") as f:
            f.write(CURRENCY_FODS)
        soffice_convert(tmp, fods, "xls", tmp)
        books.append(("LibreOffice", os.path.join(tmp, "lo-money.xls"), [row[:3] for row in expected]))
    for maker, book, rows in books:
        rc, files, _ = convert_like_kestrane(lib, book, os.path.join(tmp, f"ours-{maker}.csv"))
        check(f"{maker}: convert", (rc, len(files)), (0, 1))
        if rc != 0 or len(files) != 1:
            continue
        ours = read_csv_cells(files[0])
        check(f"{maker}: cells", ours, rows)
        if shutil.which("soffice"):
            lo_dir = os.path.join(tmp, f"lo-csv-{maker}")
            os.makedirs(lo_dir, exist_ok=True)
            soffice_convert(tmp, book, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,false,false,-1",
                            lo_dir)
            name = os.path.splitext(os.path.basename(book))[0]
            check(f"{maker}: against LibreOffice", ours, read_csv_cells(os.path.join(lo_dir, f"{name}-Money.csv")))


def case_text_to_workbook(lib, path, tmp):
    import xlrd
    src = os.path.join(tmp, "prices.csv")
    with open(src, "wb") as f:
        f.write('a,b,c\r\n"x, y","he said ""hi""",3\r\n,,\r\nlast,,end\r\nété,€,z\r\n'.encode())
    cases = [("", None), ("B2:C3", None)]
    for rng, _ in cases:
        out = os.path.join(tmp, f"book{len(rng)}.xls")
        lib.OptInputFileSet(src.encode())
        lib.OptInputFileTypeSet(6)
        lib.OptOutputFileTypeSet(-4143)
        lib.OptOutputFileSet(out.encode())
        lib.OptXLSRangeSet(rng.encode())
        check(f"csv to xls {rng}", lib.ConvertFile(), 0)
        check("no files listed", lib.FilesJustCreatedCount(), 0)
        expected = [["a", "b", "c"], ["x, y", 'he said "hi"', "3"], ["", "", ""], ["last", "", "end"],
                    ["été", "€", "z"]]
        if rng:
            expected = [["he said \"hi\"", "3"], ["", ""]]
        book = xlrd.open_workbook(out)
        sheet = book.sheet_by_index(0)
        check("sheet name", sheet.name, "prices")
        got = [[sheet.cell_value(r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
        strip = lambda rows: [r for r in rows if any(r)]
        check(f"xlrd cells {rng}", strip(got), strip(expected))
        # Our own export of the workbook.
        lib.OptXLSRangeSet(b"")
        lib.OptInputFileSet(out.encode())
        lib.OptInputFileTypeSet(-4143)
        lib.OptOutputFileTypeSet(6)
        lib.OptOutputFileMultipleSet(0)
        back = os.path.join(tmp, "back.csv")
        lib.OptOutputFileSet(back.encode())
        check("xls back to csv", lib.ConvertFile(), 0)
        check(f"round trip {rng}", strip(read_csv_cells(back)), strip(expected))
        if shutil.which("soffice") and not rng:
            lo_dir = os.path.join(tmp, "lo-back")
            soffice_convert(tmp, out, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true", lo_dir)
            check("LibreOffice cells", strip(read_csv_cells(os.path.join(lo_dir, os.path.basename(out)[:-4] + ".csv"))),
                  strip(expected))
    # Limits: 70,000 rows and 300 columns are refused, no workbook is left.
    for name, content in (("rows", "r\n" * 70000), ("columns", "f," * 300 + "\n")):
        src2 = os.path.join(tmp, f"{name}.csv")
        with open(src2, "w") as f:
            f.write(content)
        out = os.path.join(tmp, f"{name}.xls")
        lib.OptInputFileSet(src2.encode())
        lib.OptInputFileTypeSet(6)
        lib.OptOutputFileTypeSet(-4143)
        lib.OptOutputFileSet(out.encode())
        check(f"too many {name}", lib.ConvertFile(), -25)
        check(f"no workbook for {name}", os.path.exists(out), False)


FORMULA_FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Calc">
""" + "".join(
    f'<table:table-row><table:table-cell office:value-type="float" office:value="{i}"/>'
    f'<table:table-cell table:formula="of:=[.A{i}]*2+1" office:value-type="float" office:value="{2 * i + 1}"/>'
    f'<table:table-cell table:formula="of:=SUM([.A{i}:.B{i}])" office:value-type="float" office:value="{3 * i + 1}"/>'
    f'<table:table-cell table:formula="of:=IF([.A{i}]&gt;2;[.A1];-[.B{i}])" office:value-type="float" office:value="0"/>'
    '</table:table-row>' for i in range(1, 6)) + """</table:table></office:spreadsheet></office:body></office:document>
"""


def case_formulas(lib, path, tmp):
    import xlwt
    book = os.path.join(tmp, "formulas.xls")
    wb = xlwt.Workbook()
    hidden = wb.add_sheet("Hid")
    hidden.visibility = 1
    hidden.write(0, 0, 5)
    d = wb.add_sheet("Data Sheet")
    d.write(0, 0, 1)
    d.write(0, 1, 2)
    for col, text in enumerate(["A1+1", "SUM(A1,B1)", "IF(A1>0,1,2)", "Hid!A1*2", "'Data Sheet'!$IV$65536",
                                "SUM(A1:B1)/2%", '"a""b"&"c"', "-A1^2"]):
        d.write(1, col, xlwt.Formula(text))
    wb.save(book)
    sources = [(book, {"Data Sheet": [["1", "2", "", "", "", "", "", ""],
                                      ["=A1+1", "=SUM(A1,B1)", "=IF(A1>0,1,2)", "=Hid!A1*2",
                                       "='Data Sheet'!$IV$65536", "=SUM(A1:B1)/2%", '="a""b"&"c"', "=-A1^2"]]})]
    if shutil.which("soffice"):
        fods = os.path.join(tmp, "shared.fods")
        with open(fods, "w") as f:
            f.write(FORMULA_FODS)
        soffice_convert(tmp, fods, "xls", tmp)
        sources.append((os.path.join(tmp, "shared.xls"), None))
    for source, expected in sources:
        lib.OptOutputFileUseSheetNamesSet(1)
        stem = os.path.splitext(os.path.basename(source))[0]
        rc, files, sheets = convert_like_kestrane(lib, source, os.path.join(tmp, f"ours-{stem}.csv"), export_type=1)
        check(f"formula export {stem}", rc, 0)
        for sheet in sheets:
            ours = read_csv_cells(os.path.join(tmp, f"ours-{stem}-{sheet}.csv"))
            if expected is not None:
                check(f"{stem} {sheet} formulas", ours, expected[sheet])
            if shutil.which("soffice"):
                lo_dir = os.path.join(tmp, f"lo-{stem}")
                if not os.path.isdir(lo_dir):
                    soffice_convert(tmp, source, "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true,true,false,-1", lo_dir)
                theirs = read_csv_cells(os.path.join(lo_dir, f"{stem}-{sheet}.csv"))
                # LibreOffice writes a reference to another sheet as $Sheet.A1.
                import re
                theirs = [[re.sub(r"\$('[^']*'|[A-Za-z_][A-Za-z0-9_]*)\.", r"\1!", c) for c in row] for row in theirs]
                check(f"{stem} {sheet} against LibreOffice", ours, theirs)


def case_threads(lib, path, tmp):
    values = [b"1,2", b"Sheet A", b"*", b"3-4"]
    errors = []

    def worker(v):
        for _ in range(2000):
            lib.OptSheetsSet(v)
            got = text(lib.OptSheetsGet, size=64)[1].encode()
            if got not in values:
                errors.append(got)

    threads = [threading.Thread(target=worker, args=(v,)) for v in values]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    check("torn option texts", errors, [])


def case_damaged_sheet_offsets(lib, path, tmp):
    # A sheet whose offset points where no sheet begins fails the reading
    # (a reader error) and writes nothing, through the library as through
    # the tool; before, the workbook read as empty and converted "fine".
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "fuzz"))
    import make_xls_seeds
    tool = os.path.join(os.path.dirname(path), "tablion")
    for book in make_xls_seeds.damaged_books(tmp):
        name = os.path.basename(book)
        target = os.path.join(tmp, name + ".csv")
        rc, files, _ = convert_like_kestrane(lib, book, target)
        check(f"{name}: library result", rc, -25)
        check(f"{name}: files written", (files, os.path.exists(target)), ([], False))
        r = subprocess.run([tool, book, target], capture_output=True, text=True)
        check(f"{name}: tool status", r.returncode, 25)
        check(f"{name}: tool output", os.path.exists(target), False)


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--case":
        name, path = sys.argv[2], sys.argv[3]
        with tempfile.TemporaryDirectory(prefix="tablion-bb-") as tmp:
            CASES[name](load(path), path, tmp)
        for f in failures:
            print(f"FAIL [{name}] {f}")
        return 1 if failures else 0
    path = sys.argv[1]
    bad = 0
    for name in CASES:
        r = subprocess.run([sys.executable, __file__, "--case", name, path])
        print(f"{'ok  ' if r.returncode == 0 else 'FAIL'} {name}")
        bad += r.returncode != 0
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
