#!/usr/bin/env python3
"""Makes random page layouts as PDF pairs, the same ones for the same seed.

Each layout draws its ingredients from a seeded generator: one to four
columns 0.3 to 1 cm apart, a running head, a footer and page numbers,
footnotes, floats, tables, lists, headings, line spacing from single to
double and drop caps, set by LibreOffice from a flat document, or by
pdflatex through one of the TeX classes installed (article, KOMA, IEEE,
Elsevier, REVTeX, AMS, LNCS, multicol for more columns). The prose is
invented here. NAME-a.pdf is the layout; NAME-b.pdf is the same with one
word put before k of its body paragraphs, chosen at random. NAME.json
beside them holds the inserted words in reading order and the layout's
ingredients.

    python3 tools/make-pdf-survey-layouts.py --out DIR [--seed S] [--count N] [--jobs J]

makes layouts S .. S+N-1 in DIR. Needs soffice and pdflatex (Debian:
libreoffice-writer-nogui, texlive-latex-extra, texlive-publishers).
tools/pdf-layout-survey.py compares the pairs through the program.
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import tempfile

VOCABULARY = (
    "meadow marble shelter letter tunnel harbour lantern orchard quarry village copper ribbon "
    "window ledger garden timber canvas pebble hollow summit beacon cellar thistle anchor "
    "willow kettle barley saddle furnace blossom cobble bramble compass ferry granite harvest "
    "island juniper kernel ladder mitten nectar oyster parcel quill raven spindle tavern umber "
    "velvet wagon yarrow zephyr almond basket candle dapple ember gable hamlet inkwell jasper "
    "kindle linen mortar nutmeg otter pantry quiver russet sorrel trellis upland vessel walnut "
    "cinder drover estuary fallow glimmer heron measured settled drifted recovered considerably "
    "gradually the a of and with under over near beside along across from into upon"
).split()
INSERTED = ["Inserted", "Another", "Further", "Added", "Extra", "Newly"]
# TeX classes whose own page styles are kept; the others get fancyhdr's.
OWN_FURNITURE = {"ieee-conference", "ieee-journal", "elsarticle", "revtex", "llncs"}
HEADINGS = ["Introduction", "Methods", "Measurements", "Results", "Discussion", "Remarks", "Outlook"]


def prose(rng, count):
    """About count words in sentences of six to fourteen words."""
    out = []
    total = 0
    while total < count:
        n = rng.randint(6, 14)
        s = [rng.choice(VOCABULARY) for _ in range(n)]
        s[0] = s[0].capitalize()
        out.append(" ".join(s) + ".")
        total += n
    return " ".join(out)


def short(rng, count):
    return " ".join(rng.choice(VOCABULARY) for _ in range(count))


class Layout:
    """One layout's ingredients and blocks, the same for both files: a list
    of ("heading", text), ("body", text), ("list", [items]), ("table",
    rows), ("float", caption); body paragraphs may carry a footnote."""

    def __init__(self, seed):
        rng = random.Random(seed)
        self.seed = seed
        self.engine = rng.choice(["office", "office", "office", "tex", "tex"])
        self.columns = rng.choice([1, 2, 2, 3, 4])
        self.gap = round(rng.uniform(0.3, 1.0), 2)
        self.header = rng.random() < 0.5
        self.footer = rng.choice(["none", "number", "page-of"])
        self.footnotes = rng.random() < 0.35
        self.floats = rng.random() < 0.35
        self.tables = rng.random() < 0.35
        self.lists = rng.random() < 0.35
        self.headings = rng.random() < 0.6
        self.spacing = rng.choice([1.0, 1.0, 1.15, 1.5, 2.0])
        self.dropcaps = rng.random() < 0.25
        self.justify = rng.random() < 0.7
        self.texclass = None
        if self.engine == "tex":
            self.texclass = rng.choice(["article", "article-twocolumn", "multicol", "multicol", "scrartcl",
                                        "ieee-conference", "ieee-journal", "elsarticle", "revtex", "amsart",
                                        "llncs"])
            if self.texclass in ("article", "amsart", "llncs"):
                self.columns = 1
            elif self.texclass != "multicol":
                self.columns = 2
            if self.texclass in OWN_FURNITURE:
                # These classes keep their own running heads, page
                # numbers and spacing.
                self.header, self.footer, self.spacing = False, "none", 1.0
        paragraphs = rng.randint(8, 22 if self.columns > 1 else 14)
        self.blocks = []
        heads = iter(HEADINGS)
        for i in range(paragraphs):
            if self.headings and i % 5 == 0:
                self.blocks.append(("heading", next(heads)))
            note = short(rng, rng.randint(8, 20)).capitalize() + "." if self.footnotes and rng.random() < 0.2 else None
            self.blocks.append(("body", prose(rng, rng.randint(35, 85)), note))
            if self.lists and rng.random() < 0.15:
                self.blocks.append(("list", [short(rng, rng.randint(3, 12)).capitalize() for _ in range(3)]))
            if self.tables and rng.random() < 0.12:
                self.blocks.append(("table", [[short(rng, 2) for _ in range(3)] for _ in range(3)]))
            if self.floats and rng.random() < 0.12:
                self.blocks.append(("float", "Figure: " + short(rng, 5) + "."))
        # Words go into body paragraphs with at least one unchanged body
        # paragraph between them: two changed paragraphs in a row are one
        # difference, as the engine groups a run of changed lines.
        bodies = [i for i, b in enumerate(self.blocks) if b[0] == "body"]
        k = rng.randint(1, 4)
        picked = sorted(rng.sample(range(len(bodies) - k + 1), k))
        self.at = [bodies[p + n] for n, p in enumerate(picked)]
        self.words = INSERTED[:k]

    def ingredients(self):
        out = ["tex " + self.texclass if self.engine == "tex" else "office"]
        if self.columns > 1 and (self.engine == "office" or self.texclass == "multicol"):
            out.append("%d col gap %.2fcm" % (self.columns, self.gap))
        else:
            out.append("%d col" % self.columns)
        for flag, name in ((self.header, "header"), (self.footnotes, "footnotes"), (self.floats, "floats"),
                           (self.tables, "tables"), (self.lists, "lists"), (self.headings, "headings"),
                           (self.dropcaps, "dropcaps")):
            if flag:
                out.append(name)
        if self.footer != "none":
            out.append("footer " + self.footer)
        if self.spacing != 1.0:
            out.append("spacing %g" % self.spacing)
        return out

    def variant(self, changed):
        """The blocks, with the words put in when changed."""
        blocks = list(self.blocks)
        if changed:
            for i, w in zip(self.at, self.words):
                blocks[i] = ("body", w + " " + blocks[i][1], blocks[i][2])
        return blocks

    def drops(self):
        """Indices of the body paragraphs set with a drop cap: the first
        after each heading (or the first of all)."""
        if not self.dropcaps:
            return set()
        out = set()
        previous = None
        for i, b in enumerate(self.blocks):
            if b[0] == "body" and previous in (None, "heading"):
                out.add(i)
            previous = b[0]
        return out


# --- LibreOffice ---------------------------------------------------------------

FODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:font-face-decls><style:font-face style:name="Liberation Serif" svg:font-family="'Liberation Serif'"/>
</office:font-face-decls>
<office:styles>
<style:style style:name="Body" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"
 fo:text-align="{align}" fo:line-height="{spacing}%"/><style:text-properties style:font-name="Liberation Serif"
 fo:font-size="{size}pt"/></style:style>
<style:style style:name="Drop" style:family="paragraph" style:parent-style-name="Body"><style:paragraph-properties>
<style:drop-cap style:lines="{droplines}" style:length="1" style:distance="0.1cm"/></style:paragraph-properties>
</style:style>
<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:margin-top="0.3cm"
 fo:margin-bottom="0.2cm" fo:keep-with-next="always"/><style:text-properties style:font-name="Liberation Serif"
 fo:font-size="13pt" fo:font-weight="bold"/></style:style>
<style:style style:name="Cell" style:family="paragraph"><style:text-properties style:font-name="Liberation Serif"
 fo:font-size="10pt"/></style:style>
<style:style style:name="Footnote" style:family="paragraph"><style:text-properties
 style:font-name="Liberation Serif" fo:font-size="9pt"/></style:style>
<text:list-style style:name="Bullets"><text:list-level-style-bullet text:level="1" text:bullet-char="&#x2022;">
<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">
<style:list-level-label-alignment text:label-followed-by="listtab" text:list-tab-stop-position="0.6cm"
 fo:text-indent="-0.4cm" fo:margin-left="0.6cm"/></style:list-level-properties></text:list-level-style-bullet>
</text:list-style>
</office:styles>
<office:automatic-styles>
<style:style style:name="Frame" style:family="graphic"><style:graphic-properties style:wrap="none"
 style:vertical-pos="top" style:vertical-rel="paragraph" style:horizontal-pos="center"
 style:horizontal-rel="paragraph" fo:border="0.05cm solid #000000" fo:padding="0.2cm"/></style:style>
<style:style style:name="Table" style:family="table"><style:table-properties style:width="{tablewidth}cm"
 table:align="left"/></style:style>
<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="{width}cm"
 fo:page-height="{height}cm" fo:margin-top="2cm" fo:margin-bottom="2cm" fo:margin-left="2cm"
 fo:margin-right="2cm">{columns}</style:page-layout-properties>{furniture}</style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="PL">{master}
</style:master-page></office:master-styles>
<office:body><office:text>
"""
FODT_TAIL = "</office:text></office:body></office:document>\n"


def fodt(layout, blocks):
    rng = random.Random(layout.seed * 31 + 7)
    letter = rng.random() < 0.3
    width = 21.59 if letter else 21.0
    columns = ""
    if layout.columns > 1:
        columns = '<style:columns fo:column-count="%d" fo:column-gap="%gcm"/>' % (layout.columns, layout.gap)
    furniture = master = ""
    if layout.header:
        master += ('<style:header><text:p text:style-name="Cell">The Upland Review</text:p>'
                   '<text:p text:style-name="Cell">Volume 7, Issue 2</text:p></style:header>')
        furniture += ('<style:header-style><style:header-footer-properties fo:min-height="0cm"'
                      ' fo:margin-bottom="0.4cm"/></style:header-style>')
    if layout.footer != "none":
        number = '<text:page-number text:select-page="current">1</text:page-number>'
        text = number if layout.footer == "number" else "Page %s of <text:page-count>1</text:page-count>" % number
        master += '<style:footer><text:p text:style-name="Cell">%s</text:p></style:footer>' % text
        furniture += ('<style:footer-style><style:header-footer-properties fo:min-height="0cm"'
                      ' fo:margin-top="0.4cm"/></style:footer-style>')
    column_width = (width - 4 - (layout.columns - 1) * layout.gap) / layout.columns
    doc = FODT_HEAD.format(align="justify" if layout.justify else "start", spacing=int(layout.spacing * 100),
                           size=rng.choice([10, 11, 12]), droplines=rng.choice([2, 3]),
                           tablewidth="%.2f" % (column_width * 0.95), width=width,
                           height=27.94 if letter else 29.7, columns=columns, furniture=furniture, master=master)
    drops = layout.drops()
    figures = 0
    for i, b in enumerate(blocks):
        if b[0] == "heading":
            doc += '<text:p text:style-name="Head">%s</text:p>\n' % b[1]
        elif b[0] == "body":
            text = b[1]
            if b[2]:
                # The note's mark after the paragraph's second sentence.
                cut = text.index(". ") + 1 if ". " in text else len(text)
                text = (text[:cut] + '<text:note text:note-class="footnote"><text:note-citation>1'
                        '</text:note-citation><text:note-body><text:p text:style-name="Footnote">%s</text:p>'
                        '</text:note-body></text:note>' % b[2] + text[cut:])
            doc += '<text:p text:style-name="%s">%s</text:p>\n' % ("Drop" if i in drops else "Body", text)
        elif b[0] == "list":
            doc += '<text:list text:style-name="Bullets">%s</text:list>\n' % "".join(
                '<text:list-item><text:p text:style-name="Body">%s</text:p></text:list-item>' % item for item in b[1])
        elif b[0] == "table":
            doc += '<table:table table:name="T%d" table:style-name="Table"><table:table-column' \
                   ' table:number-columns-repeated="3"/>' % i
            for row in b[1]:
                doc += "<table:table-row>" + "".join(
                    '<table:table-cell><text:p text:style-name="Cell">%s</text:p></table:table-cell>' % c
                    for c in row) + "</table:table-row>"
            doc += "</table:table>\n"
        elif b[0] == "float":
            figures += 1
            doc += ('<text:p text:style-name="Body"><draw:frame draw:style-name="Frame" draw:name="F%d"'
                    ' text:anchor-type="paragraph" svg:width="%.2fcm" svg:height="2.5cm" draw:z-index="%d">'
                    '<draw:text-box><text:p text:style-name="Cell">%s</text:p></draw:text-box></draw:frame>'
                    '</text:p>\n' % (figures, column_width * 0.8, figures, b[1]))
    return doc + FODT_TAIL


# --- TeX -----------------------------------------------------------------------

TEX_CLASSES = {
    "article": "\\documentclass[{size}]{{article}}",
    "article-twocolumn": "\\documentclass[{size},twocolumn]{{article}}",
    "multicol": "\\documentclass[{size}]{{article}}",
    "scrartcl": "\\documentclass[twocolumn,{size}]{{scrartcl}}",
    "ieee-conference": "\\documentclass[conference]{{IEEEtran}}",
    "ieee-journal": "\\documentclass[journal,twoside]{{IEEEtran}}",
    "elsarticle": "\\documentclass[3p,twocolumn]{{elsarticle}}",
    "revtex": "\\documentclass[aps,prl,twocolumn]{{revtex4-2}}",
    "amsart": "\\documentclass[{size}]{{amsart}}",
    "llncs": "\\documentclass{{llncs}}",
}


def tex(layout, blocks):
    rng = random.Random(layout.seed * 31 + 7)
    cls = layout.texclass
    out = ["\\pdfinfoomitdate=1 \\pdftrailerid{} \\pdfsuppressptexinfo=-1\n",
           TEX_CLASSES[cls].format(size=rng.choice(["10pt", "11pt", "12pt"])) + "\n",
           "\\usepackage{lettrine}\n"]
    if cls == "multicol":
        out.append("\\usepackage{multicol}\n\\setlength{\\columnsep}{%gcm}\n" % layout.gap)
    if cls not in OWN_FURNITURE:
        out.append("\\usepackage{setspace}\n")
        if layout.header or layout.footer != "none":
            out.append("\\usepackage{fancyhdr}\n\\pagestyle{fancy}\n\\fancyhf{}\n")
            if not layout.header:
                out.append("\\renewcommand{\\headrulewidth}{0pt}\n")
            if layout.header:
                out.append("\\fancyhead[L]{The Upland Review}\\fancyhead[R]{Volume 7, Issue 2}\n")
            if layout.footer == "number":
                out.append("\\fancyfoot[C]{\\thepage}\n")
            elif layout.footer == "page-of":
                out.append("\\fancyfoot[C]{Page \\thepage}\n")
        else:
            out.append("\\pagestyle{empty}\n")
    if cls == "ieee-journal":
        out.append("\\markboth{Journal of Upland Keeping, Vol.~7, No.~2}{Kettleby: Drift of Kettle Lanterns}\n")
    out.append("\\begin{document}\n")
    if cls not in OWN_FURNITURE and layout.spacing != 1.0:
        out.append("\\setstretch{%g}\n" % layout.spacing)
    if cls in ("ieee-conference", "ieee-journal", "llncs", "amsart"):
        out.append("\\title{Drift of Kettle Lanterns}\n\\author{Mara Kettleby}\n")
        if cls == "llncs":
            out.append("\\institute{Upland Institute}\n")
        out.append("\\maketitle\n")
    if cls == "elsarticle":
        out.append("\\begin{frontmatter}\\title{Drift of Kettle Lanterns}\\author{Mara Kettleby}"
                   "\\end{frontmatter}\n")
    if cls == "revtex":
        out.append("\\title{Drift of Kettle Lanterns}\\author{Mara Kettleby}\\affiliation{Upland Institute}"
                   "\\maketitle\n")
    if cls == "multicol" and layout.columns > 1:
        out.append("\\begin{multicols}{%d}\n" % layout.columns)
    drops = layout.drops()
    star = "*" if cls == "multicol" and layout.columns > 1 else ""
    for i, b in enumerate(blocks):
        if b[0] == "heading":
            out.append("\\section%s{%s}\n\n" % (star, b[1]))
        elif b[0] == "body":
            text = b[1]
            if b[2]:
                cut = text.index(". ") + 1 if ". " in text else len(text)
                text = text[:cut] + "\\footnote{%s}" % b[2] + text[cut:]
            if i in drops:
                first, rest = text.split(" ", 1)
                text = "\\lettrine{%s}{%s} %s" % (first[0], first[1:], rest)
            out.append(text + "\n\n")
        elif b[0] == "list":
            out.append("\\begin{itemize}\n" + "".join("\\item %s\n" % item for item in b[1]) + "\\end{itemize}\n\n")
        elif b[0] == "table":
            rows = " \\\\\n".join(" & ".join(r) for r in b[1])
            body = "\\begin{tabular}{lll}\\hline\n%s \\\\ \\hline\n\\end{tabular}" % rows
            if star:
                # multicol takes no floats: the table stands where it is.
                out.append("\\begin{center}%s\\end{center}\n\n" % body)
            else:
                out.append("\\begin{table}[tb]\\centering\\caption{Ledger}%s\\end{table}\n\n" % body)
        elif b[0] == "float":
            box = "\\fbox{\\rule{0pt}{2.5cm}\\rule{0.8\\linewidth}{0pt}}"
            if star:
                out.append("\\begin{center}%s\\\\ %s\\end{center}\n\n" % (box, b[1]))
            else:
                out.append("\\begin{figure}[tb]\\centering%s\\caption{%s}\\end{figure}\n\n" % (box, b[1]))
    if star:
        out.append("\\end{multicols}\n")
    out.append("\\end{document}\n")
    return "".join(out)


def run_tex(source, folder, name):
    path = os.path.join(folder, name + ".tex")
    with open(path, "w", encoding="utf-8") as f:
        f.write(source)
    # Twice, so floats and marks settle.
    for _ in range(2):
        done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", name + ".tex"], cwd=folder,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              env=dict(os.environ, SOURCE_DATE_EPOCH="0", FORCE_SOURCE_DATE="1"))
        if done.returncode != 0:
            return False
    return True


def make(seeds, out, jobs):
    """Makes the layouts of the seeds in out; returns {name: description}
    of those made (a layout that could not be typeset is left out and
    named with its log in the description's "error")."""
    os.makedirs(out, exist_ok=True)
    made = {}
    office = []
    with tempfile.TemporaryDirectory(prefix="kestrane-layouts-") as work:
        texjobs = []
        for seed in seeds:
            layout = Layout(seed)
            name = "layout-%04d" % seed
            made[name] = {"seed": seed, "words": layout.words, "ingredients": layout.ingredients()}
            for variant, changed in (("a", False), ("b", True)):
                blocks = layout.variant(changed)
                if layout.engine == "office":
                    src = os.path.join(work, "%s-%s.fodt" % (name, variant))
                    with open(src, "w", encoding="utf-8") as f:
                        f.write(fodt(layout, blocks))
                    office.append(src)
                else:
                    texjobs.append((tex(layout, blocks), name, variant))

        def office_chunk(index):
            chunk = office[index::jobs]
            if not chunk:
                return
            folder = os.path.join(work, "pdf%d" % index)
            subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(work, "lo%d" % index),
                            "--headless", "--convert-to", "pdf", "--outdir", folder] + chunk,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for src in chunk:
                pdf = os.path.join(folder, os.path.basename(src)[:-5] + ".pdf")
                if os.path.exists(pdf):
                    shutil.move(pdf, os.path.join(out, os.path.basename(pdf)))

        def tex_one(job):
            source, name, variant = job
            folder = os.path.join(work, "%s-%s" % (name, variant))
            os.mkdir(folder)
            if run_tex(source, folder, "paper"):
                shutil.move(os.path.join(folder, "paper.pdf"), os.path.join(out, "%s-%s.pdf" % (name, variant)))
            else:
                shutil.copy(os.path.join(folder, "paper.tex"), os.path.join(out, "%s-%s.tex" % (name, variant)))

        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            waits = [pool.submit(office_chunk, i) for i in range(jobs)]
            waits += [pool.submit(tex_one, j) for j in texjobs]
            for w in waits:
                w.result()
    for name, description in made.items():
        missing = [v for v in "ab" if not os.path.exists(os.path.join(out, "%s-%s.pdf" % (name, v)))]
        if missing:
            description["error"] = "not made: " + ", ".join(missing)
        with open(os.path.join(out, name + ".json"), "w", encoding="utf-8") as f:
            json.dump(description, f, indent=1)
    return made


def main():
    parser = argparse.ArgumentParser(description="Makes random PDF layout pairs.")
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    made = make(range(args.seed, args.seed + args.count), args.out, args.jobs)
    for name, description in sorted(made.items()):
        print(name, description.get("error", "made"), " / ".join(description["ingredients"]))


if __name__ == "__main__":
    main()
