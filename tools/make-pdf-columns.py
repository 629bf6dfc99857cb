#!/usr/bin/env python3
"""Makes the column-layout PDF pairs under tests/data/pdfcolumns.

Each layout is written twice, as a.pdf and b.pdf; b has one word put at the
start of one paragraph in each column. The LibreOffice layouts are written
here as flat documents and converted with soffice; the TeX papers are the
.tex files beside the PDFs, typeset with pdflatex (b is made from a by the
same insertions; the sources of some are written here first). Run from
anywhere; needs soffice, and pdflatex with the IEEEtran and KOMA classes
(Debian: texlive-publishers, texlive-latex-recommended) for the papers:

    python3 tools/make-pdf-columns.py [--office] [--tex] [--only NAME,...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "pdfcolumns")

VOCABULARY = (
    "meadow marble shelter letter tunnel harbour lantern orchard quarry village copper ribbon "
    "window ledger garden timber canvas pebble hollow summit beacon cellar thistle anchor "
    "willow kettle barley saddle meadowlark furnace blossom cobble bramble compass ferry "
    "granite harvest island juniper kernel ladder mitten nectar oyster parcel quill raven "
    "spindle tavern umber velvet wagon yarrow zephyr almond basket candle dapple ember "
    "fiddle gable hamlet inkwell jasper kindle linen mortar nutmeg otter pantry quiver "
    "russet sorrel trellis upland vessel walnut cinder drover estuary fallow glimmer heron "
    "the a of and with under over near beside along across from into upon"
).split()


def words(seed, count):
    """count words from a fixed generator, the same on every run."""
    state = seed * 7919 + 17
    out = []
    for _ in range(count):
        state = (state * 1103515245 + 12345) % 2147483648
        out.append(VOCABULARY[(state >> 8) % len(VOCABULARY)])
    return out


def paragraph(seed, count):
    w = words(seed, count)
    w[0] = w[0].capitalize()
    return " ".join(w) + "."


FODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"/></office:font-face-decls>
<office:styles>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"
 fo:text-align="{align}"/><style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt"/></style:style>
<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.2cm"
 fo:margin-bottom="0.2cm"/><style:text-properties style:font-name="Liberation Serif" fo:font-size="13pt"
 fo:font-weight="bold"/></style:style>
<style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:text-align="center"
 fo:margin-bottom="0.4cm"/><style:text-properties style:font-name="Liberation Serif" fo:font-size="18pt"
 fo:font-weight="bold"/></style:style>
<style:style style:name="Abstract" style:family="paragraph"><style:paragraph-properties fo:margin-left="1cm"
 fo:margin-right="1cm" fo:margin-bottom="0.4cm" fo:text-align="justify"/><style:text-properties
 style:font-name="Liberation Serif" fo:font-size="10pt" fo:font-style="italic"/></style:style>
<style:style style:name="Cell" style:family="paragraph"><style:text-properties style:font-name="Liberation Serif"
 fo:font-size="11pt"/></style:style>
<style:style style:name="Footnote" style:family="paragraph"><style:text-properties
 style:font-name="Liberation Serif" fo:font-size="9pt"/></style:style>
</office:styles>
<office:automatic-styles>
{sections}
<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm"
 fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm">{pagecolumns}
 </style:page-layout-properties></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="PL"/></office:master-styles>
<office:body><office:text>
"""
FODT_TAIL = "</office:text></office:body></office:document>\n"


def columns(count, gap, widths=None):
    """A columns element: count equal columns gap cm apart, or the
    relative widths given."""
    if not widths:
        return '<style:columns fo:column-count="%d" fo:column-gap="%gcm"/>' % (count, gap)
    half = gap / 2
    cols = []
    for i, w in enumerate(widths):
        start = 0 if i == 0 else half
        end = 0 if i == len(widths) - 1 else half
        cols.append('<style:column style:rel-width="%d*" fo:start-indent="%gcm" fo:end-indent="%gcm"/>'
                    % (w * 1000, start, end))
    return '<style:columns fo:column-count="%d">%s</style:columns>' % (len(widths), "".join(cols))


def section_style(name, cols, balanced=True):
    """A section style; an unbalanced section fills its first column
    before the next, as a page does."""
    balance = "" if balanced else ' text:dont-balance-text-columns="true"'
    return ('<style:style style:name="%s" style:family="section"><style:section-properties%s>%s'
            '</style:section-properties></style:style>' % (name, balance, cols))


# Body text that keeps at least two lines of a paragraph at the foot and the
# head of a column, as Writer's default paragraph style does: a paragraph
# that would leave one line behind moves on whole.
KEEP_STYLE = ('<style:style style:name="Keep" style:family="paragraph" style:parent-style-name="Body">'
              '<style:paragraph-properties fo:orphans="2" fo:widows="2"/></style:style>')
# Body text whose paragraphs never break across columns.
WHOLE_STYLE = ('<style:style style:name="Whole" style:family="paragraph" style:parent-style-name="Body">'
               '<style:paragraph-properties fo:keep-together="always"/></style:style>')


def heading(text, level=1):
    """A heading in Writer's own Heading style of that level."""
    return '<text:h text:style-name="Heading_20_%d" text:outline-level="%d">%s</text:h>\n' % (level, level, text)


def footnote(seed, count):
    return ('<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body>'
            + body(paragraph(seed, count), "Footnote") + "</text:note-body></text:note>")


def body(text, style="Body"):
    return '<text:p text:style-name="%s">%s</text:p>\n' % (style, text)


def insert(paragraphs, at, word):
    out = list(paragraphs)
    for i, w in zip(at, word):
        out[i] = w + " " + out[i]
    return out


def with_furniture(doc, head, foot, letter):
    """The document with a running head of two lines ("The Upland Review",
    "Volume 7, Issue 2") and a footer "Page N of M" as asked; on Letter
    pages at one and a half line spacing where letter is set."""
    master = ""
    styles = ""
    if head:
        master += ('<style:header><text:p text:style-name="Cell">The Upland Review</text:p>'
                   '<text:p text:style-name="Cell">Volume 7, Issue 2</text:p></style:header>')
        styles += ('<style:header-style><style:header-footer-properties fo:min-height="0cm"'
                   ' fo:margin-bottom="0.4cm"/></style:header-style>')
    if foot:
        master += ('<style:footer><text:p text:style-name="Cell">Page <text:page-number text:select-page="current">1'
                   '</text:page-number> of <text:page-count>3</text:page-count></text:p></style:footer>')
        styles += ('<style:footer-style><style:header-footer-properties fo:min-height="0cm"'
                   ' fo:margin-top="0.4cm"/></style:footer-style>')
    doc = doc.replace("</style:page-layout-properties></style:page-layout>",
                      "</style:page-layout-properties>" + styles + "</style:page-layout>")
    doc = doc.replace('<style:master-page style:name="Standard" style:page-layout-name="PL"/>',
                      '<style:master-page style:name="Standard" style:page-layout-name="PL">' + master
                      + "</style:master-page>")
    if letter:
        doc = doc.replace('fo:page-width="21cm" fo:page-height="29.7cm"', 'fo:page-width="21.59cm" fo:page-height="27.94cm"')
        doc = doc.replace('fo:text-align="{align}"'.replace("{align}", "justify") + "/>",
                          'fo:text-align="justify" fo:line-height="150%"/>', 1)
    return doc


def office_layouts():
    """name -> (document a, document b) as flat documents."""
    layouts = {}

    def page_columns(name, count, gap, align, paras, at, widths=None, sizes=None):
        texts = [paragraph(100 + i, (sizes or [55] * paras)[i]) for i in range(paras)]
        for variant, ps in (("a", texts), ("b", insert(texts, at, ["Inserted", "Another", "Further"]))):
            doc = FODT_HEAD.format(align=align, sections="", pagecolumns=columns(count, gap, widths))
            doc += "".join(body(p) for p in ps) + FODT_TAIL
            layouts.setdefault(name, {})[variant] = doc

    # Three justified (and ragged) columns filling one page.
    page_columns("three-justified", 3, 0.5, "justify", 12, [1, 6, 10], sizes=[50] * 12)
    page_columns("three-ragged", 3, 0.5, "start", 12, [1, 6, 10], sizes=[50] * 12)
    page_columns("three-wide-gutter", 3, 1.2, "justify", 12, [1, 6, 10], sizes=[50] * 12)
    # Two columns only 0.3 cm apart.
    page_columns("two-narrow-gutter", 2, 0.3, "justify", 10, [2, 7])
    # Unequal columns, two to one.
    page_columns("unequal", 2, 0.5, "justify", 10, [2, 8], widths=[2, 1], sizes=[70] * 6 + [35] * 4)
    # The same columns as a balanced section: the narrow column on the
    # right beside the wide one's paragraph gaps.
    texts = [paragraph(100 + i, 70 if i < 6 else 35) for i in range(10)]
    for variant, ps in (("a", texts), ("b", insert(texts, [2, 8], ["Inserted", "Another"]))):
        doc = FODT_HEAD.format(align="justify", sections=section_style("S1", columns(2, 0.5, [2, 1])),
                               pagecolumns="")
        doc += '<text:section text:style-name="S1" text:name="S1">\n' + "".join(body(p) for p in ps)
        doc += "</text:section>\n" + FODT_TAIL
        layouts.setdefault("unequal-section", {})[variant] = doc
    # The same in an unbalanced section: the wide column is filled to the
    # foot of the page and the text goes on in the narrow one, whose lines
    # stand level with the wide column's across a gutter narrower than a
    # word space may be, so only the gutter keeps them apart. Paragraphs
    # stay whole in a column; a word is put in a paragraph of each.
    texts = [paragraph(100 + i, 60) for i in range(11)]
    for variant, ps in (("a", texts), ("b", insert(texts, [1, 9], ["Inserted", "Another"]))):
        doc = FODT_HEAD.format(align="justify",
                               sections=section_style("S1", columns(2, 0.5, [2, 1]), False) + WHOLE_STYLE,
                               pagecolumns="")
        doc += '<text:section text:style-name="S1" text:name="S1">\n' + "".join(body(p, "Whole") for p in ps)
        doc += "</text:section>\n" + FODT_TAIL
        layouts.setdefault("unequal-unbalanced", {})[variant] = doc

    # A paper: title and abstract across the page above two columns with
    # headings, the columns parted by a gutter narrower than a word space
    # may be, so that only the gutter keeps their lines apart.
    texts = [paragraph(200 + i, 60) for i in range(8)]
    title = "Measured drift of kettle lanterns in upland hamlets"
    abstract = paragraph(299, 70)
    for variant, ps in (("a", texts), ("b", insert(texts, [1, 7], ["Inserted", "Another"]))):
        doc = FODT_HEAD.format(align="justify", sections=section_style("S1", columns(2, 0.45)), pagecolumns="")
        doc += body(title, "Title") + body(abstract, "Abstract")
        doc += '<text:section text:style-name="S1" text:name="S1">\n'
        doc += body("Introduction", "Head") + "".join(body(p) for p in ps[:3])
        doc += body("Methods", "Head") + "".join(body(p) for p in ps[3:6])
        doc += body("Results", "Head") + "".join(body(p) for p in ps[6:])
        doc += "</text:section>\n" + FODT_TAIL
        layouts.setdefault("paper", {})[variant] = doc

    # Papers whose column headings stand level with lines of the other
    # column: a short paper in a balanced section (a paragraph runs on from
    # the foot of the left column), and one in an unbalanced section with
    # Writer's Heading 1.
    papers = (("paper-short", 45, (2, 2, 1), [1, 3], True, lambda t: body(t, "Head")),
              ("paper-unbalanced", 60, (3, 3, 2), [1, 6], False, heading))
    for name, count, per, at, balanced, head in papers:
        texts = [paragraph(200 + i, count) for i in range(sum(per))]
        for variant, ps in (("a", texts), ("b", insert(texts, at, ["Inserted", "Another"]))):
            doc = FODT_HEAD.format(align="justify", sections=section_style("S1", columns(2, 0.6), balanced),
                                   pagecolumns="")
            doc += body(title, "Title") + body(abstract, "Abstract")
            doc += '<text:section text:style-name="S1" text:name="S1">\n'
            first = 0
            for heading_text, n in zip(("Introduction", "Methods", "Results"), per):
                doc += head(heading_text) + "".join(body(p) for p in ps[first:first + n])
                first += n
            doc += "</text:section>\n" + FODT_TAIL
            layouts.setdefault(name, {})[variant] = doc

    # A heading across the page between two two-column sections, and a
    # table across the page under them.
    texts = [paragraph(300 + i, 45) for i in range(8)]
    for variant, ps in (("a", texts), ("b", insert(texts, [0, 3, 4, 7], ["Inserted", "Another", "Further", "Added"]))):
        doc = FODT_HEAD.format(align="justify",
                               sections=section_style("S1", columns(2, 0.6)) + section_style("S2", columns(2, 0.6))
                               + '<style:style style:name="TS" style:family="table"><style:table-properties'
                               ' style:width="17cm" table:align="margins"/></style:style>',
                               pagecolumns="")
        doc += body("Harbour ledger of the copper village", "Head")
        doc += '<text:section text:style-name="S1" text:name="S1">\n' + "".join(body(p) for p in ps[:4])
        doc += "</text:section>\n" + body("Second report from the quarry", "Head")
        doc += '<table:table table:name="T" table:style-name="TS"><table:table-column table:number-columns-repeated="3"/>'
        for r in range(3):
            doc += "<table:table-row>" + "".join(
                '<table:table-cell><text:p text:style-name="Cell">%s</text:p></table:table-cell>'
                % " ".join(words(400 + 3 * r + c, 2)) for c in range(3)) + "</table:table-row>"
        doc += "</table:table>\n"
        doc += '<text:section text:style-name="S2" text:name="S2">\n' + "".join(body(p) for p in ps[4:])
        doc += "</text:section>\n" + FODT_TAIL
        layouts.setdefault("middle-heading", {})[variant] = doc

    # A footnote at the foot of the left column of a two-column page.
    texts = [paragraph(500 + i, 55) for i in range(10)]
    note = ('<text:note text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body>'
            + body(paragraph(599, 30), "Footnote") + "</text:note-body></text:note>")
    for variant, ps in (("a", texts), ("b", insert(texts, [1, 8], ["Inserted", "Another"]))):
        ps = list(ps)
        ps[2] = ps[2][:-1] + note + "."
        doc = FODT_HEAD.format(align="justify", sections="", pagecolumns=columns(2, 0.6))
        doc += "".join(body(p) for p in ps) + FODT_TAIL
        layouts.setdefault("footnote", {})[variant] = doc

    # A footnote of two lines at the foot of the left column, where the word
    # put before the first paragraph moves the column's last paragraph, two
    # lines long, on whole into the right column.
    texts = [paragraph(500 + i, 65 if i == 0 else 55) for i in range(10)]
    for variant, ps in (("a", texts), ("b", insert(texts, [0, 8], ["Inserted", "Another"]))):
        ps = list(ps)
        ps[2] = ps[2][:-1] + footnote(599, 14) + "."
        doc = FODT_HEAD.format(align="justify", sections=KEEP_STYLE, pagecolumns=columns(2, 0.6))
        doc += "".join(body(p, "Keep") for p in ps) + FODT_TAIL
        layouts.setdefault("footnote-moved-paragraph", {})[variant] = doc

    # The last page of a document: a long left column with a footnote of
    # two lines at its foot, and a right column of three lines that the
    # word put before the second paragraph makes four.
    texts = [paragraph(500 + i, 60) for i in range(6)]
    for variant, ps in (("a", texts), ("b", insert(texts, [1, 4], ["Inserted", "Another"]))):
        ps = list(ps)
        ps[1] = ps[1][:-1] + footnote(599, 18) + "."
        doc = FODT_HEAD.format(align="justify", sections="", pagecolumns=columns(2, 0.6))
        doc += "".join(body(p) for p in ps) + FODT_TAIL
        layouts.setdefault("short-right-column", {})[variant] = doc

    # Two columns over three pages under a running head of two lines, a
    # footer "Page N of M" under both columns, or both; and the same on
    # Letter pages at one and a half line spacing. A word is put before a
    # paragraph on each page, and paragraphs cross the column and page
    # breaks between the furniture.
    texts = [paragraph(700 + i, 75) for i in range(22)]
    furniture = (("furniture-both", True, True, False), ("furniture-header", True, False, False),
                 ("furniture-footer", False, True, False), ("furniture-letter-spaced", True, True, True))
    for name, head, foot, letter in furniture:
        for variant, ps in (("a", texts), ("b", insert(texts, [2, 9, 17], ["Inserted", "Another", "Further"]))):
            doc = FODT_HEAD.format(align="justify", sections="", pagecolumns=columns(2, 0.6))
            doc = with_furniture(doc, head, foot, letter)
            doc += "".join(body(p) for p in ps) + FODT_TAIL
            layouts.setdefault(name, {})[variant] = doc

    # One column of 12-point text at double line spacing over two pages:
    # paragraphs set apart by a small space, and (as a manuscript)
    # paragraphs that only indent their first line.
    texts = [paragraph(800 + i, 60) for i in range(10)]
    spaced = (("double-spaced", 'fo:margin-bottom="0.2cm"'),
              ("double-spaced-indented", 'fo:margin-bottom="0cm" fo:text-indent="1.27cm"'))
    for name, spacing in spaced:
        for variant, ps in (("a", texts), ("b", insert(texts, [1, 5, 8], ["Inserted", "Another", "Further"]))):
            doc = FODT_HEAD.format(align="justify", sections="", pagecolumns="")
            doc = doc.replace('<style:paragraph-properties fo:margin-bottom="0.2cm"\n fo:text-align="justify"/>'
                              '<style:text-properties style:font-name="Liberation Serif" fo:font-size="11pt"/>',
                              '<style:paragraph-properties %s\n fo:text-align="justify" fo:line-height="200%%"/>'
                              '<style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt"/>'
                              % spacing)
            assert "200%" in doc
            doc += "".join(body(p) for p in ps) + FODT_TAIL
            layouts.setdefault(name, {})[variant] = doc

    # Drop caps three lines deep opening the first paragraph of each
    # section, in one column and in two.
    texts = [paragraph(850 + i, 70) for i in range(10)]
    drop = ('<style:style style:name="Drop" style:family="paragraph" style:parent-style-name="Body">'
            '<style:paragraph-properties><style:drop-cap style:lines="3" style:length="1" style:distance="0.1cm"/>'
            '</style:paragraph-properties></style:style>')
    for name, cols in (("drop-caps", ""), ("drop-caps-columns", columns(2, 0.6))):
        for variant, ps in (("a", texts), ("b", insert(texts, [0, 3, 7], ["Inserted", "Another", "Further"]))):
            doc = FODT_HEAD.format(align="justify", sections=drop, pagecolumns=cols)
            for i, p in enumerate(ps):
                if i % 5 == 0:
                    doc += body("Section %d" % (i // 5 + 1), "Head")
                doc += body(p, "Drop" if i % 5 == 0 else "Body")
            doc += FODT_TAIL
            layouts.setdefault(name, {})[variant] = doc

    return layouts


def make_office(tmp, only=None):
    office = office_layouts()
    sources = []
    for name, pair in sorted(office.items()):
        if only and name not in only:
            continue
        for variant, doc in pair.items():
            src = os.path.join(tmp, "%s-%s.fodt" % (name, variant))
            with open(src, "w", encoding="utf-8") as f:
                f.write(doc)
            sources.append(src)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(tmp, "lo"), "--headless",
                    "--convert-to", "pdf", "--outdir", tmp] + sources, check=True, stdout=subprocess.DEVNULL)
    for src in sources:
        pdf = src[:-5] + ".pdf"
        shutil.copy(pdf, os.path.join(OUT, os.path.basename(pdf)))


TEX_HEAD = "\\pdfinfoomitdate=1 \\pdftrailerid{} \\pdfsuppressptexinfo=-1\n"


def tex_paragraphs(seed, count, at, size=70, first=0):
    """count paragraphs of invented prose, a "%INSERT word" comment before
    those at the indices given (the words from the first given on)."""
    out = []
    for i in range(count):
        if i in at:
            out.append("%%INSERT %s\n" % ["Inserted", "Another", "Further", "Added"][first + at.index(i)])
        out.append(paragraph(seed + i, size) + "\n\n")
    return "".join(out)


def tex_layouts():
    """name -> TeX source with its "%INSERT word" comments: papers whose
    paragraphs cross the columns and pages between running heads and
    page numbers."""
    layouts = {}
    # A KOMA article in two columns over three pages, the page number
    # alone at the foot of each page.
    layouts["scrartcl-twocolumn"] = (
        "% Two columns over three pages, the page number under them. Invented text.\n"
        "\\documentclass[twocolumn]{scrartcl}\n" + TEX_HEAD + "\\begin{document}\n"
        "\\section{Kettle lanterns}\n" + tex_paragraphs(900, 9, [3, 6])
        + "\\section{Quarry winds}\n" + tex_paragraphs(920, 10, [1], 70, 2) + "\\end{document}\n")
    # A journal paper printed on both sides: the running heads and page
    # numbers of left and right pages.
    layouts["ieee-journal-heads"] = (
        "% A two-sided journal paper with running heads and page numbers. Invented text.\n"
        "\\documentclass[journal,twoside]{IEEEtran}\n" + TEX_HEAD + "\\begin{document}\n"
        "\\title{Drift of Kettle Lanterns in Upland Hamlets}\n\\author{Mara~Kettleby and Tobin~Ferrow}\n"
        "\\markboth{Journal of Upland Keeping, Vol.~7, No.~2, June~2026}"
        "{Kettleby and Ferrow: Drift of Kettle Lanterns}\n\\maketitle\n"
        "\\section{Introduction}\n" + tex_paragraphs(940, 10, [1], 80)
        + "\\section{Measurements}\n" + tex_paragraphs(960, 16, [3, 5], 80, 1) + "\\end{document}\n")
    return layouts


def make_tex(tmp, only=None):
    for name, source in tex_layouts().items():
        if not only or name in only:
            with open(os.path.join(OUT, name + "-a.tex"), "w", encoding="utf-8") as f:
                f.write(source)
    for tex in sorted(os.listdir(OUT)):
        if not tex.endswith("-a.tex") or (only and tex[:-6] not in only):
            continue
        with open(os.path.join(OUT, tex), encoding="utf-8") as f:
            source = f.read()
        # b: each "%INSERT word" comment's word put before the paragraph
        # that follows it.
        changed = re.sub(r"%INSERT (\S+)\n", r"\1 ", source)
        source = re.sub(r"%INSERT (\S+)\n", "", source)
        stem = tex[:-6]
        for variant, text in (("a", source), ("b", changed)):
            path = os.path.join(tmp, "%s-%s.tex" % (stem, variant))
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            for _ in range(2):
                subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", os.path.basename(path)],
                               cwd=tmp, check=True, stdout=subprocess.DEVNULL,
                               env=dict(os.environ, SOURCE_DATE_EPOCH="0", FORCE_SOURCE_DATE="1"))
            shutil.copy(path[:-4] + ".pdf", os.path.join(OUT, "%s-%s.pdf" % (stem, variant)))


def main():
    # --only NAME,NAME makes just those layouts, leaving the others' files.
    args = sys.argv[1:]
    only = None
    if "--only" in args:
        at = args.index("--only")
        only = set(args[at + 1].split(","))
        del args[at:at + 2]
    which = set(args) or {"--office", "--tex"}
    with tempfile.TemporaryDirectory() as tmp:
        if "--office" in which:
            make_office(tmp, only)
        if "--tex" in which:
            make_tex(tmp, only)


if __name__ == "__main__":
    main()
