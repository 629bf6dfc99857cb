#include "textreaders.h"

#include "errors.h"
#include "log.h"
#include "text.h"

#include <cstring>

namespace tablion {

TextReader::~TextReader()
{
    close();
}

namespace {

// A compound document (an .xls, .doc or .ppt) or a ZIP package (an .xlsx,
// .docx or .ods) under a text file's name: its header, then what the
// format holds beyond it (a compound document's byte-order mark and whole
// header sector, a ZIP package's end-of-directory record near the end).
bool isPackage(std::FILE* file)
{
    unsigned char head[30] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    static const unsigned char compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got == sizeof head && std::memcmp(head, compound, 8) == 0 && head[28] == 0xFE && head[29] == 0xFF)
        return std::fseek(file, 0, SEEK_END) == 0 && std::ftell(file) >= 512;
    if (got < 4 || head[0] != 'P' || head[1] != 'K' || (head[2] != 3 && head[2] != 5) || head[3] != head[2] + 1)
        return false;
    // The end-of-directory record is within the last 22 + 65,535 bytes.
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file);
    const long from = size > 65557 ? size - 65557 : 0;
    std::vector<unsigned char> tail(std::size_t(size - from));
    if (std::fseek(file, from, SEEK_SET) != 0 || std::fread(tail.data(), 1, tail.size(), file) != tail.size())
        return false;
    for (std::size_t at = tail.size() >= 22 ? tail.size() - 22 + 1 : 0; at-- > 0;) {
        if (tail[at] == 'P' && tail[at + 1] == 'K' && tail[at + 2] == 5 && tail[at + 3] == 6)
            return true;
    }
    return false;
}

} // namespace

void TextReader::open()
{
    close();
    m_file = std::fopen(m_path.c_str(), "rb");
    if (m_file == nullptr)
        throw convert_exception(ErrIncorrectInputType);
    // Read as text, a workbook or a document would become rows of noise
    // and pass for a conversion.
    if (isPackage(m_file)) {
        logMessage(LogError, m_path + " is a workbook, a document or a ZIP package, not text");
        close();
        throw convert_exception(ErrIncorrectInputType);
    }
    std::rewind(m_file);
    unsigned char bom[2] = {0, 0};
    const std::size_t n = std::fread(bom, 1, 2, m_file);
    m_unicode = n == 2 && bom[0] == 0xFF && bom[1] == 0xFE;
    std::rewind(m_file); // the mark is not skipped
}

void TextReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

bool TextReader::readLine(std::u16string& line)
{
    line.clear();
    if (m_file == nullptr)
        return false;
    bool any = false;
    if (m_unicode) {
        int lo;
        while ((lo = std::fgetc(m_file)) != EOF) {
            const int hi = std::fgetc(m_file);
            any = true;
            const char16_t c = char16_t(lo | ((hi == EOF ? 0 : hi) << 8));
            if (c == u'\n')
                break;
            line.push_back(c);
        }
    } else {
        std::string bytes;
        int c;
        while ((c = std::fgetc(m_file)) != EOF) {
            any = true;
            if (c == '\n')
                break;
            bytes.push_back(char(c));
        }
        line = utf8ToUtf16(bytesToUtf8(bytes));
    }
    if (!any)
        return false;
    if (!line.empty() && line.back() == u'\r')
        line.pop_back();
    return true;
}

bool TextReader::readRow(std::vector<std::string>& fields)
{
    fields.clear();
    std::u16string line;
    if (!readLine(line))
        return false;
    std::vector<std::u16string> parts;
    split(line, parts);
    bool allEmpty = true;
    for (const auto& p : parts)
        allEmpty = allEmpty && p.empty();
    if (allEmpty)
        return true; // a line of delimiters only, or an empty line: no fields
    for (const auto& p : parts)
        fields.push_back(utf16ToUtf8(p.data(), p.size()));
    return true;
}

void CsvReader::split(const std::u16string& line, std::vector<std::u16string>& fields)
{
    bool quoted = false;
    std::u16string field;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'\r')
            break; // a carriage return ends the row, also inside quotes
        if (c == u'"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                field.push_back(u'"'); // a doubled quote inside quotes is one quote
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == delimiter && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    if (!field.empty())
        fields.push_back(field);
}

int FixedWidthReader::width(int column) const
{
    auto it = widths.upper_bound(column);
    if (it == widths.begin())
        return 10;
    return std::prev(it)->second;
}

void FixedWidthReader::split(const std::u16string& line, std::vector<std::u16string>& fields)
{
    std::size_t pos = 0;
    int column = 1;
    for (;;) {
        const std::size_t w = std::size_t(std::max(1, width(column)));
        const std::u16string field = line.substr(std::min(pos, line.size()), w);
        fields.push_back(field);
        if (field.size() < w || pos + w >= line.size())
            break;
        pos += w;
        ++column;
    }
}

} // namespace tablion
