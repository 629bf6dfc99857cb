// Readers of delimited and fixed-width text for the text-to-workbook
// conversion. A file that starts with FF FE is read as UTF-16LE (its byte
// order mark stays the first character of the first field); any other file
// as 8-bit text (UTF-8 when valid, else Windows-1252). Lines have no length
// limit: a long line stays one row. A workbook, document or ZIP package
// under a text file's name is refused, not read as text.
#ifndef TABLION_TEXTREADERS_H
#define TABLION_TEXTREADERS_H

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tablion {

class TextReader
{
public:
    explicit TextReader(std::string path)
        : m_path(std::move(path))
    {}
    virtual ~TextReader();
    // Throws convert_exception -9 when the file cannot be opened or is not
    // text (a compound document or a ZIP package).
    void open();
    void close();
    bool isUnicode() const { return m_unicode; }
    // The next line as fields (UTF-8); false at the end. A line whose
    // fields are all empty gives no fields.
    bool readRow(std::vector<std::string>& fields);

protected:
    // One line without its line end, as UTF-16 units.
    bool readLine(std::u16string& line);
    virtual void split(const std::u16string& line, std::vector<std::u16string>& fields) = 0;

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
    bool m_unicode = false;
};

class CsvReader : public TextReader
{
public:
    using TextReader::TextReader;
    char16_t delimiter = u',';

protected:
    void split(const std::u16string& line, std::vector<std::u16string>& fields) override;
};

class FixedWidthReader : public TextReader
{
public:
    using TextReader::TextReader;
    std::map<int, int> widths; // 1-based column to width in characters
    int width(int column) const;

protected:
    void split(const std::u16string& line, std::vector<std::u16string>& fields) override;
};

} // namespace tablion

#endif
