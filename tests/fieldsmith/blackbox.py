#!/usr/bin/env python3
"""Loads the built Fieldsmith library by name, as its callers do, and checks
its export table and a set of exports end to end on real files.

Usage: blackbox.py <path to libFieldsmith.so>
"""
import ctypes
import os
import subprocess
import sys
import tempfile

EXPORTS = [
    "CSVFileChangeDelimitationChar", "CSVLineChangeDelimitationChar",
    "ConcatenateAll", "ConcatenateAllSkipFirstLine", "ConcatenateSpreadsheet",
    "ConcatenateTwoTextFiles", "ConcatenateTwoTextFilesEx",
    "CropCSVFileToSpecificColumns", "CropCSVFileToSpecificRows",
    "DeleteEmptyLinesFromTextFile", "EncaseEachFieldWithQuotes",
    "FillToDoItemsArray", "IsUnicodeFile", "PadCSVFileForFixedLengthFields",
    "PadCSVFileWithASpaces", "PadCSVLineWithQuotes", "PadCSVLineWithSpaces",
    "RemoveControlCharactersFromFileInQuotesOnly", "RemoveEmptyLinesFromCSVFile",
    "TXTFileChangeDelimitationChar", "TransformCSVFileSteps", "TrimCSVFile", "TrimCSVLine", "bIsValidToDo",
]
# Internal routines callers must not be able to bind.
INTERNAL = [
    "TXTLineChangeDelimitationChar", "IsEmptyCSVLine", "TrimTrailingSpace",
    "GetCSVFields", "PrependPathAndConcatenate", "DeleteWithRetry", "RenameWithRetry",
]

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: got {got!r}, expected {expected!r}")


def b(text):
    return None if text is None else text.encode()


def main():
    lib_path = sys.argv[1]
    lib = ctypes.CDLL(lib_path)
    for name in EXPORTS:
        check(f"export {name}", hasattr(lib, name), True)
    for name in INTERNAL:
        check(f"hidden {name}", hasattr(lib, name), False)

    nm = subprocess.run(["nm", "-D", "--defined-only", lib_path], capture_output=True, text=True)
    if nm.returncode == 0:
        defined = {line.split()[-1] for line in nm.stdout.splitlines() if " T " in line}
        check("defined functions", sorted(defined), sorted(EXPORTS))

    for name in EXPORTS:
        getattr(lib, name).restype = ctypes.c_int

    with tempfile.TemporaryDirectory() as folder:
        def path(name):
            return os.path.join(folder, name)

        def write(name, data):
            with open(path(name), "wb") as f:
                f.write(data)
            return path(name)

        def read(name):
            with open(path(name), "rb") as f:
                return f.read()

        # Delimiter change in place, as the main program calls it.
        data = write("sheet.csv", b'a,"b,c",d\nx,y')
        check("delimiter in place", lib.CSVFileChangeDelimitationChar(b(data), b(data), b";"), 0)
        check("delimiter bytes", read("sheet.csv"), b'a;"b,c";d\r\nx;y')
        check("no working file left", sorted(os.listdir(folder)), ["sheet.csv"])

        # Codes for missing input, empty output and bad lists.
        check("missing input", lib.TrimCSVFile(b(path("none.csv")), b(path("out.csv"))), -3)
        check("empty output", lib.TrimCSVFile(b(data), b"") , -2)
        check("null output", lib.EncaseEachFieldWithQuotes(b(data), None), -2)
        check("bad row list", lib.CropCSVFileToSpecificRows(b(data), b(path("out.csv")), b"4-"), -5)
        check("star row list", lib.CropCSVFileToSpecificRows(b(data), b(path("out.csv")), b"*"), 0)
        check("no column list", lib.PadCSVFileForFixedLengthFields(b(data), b(path("out.csv")), 3, b" ", 1, None), -6)
        check("nothing written on errors", sorted(os.listdir(folder)), ["sheet.csv"])

        # Column crop and fixed-length padding into another file.
        cols = write("cols.csv", b"a,b,c\nab, c\n")
        check("crop columns", lib.CropCSVFileToSpecificColumns(b(cols), b(path("out.csv")), b"2,1"), 0)
        check("crop columns bytes", read("out.csv"), b"b,a\r\n c ,ab\r\n")
        check("pad fixed", lib.PadCSVFileForFixedLengthFields(b(cols), b(path("out.csv")), 4, b" ", 1, b"*"), 0)
        check("pad fixed bytes", read("out.csv"), b"   a,   b,   c\r\n  ab,   c\r\n")
        check("input untouched", read("cols.csv"), b"a,b,c\nab, c\n")

        # Item lists through a caller's array of 25,000 ints.
        pairs = (ctypes.c_int * 25000)()
        check("fill", lib.FillToDoItemsArray(b"1-3,5", pairs, 1000), 2)
        check("pairs", list(pairs[:6]), [1, 3, 5, 5, -1, -1])
        check("valid 2", lib.bIsValidToDo(pairs, 2, 2), 1)
        check("valid 4", lib.bIsValidToDo(pairs, 4, 2), 0)

        # A line worker on the caller's 32,000-byte buffer.
        line = ctypes.create_string_buffer(b"a,b,c\n", 32000)
        check("quote line", lib.PadCSVLineWithQuotes(line), 1)
        check("quote line bytes", line.value, b'"a","b","c"\n')

        # Concatenation with path headers and the Unicode test.
        target = write("t.txt", b"t")
        source = write("s.txt", b"s\n")
        check("concatenate ex", lib.ConcatenateTwoTextFilesEx(b(source), b(target), 1, 1), 0)
        check("concatenate bytes", read("t.txt"),
              target.encode() + b"\r\nt\r\n\f" + source.encode() + b"\r\ns\r\n")
        check("unicode BOM", lib.IsUnicodeFile(b(write("u.txt", "hi".encode("utf-16")))), 1)
        check("unicode short BOM", lib.IsUnicodeFile(b(write("v.txt", b"\xff\xfe"))), 1)
        check("unicode plain", lib.IsUnicodeFile(b(write("w.txt", b"hello world"))), 0)
        check("unicode missing", lib.IsUnicodeFile(b(path("none.txt"))), 0)

        check("empty lines", lib.DeleteEmptyLinesFromTextFile(b(write("e.txt", b"  a  \n\n \nb")), b(path("e2.txt"))), 0)
        check("empty lines bytes", read("e2.txt"), b"  a\r\nb\r\n")

    if failures:
        print("\n".join(failures))
        return 1
    print(f"fieldsmith black-box: {len(EXPORTS)} exports checked, all calls as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
