#include "textreaders.h"

#include "errors.h"
#include "text.h"

namespace tablion {

TextReader::~TextReader()
{
    close();
}

void TextReader::open()
{
    close();
    m_file = std::fopen(m_path.c_str(), "rb");
    if (m_file == nullptr)
        throw convert_exception(ErrIncorrectInputType);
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
