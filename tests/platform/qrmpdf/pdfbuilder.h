// Test helper: writes small PDF files whose text sits exactly where a test
// wants it (standard Helvetica fonts, nothing embedded), so each layout
// rule can be shown on a page of a few words.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace pdftest {

// Builds a complete PDF in memory from runs of text at fixed positions and, if asked, saves it for
// a test to open. A page is a list of runs and each run becomes a text object of its own, so runs
// neither share a position nor depend on one another. Objects refer to each other by numbers
// worked out in advance from the page count, so the order in which buildPdf appends them must
// match those sums.
struct Run
{
    double x = 72;  // left edge, points from the left
    double y = 700; // baseline, points from the bottom
    double size = 12;
    std::string text;        // Latin-1 letters
    const char* font = "F1"; // F1 Helvetica, F2 Helvetica-Bold, F3 Helvetica-Oblique
};

using Page = std::vector<Run>;

// A web link over an area of a page (points from the bottom left).
struct Link
{
    // Counts from 0; a link naming a page past the end is still written as an object, but no page
    // lists it.
    size_t page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string url;
};

// Width of text in Helvetica at the size, from the font's metrics (the
// letters the tests use).
inline double helveticaWidth(const std::string& text, double size)
{
    // In thousandths of the size: E = mc adds up to 667 + 278 + 584 + 278 + 833 + 500 = 3140,
    // which at 12 points is 37.68 points. A character without a case counts as 556, the width of a
    // digit.
    double units = 0;
    for (char c : text) {
        switch (c) {
        case ' ':
        case ',':
        case '.': units += 278; break;
        case '(':
        case ')': units += 333; break;
        case '=': units += 584; break;
        case 'm': units += 833; break;
        case 'c':
        case 'k':
        case 's':
        case 'v':
        case 'x':
        case 'y':
        case 'z': units += 500; break;
        case 'f':
        case 't': units += 278; break;
        case 'i':
        case 'j':
        case 'l': units += 222; break;
        case 'r': units += 333; break;
        case 'w': units += 722; break;
        case 'E':
        case 'B':
        case 'P':
        case 'S':
        case 'K': units += 667; break;
        case 'M': units += 833; break;
        case 'W': units += 944; break;
        default: units += 556; break;
        }
    }
    return units * size / 1000.0;
}

inline std::string pdfString(const std::string& text)
{
    std::string out = "(";
    for (char c : text) {
        // A bare parenthesis or backslash could end the string early or change the next character,
        // so a(b is written as (a\(b).
        if (c == '(' || c == ')' || c == '\\')
            out.push_back('\\');
        out.push_back(c);
    }
    return out + ")";
}

inline QByteArray buildPdf(const std::vector<Page>& pages, const std::vector<Link>& links = {})
{
    std::vector<std::string> objects;
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(5 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    // The oblique font follows all pages: with two pages, 5 and 7 are pages, 6 and 8 their
    // contents, 9 is this font and links start at 10.
    const std::string italic = std::to_string(5 + 2 * pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        std::string annots;
        for (size_t k = 0; k < links.size(); ++k)
            if (links[k].page == i)
                annots += std::to_string(6 + 2 * pages.size() + k) + " 0 R ";
        std::string content;
        for (const Run& r : pages[i]) {
            char head[160];
            // Only the numbers and the font name go through the buffer; the text is appended
            // apart, so its length has no limit here.
            std::snprintf(head, sizeof head, "BT /%s %.2f Tf 1 0 0 1 %.2f %.2f Tm ", r.font, r.size, r.x, r.y);
            content += head + pdfString(r.text) + " Tj ET\n";
        }
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
                          "/F2 4 0 R /F3 "
                          + italic + " 0 R >> >> /Contents " + std::to_string(6 + 2 * i) + " 0 R"
                          + (annots.empty() ? std::string() : " /Annots [" + annots + "]") + " >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique /Encoding /WinAnsiEncoding >>");
    for (const Link& l : links) {
        char rect[160];
        std::snprintf(rect, sizeof rect, "[%.2f %.2f %.2f %.2f]", l.x0, l.y0, l.x1, l.y1);
        objects.push_back(std::string("<< /Type /Annot /Subtype /Link /Rect ") + rect
                          + " /Border [0 0 0] /A << /S /URI /URI " + pdfString(l.url) + " >> >>");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, as the table must point at its first byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char line[32];
        // A table entry must be 20 bytes long: ten digits, five digits, the letter, and the blanks
        // and line end, which is why a blank stands before the newline.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size()));
}

inline bool writePdf(const QString& path, const std::vector<Page>& pages, const std::vector<Link>& links = {})
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(buildPdf(pages, links)) >= 0;
}

} // namespace pdftest
