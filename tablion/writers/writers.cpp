/*
 * Turns worksheet rows into CSV, fixed-width text, XML spreadsheet or HTML files. Each format
 * class builds a row as one UTF-8 string and hands it to FileWriter::write, which converts it to
 * UTF-16LE if asked and collects it in a buffer. Full buffers go to a SafeSaveFile, which close()
 * commits. The calls run open, then for XML and HTML a sheet begin, the rows and a sheet end, then
 * close. The unicode, scratch and derivedName flags must be set before open, which reads them.
 * After a failed open, writing rows returns EBADF.
 */
#include "writers.h"

#include "reader/workbook.h"
#include "text.h"

#include "platform/core/readfiles.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tablion {

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of a complete "&#x" reference at i, or 0.
std::size_t referenceAt(const std::string& s, std::size_t i)
{
    if (s.compare(i, 3, "&#x") != 0)
        return 0;
    std::size_t j = i + 3;
    // The scan takes up to seven digits so that a seventh is seen and the reference refused. For
    // "&#x41;" at 0, j stops at 5 on the ";", there are 2 digits, and the length is 6.
    while (j < s.size() && j - (i + 3) < 7 && isHex(s[j]))
        ++j;
    const std::size_t digits = j - (i + 3);
    if (digits < 1 || digits > 6 || j >= s.size() || s[j] != ';')
        return 0;
    return j + 1 - i;
}

// minDigits only pads with zeros: 0xE9 gives "&#xE9;" with 2 and "&#x00E9;" with 4. The longest
// result, with 8 digits, needs 13 bytes with its NUL, so the buffer holds it.
std::string hexRef(unsigned value, int minDigits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "&#x%0*X;", minDigits, value);
    return buf;
}

// The result is the caller's buffer, so it lasts only until that buffer is filled again. The text
// ends at its first NUL.
const std::string& cellTextOf(std::string& buffer, const Workbook& wb, const Worksheet& sheet, const Cell* cell)
{
    buffer = wb.cellText(sheet, cell);
    const std::size_t nul = buffer.find('\0');
    if (nul != std::string::npos)
        buffer.resize(nul);
    return buffer;
}

} // namespace

// Walks the text by code point and gives pure ASCII, so the result reads the same whatever 8-bit
// encoding a reader assumes. An "&" that starts no complete hex reference is escaped, even in
// "&amp;", which becomes "&amp;amp;".
std::string escapeMarkup(const std::string& text, bool unicode)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '&') {
            if (const std::size_t n = referenceAt(text, i)) {
                out.append(text, i, n);
                i += n;
                continue;
            }
            out += "&amp;";
            ++i;
            continue;
        }
        if (c == '<') {
            out += "&lt;";
            ++i;
            continue;
        }
        if (c == '>') {
            out += "&gt;";
            ++i;
            continue;
        }
        if (c == '"') {
            out += "&quot;";
            ++i;
            continue;
        }
        if (c == '\'') {
            out += "&apos;";
            ++i;
            continue;
        }
        const unsigned char uc = static_cast<unsigned char>(c);
        if (uc >= 0x20 && uc <= 0x7E) {
            out.push_back(c);
            ++i;
            continue;
        }
        // One code point (UTF-8) as a character reference.
        std::size_t len = 1;
        // The lead byte gives the length and the top bits; each following byte adds six more. "é"
        // is C3 A9: 0x03 shifted by 6, with 0x29 added, makes 0xE9. Control characters, 0x7F and a
        // continuation byte without a lead byte keep len 1 and stand for their own value.
        char32_t cp = uc;
        if (uc >= 0xF0) {
            cp = uc & 0x07;
            len = 4;
        } else if (uc >= 0xE0) {
            cp = uc & 0x0F;
            len = 3;
        } else if (uc >= 0xC0) {
            cp = uc & 0x1F;
            len = 2;
        }
        // A sequence cut off by the end of the text uses the bytes that are there. i may then pass
        // the end, which simply stops the outer loop.
        for (std::size_t k = 1; k < len && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += len;
        if (unicode) {
            if (cp >= 0x10000) {
                const char32_t v = cp - 0x10000;
                out += hexRef(unsigned(0xD800 + (v >> 10)), 4);
                out += hexRef(unsigned(0xDC00 + (v & 0x3FF)), 4);
            } else {
                out += hexRef(unsigned(cp), 4);
            }
        } else {
            out += hexRef(unsigned(cp), 2);
        }
    }
    return out;
}

void appendCsvField(std::string& line, std::string_view text, bool isNumber, char32_t delimiter)
{
    char delim[4];
    std::size_t delimLength = 1;
    // The delimiter is encoded as UTF-8 by hand, in one or two bytes, so it must be below 0x800.
    // CsvWriter's is an unsigned char and always fits: 0xA7 becomes C2 A7.
    if (delimiter < 0x80) {
        delim[0] = char(delimiter);
    } else {
        delim[0] = char(0xC0 | (delimiter >> 6));
        delim[1] = char(0x80 | (delimiter & 0x3F));
        delimLength = 2;
    }
    // One pass over the text (find_first_of would search the set once for
    // every character).
    bool special = delimLength > 1 && text.find(std::string_view(delim, delimLength)) != std::string_view::npos;
    for (std::size_t i = 0; i < text.size() && !special; ++i) {
        const char c = text[i];
        special = c == '"' || c == '\r' || c == '\n' || (delimLength == 1 && c == delim[0]);
    }
    // Empty text stays bare, and a number is quoted only if it has to be. With "," as delimiter
    // the number 35 is written plain, the number 3,5 in quotes, and the text 35 in quotes.
    if (text.empty() || (isNumber && !special)) {
        line.append(text);
        return;
    }
    line.push_back('"');
    for (char c : text) {
        if (c == '"')
            line.push_back('"');
        line.push_back(c);
    }
    line.push_back('"');
}

// Follows the same quoting rule as appendCsvField but returns a new string; a change to the rule
// belongs in both.
std::string csvField(const std::string& text, bool isNumber, char32_t delimiter)
{
    std::string delim;
    appendUtf8(delim, delimiter);
    const bool special = text.find(delim) != std::string::npos || text.find_first_of("\"\r\n") != std::string::npos;
    if (text.empty() || (isNumber && !special))
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string fitToWidth(const std::string& text, int width)
{
    if (width <= 0)
        return std::string();
    // Count characters; never cut inside one.
    std::size_t chars = 0, i = 0;
    // Continuation bytes are not counted, and the loop stops at the first byte of the character
    // after the last one wanted. "héllo" at width 2 stops at byte 3 and gives "hé"; at width 8 it
    // is kept whole and gets three spaces.
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (int(chars) == width)
            break;
        ++chars;
    }
    std::string out = text.substr(0, i);
    if (int(chars) < width)
        out.append(std::size_t(width) - chars, ' ');
    return out;
}

// Destroying an open writer commits its file, so call discard() first to drop it. In a destructor
// this is FileWriter's own close(); the closing tags of XML and HTML are written only by calling
// close() on the writer beforehand.
FileWriter::~FileWriter()
{
    close();
}

int FileWriter::open()
{
    m_failed = false;
    m_buffer.clear();
    using platform::safesave::SafeSaveFile;
    // A name the library made up (a sheet's own file) is replaced as a
    // name: a link found there goes, and what it pointed to stays as it was.
    // One that leads to a file this run reads is refused like the file.
    struct stat link
    {};
    struct stat linked
    {};
    // lstat looks at the link itself, stat at what it leads to. A link that leads nowhere fails
    // stat and is removed too.
    if (derivedName && ::lstat(m_fileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
        && !(::stat(m_fileName.c_str(), &linked) == 0 && platform::readfiles::isRecorded(linked))) {
        if (const int error = platform::safesave::removeFile(m_fileName)) {
            m_failed = true;
            return error;
        }
    }
    m_file =
        std::make_unique<SafeSaveFile>(m_fileName, scratch ? SafeSaveFile::Kind::Scratch : SafeSaveFile::Kind::Whole);
    if (const int error = m_file->open()) {
        m_file.reset();
        m_failed = true;
        return error;
    }
    // The UTF-16LE byte order mark waits in the buffer, ahead of anything a derived open() adds.
    if (unicode)
        m_buffer.assign("\xFF\xFE", 2);
    return 0;
}

int FileWriter::close()
{
    m_failed = false;
    if (!m_file)
        return 0;
    // The buffered rest has to reach the file before the commit. commit() is called even when the
    // flush failed, but the flush error is the one returned. With m_file gone, a second close()
    // does nothing and returns 0.
    const int flushed = flush();
    const int committed = m_file->commit();
    m_file.reset();
    return flushed ? flushed : committed;
}

// Without a file, the close() in the destructor has nothing left to commit.
void FileWriter::discard()
{
    m_buffer.clear();
    m_file.reset();
}

// The buffer is emptied on failure as well, so bytes that could not be written are not tried
// again.
int FileWriter::flush()
{
    const int error = m_buffer.empty() ? 0 : m_file->write(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return error;
}

// Each call converts its text on its own, so a character must not be split between two calls. A
// result of 0 may only mean the text was buffered; a write error can show up in a later call or at
// close().
int FileWriter::write(const std::string& text)
{
    if (!m_file)
        return EBADF;
    if (unicode) {
        const std::u16string u = utf8ToUtf16(text);
        for (char16_t c : u) {
            m_buffer.push_back(char(c & 0xFF));
            m_buffer.push_back(char(c >> 8));
        }
    } else {
        m_buffer += text;
    }
    return m_buffer.size() >= (1u << 16) ? flush() : 0;
}

int CsvWriter::writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last)
{
    if (failed())
        return EBADF;
    std::string& line = m_line;
    line.clear();
    std::string text;
    // No row gives a bare line end, without delimiters. A row always gets last - first delimiters:
    // with texts a and c in columns 0 and 2 of 0..2, the line is "a",,"c".
    if (row) {
        auto it = row->cells.begin();
        for (int c = first; c <= last; ++c) {
            // Cells are in column order: walk them beside the columns.
            while (it != row->cells.end() && it->column < c)
                ++it;
            const Cell* cell = (it != row->cells.end() && it->column == c) ? &*it : nullptr;
            if (cell) {
                const std::string* stored = wb.storedText(sheet, *cell);
                std::string_view t;
                if (stored) {
                    // t only points at the characters, in the stored string or in text, so neither
                    // may change until the field is appended.
                    t = *stored;
                } else {
                    cellTextOf(text, wb, sheet, cell);
                    t = text;
                }
                const std::size_t nul = t.find('\0');
                if (nul != std::string_view::npos)
                    t = t.substr(0, nul);
                // Formula texts are text, whatever their cell's value.
                appendCsvField(line, t, wb.isNumberCell(*cell) && !(sheet.exportType == 1 && cell->hasFormula),
                               delimiter);
            }
            if (c < last)
                appendUtf8(line, delimiter);
        }
    }
    line += "\r\n";
    return write(line);
}

int TxtWriter::writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last)
{
    if (failed())
        return EBADF;
    std::string line;
    std::string text;
    if (row) {
        for (int c = first; c <= last; ++c) {
            auto it = specifiedWidths.find(c + 1);
            // Given widths are keyed by column + 1, and one below 1 falls back to the sheet's
            // width. With widths 3 and 3 and extraSpace, "ab" and "cdef" become "ab", two spaces,
            // "cde". An empty text is padded too, which keeps the later columns in line.
            const int w = (it != specifiedWidths.end() && it->second >= 1) ? it->second : sheet.columnWidth(c);
            cellTextOf(text, wb, sheet, row->find(c));
            line += fitToWidth(text, w);
            if (c < last && extraSpace)
                line.push_back(' ');
        }
    }
    line += "\r\n";
    return write(line);
}

int XmlWriter::open()
{
    // Must come first: write() needs the open file, and the byte order mark has to precede the XML
    // declaration.
    FileWriter::open();
    if (failed())
        return EBADF;
    std::string head = unicode ? "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" : "<?xml version=\"1.0\"?>\r\n";
    head += "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
            "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
            " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
            " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
            " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
            " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n";
    return write(head);
}

// The closing tag has to go through write() before the base close(), which flushes and commits.
// After a failed open the base call clears the failed state and the result is -1, as it is when no
// file is open.
int XmlWriter::close()
{
    if (failed()) {
        FileWriter::close();
        return -1;
    }
    if (!isOpen())
        return -1;
    const int rc = write("</Workbook>");
    FileWriter::close();
    return rc;
}

int XmlWriter::writeSheetBegin(const std::string& name)
{
    if (failed())
        return -1;
    // The name goes into a quoted attribute, so its quotes and markup characters must be escaped.
    // An empty name leaves the attribute out.
    std::string text = "<Worksheet";
    if (!name.empty())
        text += " ss:Name=\"" + escapeMarkup(name, unicode) + "\"";
    text += ">";
    text += eol();
    text += "<Table>";
    text += eol();
    return write(text);
}

int XmlWriter::writeSheetEnd(const std::string&)
{
    if (failed())
        return EBADF;
    return write("</Table>\n</Worksheet>\n");
}

// Cells carry no column number, so their order alone places them and each column in the range
// needs one; a missing cell holds a single space. Every value, numbers included, is typed as
// String. No row still writes an empty Row element, which keeps later rows in position.
int XmlWriter::writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last)
{
    if (failed())
        return EBADF;
    std::string out = "<Row>";
    out += eol();
    std::string text;
    if (row) {
        for (int c = first; c <= last; ++c) {
            const Cell* cell = row->find(c);
            out += "\t<Cell><Data ss:Type=\"String\">";
            if (cell)
                out += escapeMarkup(cellTextOf(text, wb, sheet, cell), unicode);
            else
                out += " ";
            out += "</Data></Cell>";
            out += eol();
        }
    }
    out += "</Row>";
    out += eol();
    return write(out);
}

int HtmlWriter::open()
{
    FileWriter::open();
    if (failed())
        return EBADF;
    // The null entry marks the one line that depends on the unicode flag and is filled in by the
    // loop. The style name .xl1516552 must match the class that writeRow puts on each cell.
    static const char* const lines[] = {"<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"",
                                        " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"",
                                        " xmlns=\"http://www.w3.org/TR/REC-html40\">",
                                        "",
                                        "<head>",
                                        nullptr, // the Content-Type line
                                        "<meta name=ProgId content=Excel.Sheet>",
                                        "<meta name=Generator content=\"Microsoft Excel 9\">",
                                        "<style>",
                                        ".xl1516552",
                                        "\t{padding-top:1px",
                                        "\tpadding-right:1px",
                                        "\tpadding-left:1px",
                                        "\tmso-ignore:padding",
                                        "\tcolor:windowtext",
                                        "\tfont-size:10.0pt",
                                        "\tfont-weight:400",
                                        "\tfont-style:normal",
                                        "\ttext-decoration:none",
                                        "\tfont-family:Arial",
                                        "\tmso-generic-font-family:auto",
                                        "\tmso-font-charset:0",
                                        "\tmso-number-format:General",
                                        "\ttext-align:general",
                                        "\tvertical-align:bottom",
                                        "\tmso-background-source:auto",
                                        "\tmso-pattern:auto",
                                        "\twhite-space:nowrap;}",
                                        "</style>",
                                        "</head>",
                                        "",
                                        "<body>"};
    std::string head;
    for (const char* line : lines) {
        if (line == nullptr)
            head += unicode ? "<meta http-equiv=Content-Type content=\"text/html; charset=unicode\">"
                            : "<meta http-equiv=Content-Type content=\"text/html\">";
        else
            head += line;
        head += "\r\n";
    }
    return write(head);
}

int HtmlWriter::close()
{
    if (failed()) {
        FileWriter::close();
        return -1;
    }
    if (!isOpen())
        return -1;
    // As in the XML writer, the closing tags must be written before the base close() commits the
    // file.
    const int rc = write("\r\n</body>\r\n</html>\r\n");
    FileWriter::close();
    return rc;
}

int HtmlWriter::writeSheetBegin(const std::string&)
{
    if (failed())
        return -1;
    return write("<table border=\"1\">\r\n");
}

int HtmlWriter::writeSheetEnd(const std::string&)
{
    if (failed())
        return EBADF;
    return write("</table>\r\n\r\n");
}

int HtmlWriter::writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last)
{
    if (failed())
        return EBADF;
    std::string out = "<tr>";
    out += eol();
    std::string text;
    if (row) {
        for (int c = first; c <= last; ++c) {
            out += "\t<td class=\"xl1516552\">";
            const std::string& t = cellTextOf(text, wb, sheet, row->find(c));
            // An empty cell gets a non-breaking space so that browsers treat it as having content.
            // It is added unescaped, because escapeMarkup would turn its "&" into "&amp;" and the
            // entity would show as text.
            out += t.empty() ? std::string("&nbsp;") : escapeMarkup(t, unicode);
            out += "</td>";
            out += eol();
        }
    }
    out += "</tr>";
    out += eol();
    return write(out);
}

} // namespace tablion
