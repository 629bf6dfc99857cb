#!/usr/bin/env python3
"""Seeded input pairs of the window benchmark.

    gen_pairs.py <folder> [seed]

Writes into <folder>:
  report.{m,s}.txt    about 1.3 MB of prose paragraphs (about 400 pages),
                      82 paragraphs changed, added or deleted
  scattered1.{m,s}.txt  1 MB of lines, 1 % of them changed, spread evenly
  scattered20.{m,s}.txt the same at 20 MB
  scattered8.{m,s}.txt  the same at 8 MB (made last, so the others stay as
                      they were)
  oneline.{m,s}.txt   one line of 1 MB without a blank, one character apart
"""
import os
import random
import sys

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at which but have an they "
         "you were her she there been one all we their has would when if so no what up out who them some could more "
         "into only other then its time than like two may first any new these see very after our well way even because "
         "document paragraph comparison window engine report change addition deletion").split()


def paragraph(rng, words):
    return " ".join(rng.choice(WORDS) for _ in range(words)).capitalize() + "."


def write(path, lines, end="\r\n"):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(end.join(lines) + end)


def report_pair(folder, rng):
    master = []
    size = 0
    while size < 1_300_000:
        p = paragraph(rng, rng.randint(20, 120))
        master.append(p)
        size += len(p) + 2
    source = list(master)
    picks = sorted(rng.sample(range(len(master)), 82), reverse=True)
    for n, i in enumerate(picks):
        kind = n % 3
        if kind == 0:
            words = source[i].split(" ")
            words[rng.randrange(len(words))] = "changed"
            source[i] = " ".join(words)
        elif kind == 1:
            source.insert(i + 1, paragraph(rng, 30))
        else:
            del source[i]
    write(f"{folder}/report.m.txt", master)
    write(f"{folder}/report.s.txt", source)


def scattered_pair(folder, rng, name, megabytes):
    master = []
    size = 0
    n = 0
    while size < megabytes * 1_000_000:
        line = f"{n:08d} " + paragraph(rng, rng.randint(3, 14))
        master.append(line)
        size += len(line) + 1
        n += 1
    source = list(master)
    for i in range(50, len(source), 100):
        source[i] = source[i] + " changed"
    write(f"{folder}/{name}.m.txt", master, "\n")
    write(f"{folder}/{name}.s.txt", source, "\n")


def one_line_pair(folder, rng):
    alphabet = "abcdefghijklmnopqrstuvwxyz0123456789.,;:-_()"
    line = "".join(rng.choice(alphabet) for _ in range(1_000_000))
    write(f"{folder}/oneline.m.txt", [line])
    write(f"{folder}/oneline.s.txt", [line[:500_000] + "X" + line[500_001:]])


def main():
    folder = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261217
    rng = random.Random(seed)
    os.makedirs(folder, exist_ok=True)
    report_pair(folder, rng)
    scattered_pair(folder, rng, "scattered1", 1)
    scattered_pair(folder, rng, "scattered20", 20)
    one_line_pair(folder, rng)
    scattered_pair(folder, rng, "scattered8", 8)


if __name__ == "__main__":
    main()
