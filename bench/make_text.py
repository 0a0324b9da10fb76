#!/usr/bin/env python3
"""Writes a benchmark text as UTF-8 on standard output, exactly 100,000 bytes as the
program counts them (GBK bytes: 2 per hanzi and Chinese punctuation mark, 2 per line
break), the same on every run (fixed seed).

    make_text.py level1   the 3,755 hanzi of GB 2312 level 1, drawn uniformly, in
                          sentences and paragraphs with Chinese punctuation: Chinese prose
                          of this length holds thousands of different characters, and each
                          new glyph costs the renderer
    make_text.py FILE     the text of FILE (UTF-8) cut at a line's end to fit the limit
"""
import random
import sys

LIMIT = 100000
PUNCT = "，，，。、；！？"


def level1_hanzi():
    chars = []
    for row in range(0xB0, 0xD8):
        for cell in range(0xA1, 0xFF):
            try:
                chars.append(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass  # the five empty cells at the end of row 0xD7
    assert len(chars) == 3755, len(chars)
    return chars


def gbk_cost(text):
    return sum(2 if ch == "\n" else len(ch.encode("gb18030")) for ch in text)


def level1_text():
    rng = random.Random(20121205)
    hanzi = level1_hanzi()
    out, size = [], 0
    while True:
        para = []
        for _ in range(rng.randint(3, 8)):
            para.extend(rng.choice(hanzi) for _ in range(rng.randint(6, 24)))
            para.append(rng.choice(PUNCT))
        para[-1] = "。"
        cost = 2 * len(para) + 2
        if size + cost > LIMIT:
            break
        out.append("".join(para))
        size += cost
    rest = (LIMIT - size) // 2  # fill up to exactly LIMIT bytes, no final break
    out.append("".join(rng.choice(hanzi) for _ in range(rest)))
    return "\n".join(out)


def cut_file(path):
    out, size = [], 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n").replace("\t", "    ")
            cost = gbk_cost(line) + 2
            if size + cost > LIMIT:
                break
            out.append(line)
            size += cost
    return "\n".join(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.stdout.write(level1_text() if sys.argv[1] == "level1" else cut_file(sys.argv[1]))


if __name__ == "__main__":
    main()
