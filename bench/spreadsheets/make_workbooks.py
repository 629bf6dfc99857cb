#!/usr/bin/python3
# Two seeded workbooks of about the size given (MB), two sheets each, the
# second with 1% of its cells changed: the input of run.sh.
import random
import sys

import xlwt

out_dir = sys.argv[1]
mb = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
rows = int(mb * 3700)  # per sheet, about 100 bytes a row in the file
words = ["alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"]


def build(path, changed):
    rnd = random.Random(20261217)
    change = random.Random(4711)
    wb = xlwt.Workbook()
    for name in ("Orders", "Stock"):
        ws = wb.add_sheet(name)
        for r in range(min(rows, 65535)):
            for c in range(8):
                v = rnd.choice(words) + str(rnd.randint(0, 999)) if c % 2 else rnd.randint(0, 10**6) / 100.0
                if changed and change.random() < 0.01:
                    v = "changed"
                ws.write(r, c, v)
    wb.save(path)


build(out_dir + "/a.xls", False)
build(out_dir + "/b.xls", True)
