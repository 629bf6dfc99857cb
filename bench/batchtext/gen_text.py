#!/usr/bin/env python3
"""Inputs of the batch text benchmark, seeded, into the folder given.

unrelated-<bytes>.{m,s}.txt   two texts from one vocabulary of 50,000
                              words drawn as prose draws them (the word of
                              rank r with weight 1/r), unrelated (0.25, 0.5
                              and 1 MB), and the same words one per line
                              (.words) for GNU diff
big.m.txt                     about 100 MB of paragraphs
clustered.s.txt               big.m.txt with 10 blocks of 2,000 lines
                              rewritten
scattered.s.txt               big.m.txt with 1 % of its lines rewritten
identical.s.txt               a copy of big.m.txt
"""
import itertools
import os
import random
import sys


def vocabulary(rng, count=50000):
    letters = "abcdefghijklmnopqrstuvwxyz"
    words = set()
    while len(words) < count:
        words.add("".join(rng.choice(letters) for _ in range(rng.randint(2, 10))))
    return sorted(words)


# Word frequencies as in prose: the word of rank r is drawn with weight 1/r.
_cumulative = {}


def words_of(rng, vocab, k):
    cumulative = _cumulative.get(len(vocab))
    if cumulative is None:
        cumulative = list(itertools.accumulate(1.0 / (r + 1) for r in range(len(vocab))))
        _cumulative[len(vocab)] = cumulative
    return rng.choices(vocab, cum_weights=cumulative, k=k)


def lines_of(rng, vocab, total_bytes):
    out, size = [], 0
    while size < total_bytes:
        line = " ".join(words_of(rng, vocab, rng.randint(6, 16)))
        out.append(line)
        size += len(line) + 2
    return out


def write(path, lines):
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines))
        f.write("\r\n")


def main(folder):
    os.makedirs(folder, exist_ok=True)
    vocab = vocabulary(random.Random(1))
    for size in (250_000, 500_000, 1_000_000):
        for side, seed in (("m", 11), ("s", 23)):
            lines = lines_of(random.Random(seed * 1000 + size), vocab, size)
            write(os.path.join(folder, f"unrelated-{size}.{side}.txt"), lines)
            with open(os.path.join(folder, f"unrelated-{size}.{side}.words"), "w") as f:
                for line in lines:
                    f.write(line.replace(" ", "\n"))
                    f.write("\n")
    rng = random.Random(5)
    big = lines_of(rng, vocab, 100_000_000)
    write(os.path.join(folder, "big.m.txt"), big)
    write(os.path.join(folder, "identical.s.txt"), big)
    clustered = list(big)
    for block in range(10):
        start = (block * 2 + 1) * len(big) // 21
        clustered[start:start + 2000] = lines_of(rng, vocab, 2000 * 70)[:2000]
    write(os.path.join(folder, "clustered.s.txt"), clustered)
    scattered = list(big)
    for i in rng.sample(range(len(big)), len(big) // 100):
        scattered[i] = " ".join(words_of(rng, vocab, rng.randint(6, 16)))
    write(os.path.join(folder, "scattered.s.txt"), scattered)


if __name__ == "__main__":
    main(sys.argv[1])
