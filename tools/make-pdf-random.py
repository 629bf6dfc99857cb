#!/usr/bin/env python3
"""Makes the random layout pairs under tests/data/pdfrandom.

Each layout is drawn from a fixed seed: one to four columns 0.3 to 1 cm
apart, a running head, a footer with the page number, footnotes, a table,
a bulleted list, headings, line spacing from single to double, drop caps;
two or three pages of our own prose. It is written twice, as NNN-a.pdf and
NNN-b.pdf; b has one word put at the start of k paragraphs (1 to 3, never
a list item or a table cell). layouts.txt lists each layout: its number,
k, the words put in, and what it holds. Needs soffice:

    python3 tools/make-pdf-random.py [COUNT] [FIRST_SEED]
"""
import importlib.util
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "pdfrandom")

_spec = importlib.util.spec_from_file_location("columns", os.path.join(HERE, "make-pdf-columns.py"))
columns = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(columns)

INSERTED = ["Inserted", "Another", "Further"]

LIST_STYLE = ('<text:list-style style:name="L1"><text:list-level-style-bullet text:level="1" '
              'text:bullet-char="\u2022"><style:list-level-properties text:space-before="0.4cm" '
              'text:min-label-width="0.5cm"/></text:list-level-style-bullet></text:list-style>')
DROP_STYLE = ('<style:style style:name="Drop" style:family="paragraph" style:parent-style-name="Body">'
              '<style:paragraph-properties><style:drop-cap style:lines="3" style:length="1" '
              'style:distance="0.1cm"/></style:paragraph-properties></style:style>')


def layout(seed):
    """(document a, document b, k, words, description) of one layout."""
    rnd = random.Random(seed)
    count = rnd.choice([1, 2, 2, 3, 3, 4])
    gap = round(rnd.uniform(0.3, 1.0), 1)
    head = rnd.random() < 0.5
    foot = rnd.random() < 0.6
    notes = rnd.choice([0, 0, 1, 2])
    table = rnd.random() < 0.3
    bullets = rnd.random() < 0.3
    headings = rnd.random() < 0.5
    spacing = rnd.choice([100, 100, 115, 150, 200])
    drop = rnd.random() < 0.25
    align = rnd.choice(["justify", "justify", "start"])
    paras = rnd.randint(10, 22) if count > 1 else rnd.randint(7, 12)
    sizes = [rnd.randint(30, 90) for _ in range(paras)]
    texts = [columns.paragraph(seed * 100 + i, sizes[i]) for i in range(paras)]
    k = rnd.randint(1, 3)
    at = sorted(rnd.sample(range(paras), k))
    words = INSERTED[:k]
    note_at = rnd.sample(range(paras), notes)
    list_after = rnd.randrange(paras)
    table_after = rnd.randrange(paras)
    sections = [0] + sorted(rnd.sample(range(2, paras), min(2, paras - 2))) if headings else []

    docs = []
    for ps in (texts, columns.insert(texts, at, words)):
        ps = list(ps)
        for i in note_at:
            ps[i] = ps[i][:-1] + columns.footnote(seed * 100 + 90 + i, 20) + "."
        doc = columns.FODT_HEAD.format(align=align, sections=DROP_STYLE + LIST_STYLE,
                                       pagecolumns=columns.columns(count, gap) if count > 1 else "")
        doc = columns.with_furniture(doc, head, foot, False)
        if spacing != 100:
            doc = doc.replace('fo:text-align="%s"/>' % align,
                              'fo:text-align="%s" fo:line-height="%d%%"/>' % (align, spacing), 1)
        for i, p in enumerate(ps):
            if i in sections:
                doc += columns.body("Part %d of the survey" % (sections.index(i) + 1), "Head")
            style = "Drop" if drop and (i in sections or i == 0) else "Body"
            doc += columns.body(p, style)
            if bullets and i == list_after:
                doc += '<text:list text:style-name="L1">' + "".join(
                    "<text:list-item>" + columns.body(" ".join(columns.words(seed * 100 + 70 + j, 6)))
                    + "</text:list-item>" for j in range(3)) + "</text:list>\n"
            if table and i == table_after:
                doc += '<table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>'
                for r in range(3):
                    doc += "<table:table-row>" + "".join(
                        '<table:table-cell><text:p text:style-name="Cell">%s</text:p></table:table-cell>'
                        % " ".join(columns.words(seed * 100 + 50 + 2 * r + c, 2)) for c in range(2))
                    doc += "</table:table-row>"
                doc += "</table:table>\n"
        docs.append(doc + columns.FODT_TAIL)
    what = "%d columns %.1f cm, %s, spacing %d%%%s%s%s%s%s%s, notes %d" % (
        count, gap, align, spacing, ", head" if head else "", ", foot" if foot else "",
        ", table" if table else "", ", list" if bullets else "", ", headings" if headings else "",
        ", drop caps" if drop else "", notes)
    return docs[0], docs[1], k, words, what


def main():
    total = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    os.makedirs(OUT, exist_ok=True)
    lines = []
    with tempfile.TemporaryDirectory() as tmp:
        sources = []
        for seed in range(first, first + total):
            a, b, k, words, what = layout(seed)
            for variant, doc in (("a", a), ("b", b)):
                src = os.path.join(tmp, "%03d-%s.fodt" % (seed, variant))
                with open(src, "w", encoding="utf-8") as f:
                    f.write(doc)
                sources.append(src)
            lines.append("%03d %d %s | %s\n" % (seed, k, ",".join(words), what))
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(tmp, "lo"), "--headless",
                        "--convert-to", "pdf", "--outdir", tmp] + sources, check=True, stdout=subprocess.DEVNULL)
        for src in sources:
            pdf = src[:-5] + ".pdf"
            shutil.copy(pdf, os.path.join(OUT, os.path.basename(pdf)))
    with open(os.path.join(OUT, "layouts.txt"), "w", encoding="utf-8") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
