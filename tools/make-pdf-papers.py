#!/usr/bin/env python3
"""Makes the TeX paper pairs under tests/data/pdfpapers.

Each paper is a short text of our own, typeset by one of TeX's conference
and journal classes: a title and abstract across the page, an author
block, two columns with headings, footnotes, a float and an equation, at
most two pages. The source NAME.tex is written here from the prose below;
NAME-a.pdf is typeset from it, NAME-b.pdf from the same source with one
word put before one paragraph of each column (the "%INSERT word" comments):
the first paragraph of each column whose word moves nothing else of the
page (no line across a float, a footnote or the foot of the column), as
pdftotext -raw shows the words in the order the PDF writes them.
pdftotext's reading of each PDF (its default mode, and -raw) is kept
beside it as NAME-a.txt, NAME-a.raw.txt (and the same for b), so the tests
need neither TeX nor poppler's tools.

Needs pdflatex with Debian's texlive-publishers, texlive-latex-extra,
texlive-fonts-extra, texlive-science and texlive-plain-generic, and
pdftotext and pdfinfo (poppler-utils):

    python3 tools/make-pdf-papers.py [NAME ...]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "data", "pdfpapers")

INSERTED = ["Inserted", "Another", "Further", "Added"]

# --- Prose ---------------------------------------------------------------------

NOUNS = ("lantern kettle ledger harbour quarry orchard cobble hedge culvert furnace bellows sluice "
         "millrace granary beacon trellis cistern causeway windmill mooring tannery loom").split()
PLACES = ("hamlet valley estuary upland parish township lowland headland riverbank marshland "
          "hillside crossroads").split()
QUALITIES = ("temperature circumference displacement conductivity permeability orientation irregularity "
             "accumulation consolidation alignment distribution settlement").split()
ADVERBS = ("considerably independently systematically unexpectedly approximately noticeably "
           "substantially gradually").split()
SEASONS = "winter spring summer autumn harvest thaw".split()
VERBS = ("changed shifted settled drifted weakened recovered").split()
KEEPERS = ("keepers surveyors millers carters wardens tenants").split()
NUMBERS = "two three four five six seven eight nine eleven twelve".split()


class Prose:
    """Sentences from a fixed generator: the same seed gives the same text
    on every run."""

    def __init__(self, seed):
        self.state = seed * 7919 + 17

    def pick(self, items):
        self.state = (self.state * 1103515245 + 12345) % 2147483648
        return items[(self.state >> 8) % len(items)]

    def sentence(self):
        p = self.pick
        forms = [
            lambda: "The %s of the %s %s %s during the %s" % (p(QUALITIES), p(NOUNS), p(VERBS), p(ADVERBS), p(SEASONS)),
            lambda: "We measured every %s in %s %ss and recorded its %s once a week" % (
                p(NOUNS), p(NUMBERS), p(PLACES), p(QUALITIES)),
            lambda: "In the %s the %s of a %s %s %s, while the %s stayed where it was" % (
                p(PLACES), p(QUALITIES), p(NOUNS), p(VERBS), p(ADVERBS), p(NOUNS)),
            lambda: "The %s of the %s say that the %s %s more after a wet %s than after a dry one" % (
                p(KEEPERS), p(PLACES), p(NOUNS), p(VERBS), p(SEASONS)),
            lambda: "This explains why the %s near the %s needs attention every %s" % (
                p(NOUNS), p(NOUNS), p(SEASONS)),
            lambda: "Neither the %s nor the %s of the %s %s as much as the %s expected" % (
                p(QUALITIES), p(QUALITIES), p(NOUNS), p(VERBS), p(KEEPERS)),
            lambda: "A %s that is kept dry keeps its %s %s longer than one left open to the weather" % (
                p(NOUNS), p(QUALITIES), p(ADVERBS)),
            lambda: "Over %s %ss the %s of the %s %s by a hand's width at most" % (
                p(NUMBERS), p(SEASONS), p(QUALITIES), p(NOUNS), p(VERBS)),
        ]
        s = p(forms)()
        return s[0].upper() + s[1:] + "."

    def paragraph(self, sentences):
        return " ".join(self.sentence() for _ in range(sentences))


# --- Bodies ------------------------------------------------------------------------

def body(seed, sections, footnotes=(), equation=None, floats=None, paragraph_sentences=5):
    """The sections of a paper: (heading, paragraphs) each, every paragraph
    after a "%PARA" comment where a word may be put; footnotes lists the
    paragraphs (counted through the paper) that end with a footnote; the
    equation follows the first sentence of that paragraph; floats maps a
    paragraph's index to the float written before it."""
    prose = Prose(seed)
    out = []
    index = 0
    for heading, count in sections:
        out.append("\\section{%s}\n" % heading)
        for _ in range(count):
            if floats and index in floats:
                out.append(floats[index] + "\n")
            text = prose.paragraph(paragraph_sentences)
            if index == equation:
                first, rest = text.split(". ", 1)
                text = (first + ", which we write as\n\\begin{equation}\nd = a\\,w + b\\,t + c,\n\\end{equation}\n"
                        "where $w$ counts the days of wind and $t$ the age of the post in years. " + rest)
            if index in footnotes:
                text = text[:-1] + ".\\footnote{%s}" % prose.sentence()
            out.append("%PARA\n")
            out.append(text + "\n\n")
            index += 1
    return "".join(out)


def abstract_text(seed):
    return Prose(seed + 1000).paragraph(4)


TITLE = "Seasonal %s of %s in %s"


def title(seed):
    p = Prose(seed + 2000)
    return TITLE % (p.pick(["Drift", "Settling", "Wear", "Shifting"]), p.pick(["Lanterns", "Cobbles", "Hedges",
                                                                                  "Culverts", "Sluices"]),
                    p.pick(["Upland Hamlets", "Harbour Lanes", "Marsh Parishes", "River Townships"]))


TABLE = r"""\begin{table}[t]
\caption{Measured %s per season}
\centering
\begin{tabular}{lrr}
Place & Posts & Change (cm)\\\hline
Copper & 14 & 3.2\\
Marble & 11 & 2.7\\
Willow & 9 & 1.9\\
\end{tabular}
\end{table}"""

FIGURE = r"""\begin{figure}[t]
\centering
\setlength{\unitlength}{1mm}
\begin{picture}(60,18)
\put(0,0){\line(1,0){60}}
\put(0,0){\line(0,1){10}}
\put(60,0){\line(0,1){10}}
\qbezier(0,5)(30,15)(60,5)
\put(24,12){ridge}
\end{picture}
\caption{The profile of a %s after two winters.}
\end{figure}"""

HEAD = "\\pdfinfoomitdate=1 \\pdftrailerid{} \\pdfsuppressptexinfo=-1\n"
SECTIONS = [("Introduction", 3), ("Earlier Counts", 2), ("Survey", 4), ("Results", 4), ("Conclusion", 3)]
LONGER = SECTIONS[:4] + [("Discussion", 3), ("Conclusion", 2)]


def paper(seed, preamble, front, sections=SECTIONS, after_front="", tail="", **kw):
    text = body(seed, sections, **kw)
    return preamble + HEAD + "\\begin{document}\n" + front + after_front + text + tail + "\\end{document}\n"


# --- The papers -----------------------------------------------------------------------


def ieee_conference():
    s = 11
    front = (r"""\title{%s}
\author{\IEEEauthorblockN{Mara Kettleby}
\IEEEauthorblockA{Harbour Institute\\Copper Village\\mara@harbour.example}
\and
\IEEEauthorblockN{Tobin Ferrow}
\IEEEauthorblockA{Quarry College\\Marble Ridge\\tobin@quarry.example}
\and
\IEEEauthorblockN{Elsa Wicken}
\IEEEauthorblockA{Orchard Lab\\Willow Dale\\elsa@orchard.example}}
\maketitle
\begin{abstract}
%s
\end{abstract}
\begin{IEEEkeywords}
lanterns, drift, upland survey
\end{IEEEkeywords}
""" % (title(s), abstract_text(s)))
    copyright_block = r"""\begin{figure}[b]
\footnotesize\noindent\rule{\columnwidth}{0.4pt}\\
Permission to copy this survey in whole or in part is granted to every
keeper, provided the copies name the hamlets that made it.\\
Upland Keepers' Meeting 2026, Copper Village. 979-8-0000-0000-0/26/\$31.00
\end{figure}
"""
    return paper(s, "\\documentclass[conference]{IEEEtran}\n", front,
                 after_front=copyright_block,
                 footnotes=(5,), equation=9, floats={8: TABLE % "drift"})


def ieee_journal():
    s = 12
    front = (r"""\title{%s}
\author{Oriel~Thackway,~\IEEEmembership{Member,~UKS,}
        Pell~Marrowby,
        and~Wren~Halloway%%
\thanks{O. Thackway and P. Marrowby are with the Harbour Institute, Copper Village (e-mail: oriel@harbour.example).}%%
\thanks{W. Halloway is with Quarry College, Marble Ridge.}%%
\thanks{Manuscript received April 19, 2026; revised August 26, 2026.}}
\markboth{Journal of Upland Surveys,~Vol.~14, No.~8, August~2026}{Thackway \MakeLowercase{\textit{et al.}}: %s}
\maketitle
\begin{abstract}
%s
\end{abstract}
\begin{IEEEkeywords}
settling, cobbles, drainage
\end{IEEEkeywords}
""" % (title(s), title(s), abstract_text(s)))
    return paper(s, "\\documentclass[journal]{IEEEtran}\n", front,
                 footnotes=(3, 12), equation=8,
                 floats={7: FIGURE % "lane"}, sections=LONGER)


def acm_front(s, authors):
    return (r"""\title{%s}
%s
\begin{abstract}
%s
\end{abstract}
\keywords{drift, survey, upland hamlets}
\maketitle
""" % (title(s), authors, abstract_text(s)))


ACM_AUTHORS = r"""\author{Mara Kettleby}
\affiliation{\institution{Harbour Institute}\city{Copper Village}\country{Upland}}
\email{mara@harbour.example}
\author{Tobin Ferrow}
\affiliation{\institution{Quarry College}\city{Marble Ridge}\country{Upland}}
\email{tobin@quarry.example}
"""

ACM_SETTINGS = r"""\setcopyright{acmcopyright}
\copyrightyear{2026}
\acmYear{2026}
\acmDOI{10.0000/0000000.0000000}
\acmConference[UKM '26]{Upland Keepers' Meeting}{June 3--5, 2026}{Copper Village, Upland}
\acmBooktitle{Upland Keepers' Meeting (UKM '26), June 3--5, 2026, Copper Village, Upland}
\acmPrice{15.00}
\acmISBN{978-1-0000-0000-0/26/06}
\settopmatter{printacmref=false}
\renewcommand\footnotetextcopyrightpermission[1]{}
"""


def acm_sigconf():
    s = 13
    return paper(s, "\\documentclass[sigconf]{acmart}\n" + ACM_SETTINGS.replace(
        "\\renewcommand\\footnotetextcopyrightpermission[1]{}\n", ""), acm_front(s, ACM_AUTHORS),
                 footnotes=(4,), equation=9,
                 floats={8: TABLE % "wear"})


def acm_sigplan():
    s = 14
    authors = ACM_AUTHORS + r"""\author{Elsa Wicken}
\affiliation{\institution{Orchard Lab}\city{Willow Dale}\country{Upland}}
\email{elsa@orchard.example}
"""
    return paper(s, "\\documentclass[sigplan,screen]{acmart}\n" + ACM_SETTINGS.replace(
        "\\renewcommand\\footnotetextcopyrightpermission[1]{}\n", ""), acm_front(s, authors),
                 footnotes=(6,), equation=3,
                 floats={12: FIGURE % "hedge"})


def revtex(options, s, **kw):
    front = (r"""\title{%s}
\author{Oriel Thackway}
\affiliation{Harbour Institute, Copper Village}
\author{Pell Marrowby}
\affiliation{Quarry College, Marble Ridge}
\begin{abstract}
%s
\end{abstract}
\maketitle
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[%s]{revtex4-2}\n\\usepackage{mathptmx}\n" % options, front, **kw)


def revtex_prl():
    return revtex("twocolumn,aps,prl,superscriptaddress,nofootinbib", 15,
                  footnotes=(2, 11), equation=7,
                  floats={5: FIGURE % "lane"})


def revtex_pra():
    return revtex("twocolumn,aps,pra,nofootinbib", 16, footnotes=(3,), equation=12, floats={9: TABLE % "settling"})


def elsarticle():
    s = 17
    front = (r"""\begin{frontmatter}
\title{%s}
\author[hi]{Mara Kettleby\corref{cor}}
\ead{mara@harbour.example}
\author[qc]{Tobin Ferrow}
\cortext[cor]{Corresponding author}
\affiliation[hi]{organization={Harbour Institute}, city={Copper Village}, country={Upland}}
\affiliation[qc]{organization={Quarry College}, city={Marble Ridge}, country={Upland}}
\begin{abstract}
%s
\end{abstract}
\begin{keyword}
drift \sep survey \sep upland hamlets
\end{keyword}
\end{frontmatter}
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[5p,times]{elsarticle}\n", front,
                 footnotes=(5,), equation=9,
                 floats={8: TABLE % "drift"})


def article_twocolumn():
    s = 18
    front = (r"""\twocolumn[{\centering{\LARGE\bfseries %s\par}\vspace{1em}
{\large Wren Halloway and Oriel Thackway\par}Harbour Institute, Copper Village\par\vspace{1em}
\begin{minipage}{0.8\textwidth}\small\textbf{Abstract.} %s\end{minipage}\par\vspace{2em}}]
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[10pt,twocolumn]{article}\n\\usepackage[a4paper,margin=2cm]{geometry}\n"
                 "\\usepackage{mathptmx}\n", front, footnotes=(4, 13), equation=10, floats={6: FIGURE % "causeway"}, sections=LONGER)


def article_beside():
    # The title on the left, the author block beside it on the right.
    s = 19
    front = (r"""\twocolumn[{\begin{minipage}[t]{0.6\textwidth}\raggedright{\LARGE\bfseries %s\par}\end{minipage}\hfill
\begin{minipage}[t]{0.35\textwidth}\raggedleft Wren Halloway\\Harbour Institute\\Copper Village\\[0.5em]
Oriel Thackway\\Quarry College\\Marble Ridge\end{minipage}\par\vspace{1.5em}
{\small\textbf{Abstract.} %s\par}\vspace{2em}}]
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[10pt,twocolumn]{article}\n\\usepackage[a4paper,margin=2cm]{geometry}\n"
                 "\\usepackage{mathptmx}\n", front, footnotes=(5,), equation=9, floats={12: TABLE % "wear"}, sections=LONGER)


def mnras():
    s = 20
    front = (r"""\title[%s]{%s}
\author[M. Kettleby et al.]{Mara Kettleby,$^{1}$\thanks{E-mail: mara@harbour.example}
Tobin Ferrow$^{2}$ and Elsa Wicken$^{1}$
\\ $^{1}$Harbour Institute, Copper Village, Upland
\\ $^{2}$Quarry College, Marble Ridge, Upland}
\date{Accepted 2026 June 3. Received 2026 May 1}
\pubyear{2026}
\begin{document}
\label{firstpage}
\pagerange{\pageref{firstpage}--\pageref{lastpage}}
\maketitle
\begin{abstract}
%s
\end{abstract}
\begin{keywords}
lanterns -- drift -- upland surveys
\end{keywords}
""" % ("Drift", title(s), abstract_text(s)))
    text = body(s, SECTIONS, footnotes=(4,),
                equation=10, floats={8: TABLE % "drift"})
    return "\\documentclass[fleqn,usenatbib]{mnras}\n" + HEAD + front + text + "\\label{lastpage}\n\\end{document}\n"


def aastex():
    s = 21
    front = (r"""\title{%s}
\author[0000-0000-0000-0001]{Oriel Thackway}
\affiliation{Harbour Institute, Copper Village, Upland}
\author{Pell Marrowby}
\affiliation{Quarry College, Marble Ridge, Upland}
\begin{abstract}
%s
\end{abstract}
\keywords{Cobbles --- Settling --- Harbour lanes}
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[twocolumn]{aastex631}\n", front,
                 footnotes=(3,), equation=10,
                 floats={7: FIGURE % "lane"})


def ieee_compsoc():
    s = 22
    front = (r"""\title{%s}
\author{\IEEEauthorblockN{Wren Halloway\IEEEauthorrefmark{1},
Oriel Thackway\IEEEauthorrefmark{2}}
\IEEEauthorblockA{\IEEEauthorrefmark{1}Harbour Institute, Copper Village\\ wren@harbour.example}
\IEEEauthorblockA{\IEEEauthorrefmark{2}Quarry College, Marble Ridge\\ oriel@quarry.example}}
\IEEEtitleabstractindextext{\begin{abstract}
%s
\end{abstract}}
\maketitle
""" % (title(s), abstract_text(s)))
    return paper(s, "\\documentclass[10pt,conference,compsoc]{IEEEtran}\n", front,
                 footnotes=(5, 12), equation=9,
                 floats={8: TABLE % "settling"})


PAPERS = {
    "ieee-conference": ieee_conference,
    "ieee-journal": ieee_journal,
    "ieee-compsoc": ieee_compsoc,
    "acm-sigconf": acm_sigconf,
    "acm-sigplan": acm_sigplan,
    "revtex-prl": revtex_prl,
    "revtex-pra": revtex_pra,
    "elsarticle-5p": elsarticle,
    "article-twocolumn": article_twocolumn,
    "article-beside": article_beside,
    "mnras": mnras,
    "aastex": aastex,
}

# --- Typesetting --------------------------------------------------------------------------


def typeset(tmp, stem, text, aux=None):
    """The PDF of text; two runs, or one run on the cross references of an
    earlier run (aux)."""
    path = os.path.join(tmp, stem + ".tex")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if aux:
        shutil.copy(aux, os.path.join(tmp, stem + ".aux"))
    env = dict(os.environ, SOURCE_DATE_EPOCH="0", FORCE_SOURCE_DATE="1")
    for _ in range(1 if aux else 2):
        done = subprocess.run(["pdflatex", "-interaction=nonstopmode", "-halt-on-error", stem + ".tex"], cwd=tmp,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
        if done.returncode != 0:
            sys.exit("pdflatex failed on %s:\n%s" % (stem, done.stdout.decode(errors="replace")[-3000:]))
    return os.path.join(tmp, stem + ".pdf")


def pdftotext(pdf, *options):
    return subprocess.run(["pdftotext"] + list(options) + [pdf, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], check=True, stdout=subprocess.PIPE).stdout.decode()
    return int(re.search(r"Pages:\s+(\d+)", info).group(1))


def words_of(text):
    """The words of pdftotext's text, a word broken at a line-end hyphen
    whole again."""
    return re.findall(r"[^\W_]+", re.sub(r"(\w)-\n(\w)", r"\1\2", text).lower())


def only_inserted(a_pdf, b_pdf, words):
    """b's words in the order the PDF writes them (pdftotext -raw) are a's
    with the inserted words added and nothing moved: no float, footnote or
    column break changed places."""
    import difflib
    a = words_of(pdftotext(a_pdf, "-raw"))
    b = words_of(pdftotext(b_pdf, "-raw"))
    added = []
    for op, i1, i2, j1, j2 in difflib.SequenceMatcher(None, a, b, autojunk=False).get_opcodes():
        if op == "equal":
            continue
        if op != "insert" or j2 - j1 != 1:
            return False
        added.append(b[j1])
    return sorted(added) == sorted(w.lower() for w in words)


def columns_of(pdf, words):
    """(page, column) of each of the words, column 0 left and 1 right."""
    places = {}
    for number, page in enumerate(pdftotext(pdf, "-bbox").split("<page ")[1:], 1):
        width = float(re.search(r'width="([\d.]+)"', page).group(1))
        for m in re.finditer(r'<word xMin="([\d.]+)" [^>]*>(\w+)</word>', page):
            if m.group(2) in words:
                places.setdefault(m.group(2), (number, 0 if float(m.group(1)) < width / 2 else 1))
    return [places.get(w) for w in words]


def with_inserts(source, chosen):
    """The source with "%INSERT word" before the chosen paragraphs
    (paragraph index to word) and the other paragraph marks removed."""
    parts = source.split("%PARA\n")
    out = parts[0]
    for index, part in enumerate(parts[1:]):
        if index in chosen:
            out += "%%INSERT %s\n" % chosen[index]
        out += part
    return out


def choose(name, tmp, source, a_pdf, aux):
    """One paragraph in each column of text whose word, put before it,
    moves nothing else: for each column in turn, the first paragraph
    that starts in it and keeps the pair clean."""
    paragraphs = source.count("%PARA\n")
    columns = 2 * pages_of(a_pdf)
    chosen = {}
    start = 0
    for slot in range(columns):
        word = INSERTED[slot]
        for index in range(start, paragraphs):
            trial = dict(chosen)
            trial[index] = word
            text = re.sub(r"%INSERT (\S+)\n", r"\1 ", with_inserts(source, trial))
            b_pdf = typeset(tmp, "trial", text, aux)
            place = columns_of(b_pdf, [word])[0]
            if place is None or place > ((slot // 2) + 1, slot % 2):
                break
            if place == ((slot // 2) + 1, slot % 2) and only_inserted(a_pdf, b_pdf, trial.values()):
                chosen = trial
                start = index + 1
                break
        if len(chosen) != slot + 1:
            sys.exit("%s: no paragraph of column %d takes a word without moving others" % (name, slot + 1))
    return chosen


def make(name, tmp):
    source = PAPERS[name]()
    a_text = with_inserts(source, {})
    a_pdf = typeset(tmp, name + "-a", a_text)
    if pages_of(a_pdf) > 2:
        sys.exit("%s: %d pages" % (name, pages_of(a_pdf)))
    chosen = choose(name, tmp, source, a_pdf, os.path.join(tmp, name + "-a.aux"))
    source = with_inserts(source, chosen)
    with open(os.path.join(OUT, name + ".tex"), "w", encoding="utf-8") as f:
        f.write(source)
    b_pdf = typeset(tmp, name + "-b", re.sub(r"%INSERT (\S+)\n", r"\1 ", source))
    words = re.findall(r"%INSERT (\S+)\n", source)
    if not only_inserted(a_pdf, b_pdf, words):
        sys.exit("%s: the pair differs by more than its inserted words" % name)
    print("%s: %s" % (name, ", ".join("%s p%d c%d" % (w, p[0], p[1] + 1)
                                      for w, p in zip(words, columns_of(b_pdf, words)))))
    for variant, pdf in (("a", a_pdf), ("b", b_pdf)):
        stem = os.path.join(OUT, "%s-%s" % (name, variant))
        shutil.copy(pdf, stem + ".pdf")
        with open(stem + ".txt", "w", encoding="utf-8") as f:
            f.write(pdftotext(pdf))
        with open(stem + ".raw.txt", "w", encoding="utf-8") as f:
            f.write(pdftotext(pdf, "-raw"))


def main():
    names = sys.argv[1:] or sorted(PAPERS)
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        with tempfile.TemporaryDirectory() as tmp:
            make(name, tmp)


if __name__ == "__main__":
    main()
