#!/usr/bin/python3
"""Runs every file transform and line worker of the delimited-text library
on one input file, for the mutation driver.

usage: fieldsmith_all.py LIBRARY INPUT WORKDIR

A sanitized library needs the sanitizer runtime loaded first:
  LD_PRELOAD=$(gcc -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0
"""
import ctypes
import os
import sys

LINE_BUFFER = 32000


def main():
    lib = ctypes.CDLL(sys.argv[1])
    src, work = sys.argv[2], sys.argv[3]
    os.makedirs(work, exist_ok=True)
    b = lambda s: s.encode()
    out = b(os.path.join(work, "out.csv"))
    inp = b(src)
    calls = [
        ("CSVFileChangeDelimitationChar", (inp, out, b";")),
        ("TXTFileChangeDelimitationChar", (inp, out, b"\t", b",")),
        ("EncaseEachFieldWithQuotes", (inp, out)),
        ("PadCSVFileWithASpaces", (inp, out)),
        ("TrimCSVFile", (inp, out)),
        ("RemoveEmptyLinesFromCSVFile", (inp, out)),
        ("RemoveControlCharactersFromFileInQuotesOnly", (inp, out)),
        ("CropCSVFileToSpecificRows", (inp, out, b"1-3,5,7-2")),
        ("CropCSVFileToSpecificColumns", (inp, out, b"3,1-2,9")),
        ("PadCSVFileForFixedLengthFields", (inp, out, 12, b" ", 1, b"0")),
        ("PadCSVFileForFixedLengthFields", (inp, out, 5, b"ab", 0, b"2,4-6")),
        ("DeleteEmptyLinesFromTextFile", (inp, out)),
        ("IsUnicodeFile", (inp,)),
    ]
    for name, args in calls:
        getattr(lib, name)(*args)
    # The line workers on each line, in the caller's buffer of the agreed size.
    with open(src, "rb") as f:
        data = f.read()
    for line in data.split(b"\n")[:200]:
        text = line.replace(b"\0", b"")[:LINE_BUFFER - 1]
        for name in ("PadCSVLineWithSpaces", "PadCSVLineWithQuotes", "TrimCSVLine"):
            buf = ctypes.create_string_buffer(text, LINE_BUFFER)
            getattr(lib, name)(buf)
        buf = ctypes.create_string_buffer(text, LINE_BUFFER)
        lib.CSVLineChangeDelimitationChar(buf, b";")
    # A copy beside the input, concatenated to itself and to the input.
    target = b(os.path.join(work, "target.txt"))
    with open(target, "wb") as f:
        f.write(data[:1000])
    lib.ConcatenateTwoTextFiles(inp, target)
    lib.ConcatenateTwoTextFilesEx(inp, target, 1, 1)


if __name__ == "__main__":
    main()
