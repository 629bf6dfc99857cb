// The output writers of a workbook export: CSV, fixed-width text, XML
// spreadsheet and HTML, each in an 8-bit (UTF-8) or a UTF-16LE form.
#ifndef TABLION_WRITERS_H
#define TABLION_WRITERS_H

#include "platform/core/safesavefile.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace tablion {

class Workbook;
class Worksheet;
struct Row;

class FileWriter
{
public:
    enum Type { WorkbookFile = 0, Csv = 1, FixedWidth = 2, Xml = 3, Html = 4 };
    virtual ~FileWriter();

    void setFileName(const std::string& path) { m_fileName = path; }
    const std::string& fileName() const { return m_fileName; }
    virtual Type type() const = 0;

    // Starts the file (it replaces one of that name at close, through the
    // safe save); 0 or the errno.
    virtual int open();
    // Puts the whole file in place; 0, or the errno of the first write
    // that failed (the earlier file then stays).
    virtual int close();
    // Drops the file begun; the earlier one stays.
    void discard();
    virtual int writeSheetBegin(const std::string& name) { return -1; }
    virtual int writeSheetEnd(const std::string& name) { return -1; }
    // One row (none: an empty row) of the columns first..last (0-based).
    virtual int writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last) = 0;

    bool unicode = false;
    // A scratch file for the caller to read back (safesavefile.h).
    bool scratch = false;
    // The name was made from the caller's (one file per sheet): a link of
    // that name is replaced itself, never written through.
    bool derivedName = false;

protected:
    bool isOpen() const { return m_file != nullptr; }
    bool failed() const { return m_failed; }
    // Writes UTF-8 text, as UTF-16LE in the UTF-16 form; 0 or the errno.
    // Rows collect in a buffer that goes out in large writes.
    int write(const std::string& text);
    int flush();
    const char* eol() const { return unicode ? "\r\n" : "\n"; }

private:
    std::string m_fileName;
    std::string m_buffer;
    std::unique_ptr<platform::safesave::SafeSaveFile> m_file;
    bool m_failed = false;
};

class CsvWriter : public FileWriter
{
public:
    Type type() const override { return Csv; }
    int writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last) override;
    unsigned char delimiter = ',';

private:
    std::string m_line;
};

class TxtWriter : public FileWriter
{
public:
    Type type() const override { return FixedWidth; }
    int writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last) override;
    bool extraSpace = false;
    // Widths the caller gave, by 1-based column; only a column's own width
    // counts, others take the sheet's width.
    std::map<int, int> specifiedWidths;
};

class XmlWriter : public FileWriter
{
public:
    Type type() const override { return Xml; }
    int open() override;
    int close() override;
    int writeSheetBegin(const std::string& name) override;
    int writeSheetEnd(const std::string& name) override;
    int writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last) override;
};

class HtmlWriter : public FileWriter
{
public:
    Type type() const override { return Html; }
    int open() override;
    int close() override;
    int writeSheetBegin(const std::string& name) override;
    int writeSheetEnd(const std::string& name) override;
    int writeRow(const Workbook& wb, const Worksheet& sheet, const Row* row, int first, int last) override;
};

// Markup escaping for the XML and HTML writers. Only a complete numeric
// character reference (&#x, 1 to 6 hex digits, ;) passes through.
std::string escapeMarkup(const std::string& text, bool unicode);
// The CSV field: quoted (inner quotes doubled) when it is text or holds the
// delimiter, a quote or a line break.
std::string csvField(const std::string& text, bool isNumber, char32_t delimiter);
void appendCsvField(std::string& line, std::string_view text, bool isNumber, char32_t delimiter);
// A text cut or padded to a width in characters.
std::string fitToWidth(const std::string& text, int width);

} // namespace tablion

#endif
