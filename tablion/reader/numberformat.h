// Cell values rendered through number-format texts: sections, digit
// placeholders, grouping, percent, scientific, literals, text and dates and
// times, with the locale's separators and names (FormatLocale).
#ifndef TABLION_NUMBERFORMAT_H
#define TABLION_NUMBERFORMAT_H

#include <memory>
#include <string>
#include <string_view>

namespace tablion {

struct FormatLocale
{
    char decimal = '.';
    char thousands = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDate = "M/d/yyyy";
    std::string currency = "$";
    const char* const* monthNames;
    const char* const* monthAbbrevs;
    const char* const* dayNames;
    const char* const* dayAbbrevs;
    std::string am = "AM";
    std::string pm = "PM";
    // The fixed en-US values, used under the C/POSIX locale and any other.
    static const FormatLocale& current();
};

// A value as a cell holds it.
struct CellValue
{
    enum Kind { Empty, Number, Bool, String } kind = Empty;
    double number = 0; // also 0/1 for Bool
    std::string text;  // String
};

// The number as the General format shows it: up to 15 significant digits,
// no grouping, exponent form outside 1E-4 .. 1E15 ("1E+20", "1E-05").
std::string formatGeneral(double value, const FormatLocale& loc = FormatLocale::current());

// A format text split into sections and tokens once, for many values.
class CompiledFormat
{
public:
    CompiledFormat() = default;
    explicit CompiledFormat(std::string_view format);
    bool isEmpty() const { return m_empty; }
    struct Impl;
    const Impl& impl() const { return *m_impl; }

private:
    std::shared_ptr<const Impl> m_impl;
    bool m_empty = true;
};

bool formatValue(const CellValue& value, const CompiledFormat& format, bool date1904, std::string& out,
                 const FormatLocale& loc = FormatLocale::current());

// Renders a value through a format text (empty = General). Dates are day
// counts from 30 December 1899; date1904 shifts them by 1462 days. False
// when the value cannot be shown through the format (a date out of range);
// the caller then uses the General text.
bool formatValue(const CellValue& value, std::string_view format, bool date1904, std::string& out,
                 const FormatLocale& loc = FormatLocale::current());

} // namespace tablion

#endif
