#!/usr/bin/python3
"""Mutation driver for the readers of outside files.

Runs a command on mutated copies of seed files, each under a timeout, and
keeps every input that crashes the program, hangs it or makes the address
or undefined-behaviour sanitizer complain. Build the programs with
-DKESTRANE_SANITIZE=ON for the memory checks.

usage:
  fuzz.py --seeds DIR --out DIR [--kind xls|text|rtf] [--iterations N]
          [--seed N] [--timeout S] [--no-leaks] -- COMMAND... {in} ...

{in} in the command stands for the mutated input file, {out} for a fresh
output path. Example, the delimited-text library through its harness:

  LD_PRELOAD=$(gcc -print-file-name=libasan.so) fuzz.py --kind text --no-leaks \
      --seeds S --out F -- python3 tools/fuzz/fieldsmith_all.py \
      build-asan/bin/libFieldsmith.so {in} {out}

For xls seeds the workbook stream inside the compound file is
mutated record by record (lengths and counts bumped, records spliced,
repeated or dropped) and the compound file is written anew, besides plain
byte mutations of the whole file.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SANITIZER_LINE = re.compile(
    r"(ERROR: (Address|Leak|Memory|Thread)Sanitizer[^\n]*|runtime error:[^\n]*|"
    r"SUMMARY: [A-Za-z]+Sanitizer:[^\n]*)")

# --- compound files -------------------------------------------------------

ENDOFCHAIN = 0xFFFFFFFE
FREESECT = 0xFFFFFFFF
FATSECT = 0xFFFFFFFD
NOSTREAM = 0xFFFFFFFF


def cfb_streams(data):
    """The root-level streams of a version 3 compound file, {name: bytes},
    and the root's class id; None when the file is not readable."""
    try:
        if data[:8] != bytes.fromhex("D0CF11E0A1B11AE1"):
            return None
        ssz = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        mini_cut = struct.unpack_from("<I", data, 0x38)[0]
        nfat = struct.unpack_from("<I", data, 0x2C)[0]
        dir_start = struct.unpack_from("<I", data, 0x30)[0]
        mfat_start = struct.unpack_from("<I", data, 0x3C)[0]
        difat = list(struct.unpack_from("<109I", data, 0x4C))[:nfat]
        fat = []
        for s in difat:
            fat += struct.unpack_from("<%dI" % (ssz // 4), data, (s + 1) * ssz)

        def chain(start, table):
            out, seen = [], set()
            while start < len(table) and start not in seen:
                seen.add(start)
                out.append(start)
                start = table[start]
            return out

        def big(start, size):
            b = b"".join(data[(s + 1) * ssz:(s + 2) * ssz] for s in chain(start, fat))
            return b[:size]

        d = big(dir_start, 1 << 30)
        entries = [d[i:i + 128] for i in range(0, len(d) - 127, 128)]
        root = entries[0]
        mini = big(struct.unpack_from("<I", root, 0x74)[0], struct.unpack_from("<I", root, 0x78)[0])
        mfat = []
        for s in chain(mfat_start, fat):
            mfat += struct.unpack_from("<%dI" % (ssz // 4), data, (s + 1) * ssz)
        streams = {}
        for e in entries[1:]:
            if e[0x42] != 2:
                continue
            n = struct.unpack_from("<H", e, 0x40)[0]
            name = e[:max(0, n - 2)].decode("utf-16-le", "replace")
            start, size = struct.unpack_from("<II", e, 0x74)
            if size < mini_cut:
                streams[name] = b"".join(mini[s * 64:(s + 1) * 64] for s in chain(start, mfat))[:size]
            else:
                streams[name] = big(start, size)
        return streams, root[0x50:0x60]
    except (struct.error, IndexError):
        return None


def cfb_write(streams, clsid=b"\0" * 16):
    """A version 3 compound file holding the streams at root level, every
    stream in regular sectors (mini-stream cutoff 0, which the reader takes
    from the header)."""
    ssz = 512
    names = list(streams)
    body = []  # sectors of stream data
    starts = []
    for n in names:
        data = streams[n]
        count = (len(data) + ssz - 1) // ssz
        starts.append(len(body) if count else ENDOFCHAIN)
        for i in range(count):
            body.append(data[i * ssz:(i + 1) * ssz].ljust(ssz, b"\0"))
    ndir = (len(names) + 1 + 3) // 4
    # Sectors: data, directory, FAT (as many as needed).
    nfat = 1
    while (len(body) + ndir + nfat) > nfat * (ssz // 4):
        nfat += 1
    if nfat > 109:
        raise ValueError("too large for a header-only DIFAT")
    fat = []
    for n, data in zip(names, (streams[x] for x in names)):
        count = (len(data) + ssz - 1) // ssz
        base = len(fat)
        fat += [base + i + 1 for i in range(count - 1)] + ([ENDOFCHAIN] if count else [])
    dir_start = len(fat)
    fat += [dir_start + i + 1 for i in range(ndir - 1)] + [ENDOFCHAIN]
    fat_start = len(fat)
    fat += [FATSECT] * nfat
    fat += [FREESECT] * (nfat * (ssz // 4) - len(fat))

    def entry(name, typ, start, size, child=NOSTREAM, left=NOSTREAM, right=NOSTREAM, cls=b"\0" * 16):
        raw = name.encode("utf-16-le") + b"\0\0"
        e = raw.ljust(64, b"\0") + struct.pack("<HBB", len(raw), typ, 1)
        e += struct.pack("<III", left, right, child) + cls + b"\0" * 4 + b"\0" * 16
        e += struct.pack("<III", start, size, 0)
        return e

    # The children as a right-leaning chain.
    dirs = [entry("Root Entry", 5, ENDOFCHAIN, 0, child=1 if names else NOSTREAM, cls=clsid)]
    for i, n in enumerate(names):
        dirs.append(entry(n, 2, starts[i], len(streams[n]), right=i + 2 if i + 1 < len(names) else NOSTREAM))
    d = b"".join(dirs).ljust(ndir * ssz, b"\0")
    header = bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6
    header += struct.pack("<IIIIIIIII", 0, nfat, dir_start, 0, 0, ENDOFCHAIN, 0, ENDOFCHAIN, 0)
    difat = [fat_start + i for i in range(nfat)] + [FREESECT] * (109 - nfat)
    header += struct.pack("<109I", *difat)
    fatb = struct.pack("<%dI" % len(fat), *fat)
    return header + b"".join(body) + d + fatb


# --- BIFF records ---------------------------------------------------------


def records(stream):
    out, pos = [], 0
    while pos + 4 <= len(stream):
        t, n = struct.unpack_from("<HH", stream, pos)
        out.append([t, bytearray(stream[pos + 4:pos + 4 + n])])
        pos += 4 + n
    return out


def join(recs, fix_offsets=True):
    """The stream of the records. BOUNDSHEET positions and the INDEX and
    DBCELL offsets are corrected for the new layout when asked, so a
    mutation deep inside a sheet is still reached."""
    pos, at = 0, []
    for t, b in recs:
        at.append(pos)
        pos += 4 + len(b)
    if fix_offsets:
        bofs = [at[i] for i, (t, b) in enumerate(recs) if t == 0x0809][1:]
        k = 0
        for t, b in recs:
            if t == 0x0085 and len(b) >= 4 and k < len(bofs):
                struct.pack_into("<I", b, 0, bofs[k])
                k += 1
    return b"".join(struct.pack("<HH", t, len(b) & 0xFFFF) + bytes(b) for t, b in recs)


INTERESTING16 = [0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF]
INTERESTING32 = [0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000]


def mutate_records(rng, recs):
    op = rng.randrange(9)
    if not recs:
        return
    i = rng.randrange(len(recs))
    t, b = recs[i]
    if op == 0 and b:  # a 16-bit field: counts, lengths, rows, columns
        at = rng.randrange(len(b) - 1) if len(b) > 1 else 0
        v = rng.choice(INTERESTING16 + [rng.randrange(1 << 16)])
        b[at:at + 2] = struct.pack("<H", v)[:len(b[at:at + 2])]
    elif op == 1 and len(b) >= 4:  # a 32-bit field
        at = rng.randrange(len(b) - 3)
        b[at:at + 4] = struct.pack("<I", rng.choice(INTERESTING32 + [rng.randrange(1 << 32)]))
    elif op == 2 and b:  # flip bits
        for _ in range(rng.randrange(1, 4)):
            b[rng.randrange(len(b))] ^= 1 << rng.randrange(8)
    elif op == 3:  # cut or grow the body
        if b and rng.random() < 0.6:
            del b[rng.randrange(len(b)):]
        else:
            b.extend(rng.randbytes(rng.randrange(1, 16)))
    elif op == 4:  # splice a copy of another record
        j = rng.randrange(len(recs))
        recs.insert(rng.randrange(len(recs) + 1), [recs[j][0], bytearray(recs[j][1])])
    elif op == 5:  # drop a record
        del recs[i]
    elif op == 6:  # repeat a record many times
        recs[i:i + 1] = [[t, bytearray(b)] for _ in range(rng.choice([2, 10, 200]))]
    elif op == 7:  # change a record's type to a neighbour's
        recs[i][0] = recs[rng.randrange(len(recs))][0]
    else:  # a formula token byte or a string option byte
        if b:
            b[rng.randrange(len(b))] = rng.choice([0x01, 0x08, 0x17, 0x18, 0x19, 0x1C, 0x1F, 0x20, 0x21, 0x22,
                                                    0x23, 0x24, 0x25, 0x26, 0x29, 0x39, 0x3A, 0x3B, 0x40, 0x41,
                                                    0x42, 0x60, 0xFF])


def mutate_bytes(rng, data):
    data = bytearray(data)
    for _ in range(rng.randrange(1, 6)):
        if not data:
            data += rng.randbytes(4)
            continue
        op = rng.randrange(7)
        at = rng.randrange(len(data))
        if op == 0:
            data[at] ^= 1 << rng.randrange(8)
        elif op == 1:
            data[at] = rng.randrange(256)
        elif op == 2:
            data[at:at] = rng.randbytes(rng.randrange(1, 8))
        elif op == 3:
            del data[at:at + rng.randrange(1, 16)]
        elif op == 4:
            del data[at + 1:]
        elif op == 5:
            n = rng.randrange(1, 64)
            data[at:at] = data[at:at + n] * rng.choice([1, 2, 50])
        else:
            v = rng.choice(INTERESTING32)
            data[at:at + 4] = struct.pack("<I", v)
    return bytes(data)


TEXT_TOKENS = [b'"', b'""', b",", b";", b"\t", b"\r\n", b"\n", b"\r", b"\0", b"\xff\xfe", b"\xef\xbb\xbf",
               b"\xc3", b"\xe2\x82", b"\x80", b'"a,b"', b"\x1a", b" " * 300, b"x" * 70000]
RTF_TOKENS = [b"{", b"}", b"{" * 5000, b"}" * 50, b"\\", b"\\'", b"\\'4", b"\\u", b"\\u-32768", b"\\u99999999",
              b"\\uc2147483647 ", b"\\uc0 ", b"\\bin", b"\\bin2147483647 ", b"\\bin99999999999 ", b"\\*",
              b"{\\*\\unknowndest ", b"\\par", b"\\fonttbl", b"{\\fonttbl{\\f0 ", b"\\colortbl;", b"\\red999",
              b"\\f2147483647", b"\\fs-5", b"\\cf99999", b"\\ansicpg99999", b"\\fcharset255", b"\\trowd",
              b"\\cellx-1", b"\\cell", b"\\row", b"\\pict", b"\\field", b"\\fldinst", b"\\-", b"\\~",
              b"\\" + b"a" * 100, b"\\a-" + b"9" * 30, b"\\upr", b"\\ud", b"\\pntext", b"\0", b"\xff"]


def mutate_tokens(rng, data, tokens):
    data = bytearray(data)
    for _ in range(rng.randrange(1, 5)):
        at = rng.randrange(len(data) + 1)
        if rng.random() < 0.5:
            data[at:at] = rng.choice(tokens)
        else:
            data = bytearray(mutate_bytes(rng, bytes(data)))
    return bytes(data)


# --- the run --------------------------------------------------------------


def run_one(cmd, path, outdir, timeout, leaks=True):
    out = os.path.join(outdir, "out")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    argv = [a.replace("{in}", path).replace("{out}", out) for a in cmd]
    env = dict(os.environ, LC_ALL="C", TZ="UTC", QT_QPA_PLATFORM="offscreen",
               ASAN_OPTIONS="detect_leaks=%d:allocator_may_return_null=0:max_allocation_size_mb=1024:"
                            "hard_rss_limit_mb=3072:abort_on_error=0:exitcode=86" % leaks,
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=0")
    try:
        p = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout, env=env,
                           cwd=outdir)
    except subprocess.TimeoutExpired:
        # A damaged file may honestly describe a huge sheet; a run that was
        # still writing a large output is not a hang of the reader.
        written = sum(os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(outdir) for f in fs)
        return ("large output" if written > 64 << 20 else "hang"), ""
    err = p.stderr.decode("utf-8", "replace")
    m = SANITIZER_LINE.search(err)
    if m:
        return "sanitizer", err
    if p.returncode < 0:
        return "signal %d" % -p.returncode, err
    return None, err


def signature(kind, err):
    """A short key for a finding: its first sanitizer line and the first
    frame in our code, without addresses."""
    lines = [l for l in err.splitlines() if SANITIZER_LINE.search(l)]
    first = re.sub(r"0x[0-9a-f]+", "", lines[0]) if lines else kind
    frame = next((l for l in err.splitlines() if re.search(r"#\d+ .* in .*(tablion|fieldsmith|rtf|storage)", l)), "")
    frame = re.sub(r"0x[0-9a-f]+", "", frame)
    frame = re.sub(r"^\s*#\d+\s*", "", frame)
    return hashlib.sha1((first + frame).encode()).hexdigest()[:10], first.strip(), frame.strip()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seeds", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--kind", choices=["xls", "text", "rtf"], default="xls")
    ap.add_argument("--iterations", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=10)
    ap.add_argument("--no-leaks", action="store_true",
                    help="no leak check (a sanitized library inside an interpreter)")
    ap.add_argument("cmd", nargs=argparse.REMAINDER)
    a = ap.parse_args()
    cmd = a.cmd[1:] if a.cmd and a.cmd[0] == "--" else a.cmd
    if not cmd:
        ap.error("no command")
    rng = random.Random(a.seed)
    seeds = []
    for n in sorted(os.listdir(a.seeds)):
        with open(os.path.join(a.seeds, n), "rb") as f:
            seeds.append((n, f.read()))
    os.makedirs(a.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="fuzz.")
    seen = {}
    try:
        for it in range(a.iterations):
            name, data = rng.choice(seeds)
            if a.kind == "xls":
                parsed = cfb_streams(data)
                if parsed and rng.random() < 0.85:
                    streams, clsid = parsed
                    key = "Workbook" if "Workbook" in streams else "Book"
                    recs = records(streams[key])
                    for _ in range(rng.randrange(1, 4)):
                        mutate_records(rng, recs)
                    streams[key] = join(recs, fix_offsets=rng.random() < 0.8)
                    try:
                        data = cfb_write(streams, clsid)
                    except ValueError:
                        continue
                else:
                    data = mutate_bytes(rng, data)
            elif a.kind == "text":
                data = mutate_tokens(rng, data, TEXT_TOKENS)
            else:
                data = mutate_tokens(rng, data, RTF_TOKENS)
            path = os.path.join(work, "input" + os.path.splitext(name)[1])
            with open(path, "wb") as f:
                f.write(data)
            kind, err = run_one(cmd, path, os.path.join(work, "run"), a.timeout, not a.no_leaks)
            if (it + 1) % 250 == 0:
                print("%d inputs, %d findings" % (it + 1, len(seen)), flush=True)
            if kind is None or kind == "large output":
                continue
            key, first, frame = signature(kind, err)
            if key not in seen:
                seen[key] = 0
                print("[%d] %s: %s | %s" % (it, kind, first, frame), flush=True)
            seen[key] += 1
            if seen[key] <= 3:
                base = os.path.join(a.out, "%s-%d%s" % (key, seen[key], os.path.splitext(name)[1]))
                with open(base, "wb") as f:
                    f.write(data)
                with open(base + ".log", "w") as f:
                    f.write(err)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("done: %d inputs, %d distinct findings" % (a.iterations, len(seen)))


if __name__ == "__main__":
    main()
