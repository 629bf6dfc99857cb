/*
 * Turns a cell value and a spreadsheet number format into display text. A format is split at its
 * semicolons into sections, and each section becomes a token list plus a flag for date codes;
 * CompiledFormat keeps these so that one parse can serve many cells. formatValue picks the section
 * from the value's sign or from its being text, then walks the tokens itself or passes them to
 * renderDate or renderNumber, which append to the output it cleared. Fractional numbers take their
 * digits from a 15-significant-digit scientific form, which hides binary noise. A false result
 * means a date serial out of range.
 */
#include "numberformat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tablion {

namespace {

// Indexed by month - 1, so January must stay first; the abbreviations below follow the same order.
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed by DateParts::weekday, where 0 is Sunday, so the order is tied to the weekday arithmetic
// in dateParts.
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDayAbbrevs[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Changes ASCII letters only. Bytes of UTF-8 text pass through untouched, and the result doesn't
// depend on the C locale as tolower would.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// Digits of |value| rounded half away from zero to `decimals` places, taken
// from its 15-significant-digit form (as the spreadsheet shows numbers).
// Gives the integer digits and the fraction digits separately.
void roundedDigits(double value, int decimals, std::string& intPart, std::string& fracPart)
{
    value = std::fabs(value);
    if (!std::isfinite(value))
        value = 0; // callers show non-finite numbers as an error text first
    char buf[64];
    // Precision 14 means one digit before the point and 14 after. Rounding starts from this text
    // and not from the binary value: 1.005 is stored slightly below 1.005 but reads
    // 1.00500000000000e+00 here, so two decimals give 1.01 and not 1.00.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    const std::size_t e = s.find('e');
    const int exp10 = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            digits.push_back(s[i]);
    // digits d0 d1 ... with the decimal point after position exp10.
    int pointAt = exp10 + 1; // digits before the point
    // A value below 0.1 needs its leading fraction zeros written out. For 0.00123 the exponent is
    // -3 and pointAt is -2, so two zeros go in front and the digits become 00123... with the point
    // at the very start.
    if (pointAt < 0) {
        digits.insert(0, std::size_t(-pointAt), '0');
        pointAt = 0;
    }
    // Pad on the right so that the resize below only ever cuts. This covers values whose integer
    // part is longer than 15 digits as well as requests for many decimals.
    if (int(digits.size()) < pointAt + decimals)
        digits.append(std::size_t(pointAt + decimals - int(digits.size())), '0');
    const int keep = pointAt + decimals;
    // The digit just past the kept ones decides the rounding, so it must be read before the resize
    // removes it.
    bool roundUp = int(digits.size()) > keep && digits[std::size_t(keep)] >= '5';
    digits.resize(std::size_t(keep));
    if (roundUp) {
        // Carry leftwards: each 9 turns to 0 and the first other digit takes the one. With no
        // digits kept the loop doesn't run and i is -1 at once, which is how 0.5 at zero decimals
        // becomes 1.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[std::size_t(i)] == '9') {
                digits[std::size_t(i)] = '0';
            } else {
                ++digits[std::size_t(i)];
                break;
            }
        }
        // The carry ran off the front, as when 9.99 at one decimal goes from 99 to 00. The new
        // leading 1 is an integer digit, so the point moves right with it and the result is 10.0.
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointAt;
        }
    }
    intPart = digits.substr(0, std::size_t(pointAt));
    fracPart = digits.substr(std::size_t(pointAt));
    // Leading zeros are stripped, so a value below one gives an empty integer part. Callers rely
    // on this: "#" then shows nothing, and renderNumber adds the zeros that the format asks for.
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
}

// Cuts a format at the semicolons that really separate sections. Quoted text, bracketed parts and
// the character after a backslash, underscore or asterisk are copied whole, so a semicolon inside
// them doesn't split. The pieces keep their quotes and escapes because tokenize reads them again.
// An unclosed quote or bracket runs to the end, and the result has at least one section even for
// an empty format.
std::vector<std::string> splitSections(std::string_view f)
{
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        if (c == '"') {
            const std::size_t end = f.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end + 1;
            out.back().append(f.substr(i, stop - i));
            i = stop - 1;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < f.size()) {
            out.back().append(f.substr(i, 2));
            ++i;
        } else if (c == '[') {
            const std::size_t end = f.find(']', i);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end + 1;
            out.back().append(f.substr(i, stop - i));
            i = stop - 1;
        } else if (c == ';') {
            out.emplace_back();
        } else {
            out.back().push_back(c);
        }
    }
    return out;
}

// A format token: literal text, or a placeholder/date code.
struct Token
{
    // Digit keeps its own character in the text, since "0", "#" and "?" pad differently. TextAt
    // stands for both "@" and the word General, and the text tells them apart.
    enum Kind { Literal, Digit, Point, Comma, Percent, Exponent, TextAt, Date } kind;
    std::string text; // literal text, the digit char, "E+"/"E-", or the date code (lower case)
};

bool isDateCode(char c)
{
    c = lower(c);
    return c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's' || c == 'n';
}

// Reads one section from left to right and sets isDate once a date or time code is met. Characters
// with no meaning in a format become literal text, so no input is rejected.
std::vector<Token> tokenize(std::string_view f, bool& isDate)
{
    std::vector<Token> out;
    isDate = false;
    // Neighbouring literal characters are joined into one token, which also keeps the bytes of a
    // multi-byte character together.
    auto literal = [&](std::string_view t) {
        if (!out.empty() && out.back().kind == Token::Literal)
            out.back().text.append(t);
        else
            out.push_back({Token::Literal, std::string(t)});
    };
    for (std::size_t i = 0; i < f.size(); ++i) {
        const char c = f[i];
        const char lc = lower(c);
        if (c == '"') {
            const std::size_t end = f.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end;
            literal(f.substr(i + 1, stop - i - 1));
            i = stop;
        } else if (c == '\\') {
            if (i + 1 < f.size())
                literal(f.substr(++i, 1));
        } else if (c == '_') {
            ++i;
            literal(" ");
        } else if (c == '*') {
            ++i; // fill characters take no room in text output
        } else if (c == '[') {
            const std::size_t end = f.find(']', i);
            const std::size_t stop = end == std::string_view::npos ? f.size() : end;
            std::string inner(f.substr(i + 1, stop - i - 1));
            for (char& ch : inner)
                ch = lower(ch);
            // Only a run of one repeated letter counts as elapsed time: "[h]" and "[mm]" do, while
            // "[magenta]" starts with m but holds other letters and is dropped as a colour.
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's')
                && inner.find_first_not_of(inner[0]) == std::string::npos) {
                out.push_back({Token::Date, "[" + inner + "]"});
                isDate = true;
            } else if (!inner.empty() && inner[0] == '$') {
                // A currency section "[$€-2]" writes its symbol, the text
                // between "$" and the "-" of its locale code; "[$-409]"
                // names a locale only and writes nothing.
                const std::string_view section = f.substr(i + 2, stop - i - 2);
                const std::string_view symbol = section.substr(0, section.find('-'));
                if (!symbol.empty())
                    literal(symbol);
            }
            // colours, locales and conditions are not shown
            i = stop;
        } else if (c == '0' || c == '#' || c == '?') {
            out.push_back({Token::Digit, std::string(1, c)});
        } else if (c == '.') {
            // ".0" after seconds is a fraction of a second
            if (isDate && i + 1 < f.size() && f[i + 1] == '0') {
                std::string code = ".";
                while (i + 1 < f.size() && f[i + 1] == '0')
                    code.push_back(f[++i]);
                out.push_back({Token::Date, code});
            } else {
                out.push_back({Token::Point, "."});
            }
        } else if (c == ',') {
            out.push_back({Token::Comma, ","});
        } else if (c == '%') {
            out.push_back({Token::Percent, "%"});
        } else if (lc == 'e' && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-')) {
            // The sign must follow directly; an "e" without one is plain literal text. Both
            // characters are taken here, and the digits after them still come as Digit tokens,
            // which renderNumber counts as exponent digits.
            out.push_back({Token::Exponent, std::string("E") + f[i + 1]});
            ++i;
        } else if (c == '@') {
            out.push_back({Token::TextAt, "@"});
        } else if (lc == 'a' && (f.substr(i, 5) == "AM/PM" || f.substr(i, 5) == "am/pm")) {
            out.push_back({Token::Date, std::string(f.substr(i, 5))});
            isDate = true;
            i += 4;
        } else if (lc == 'a' && (f.substr(i, 3) == "A/P" || f.substr(i, 3) == "a/p")) {
            out.push_back({Token::Date, std::string(f.substr(i, 3))});
            isDate = true;
            i += 2;
        } else if (isDateCode(c)) {
            // A run of the same letter makes one code, and its length selects the form: "m", "mm",
            // "mmm" and "mmmm" are four different codes.
            std::string code(1, lc);
            while (i + 1 < f.size() && lower(f[i + 1]) == lc)
                code.push_back(lower(f[++i]));
            out.push_back({Token::Date, code});
            isDate = true;
        } else if (lc == 'g' && f.size() - i >= 7) {
            // The word has to be matched as a whole, since its "n" alone would count as a minute
            // code and turn the section into a date format.
            std::string word(f.substr(i, 7));
            for (char& ch : word)
                ch = lower(ch);
            if (word == "general") {
                out.push_back({Token::TextAt, "General"});
                i += 6;
            } else {
                literal(f.substr(i, 1));
            }
        } else {
            literal(f.substr(i, 1));
        }
    }
    return out;
}

struct DateParts
{
    int year, month, day, weekday, hour, minute, second;
    double secondFraction;
    double totalDays;
};

// Civil date from a day count (days since 1970-01-01).
void civilFromDays(long long z, int& y, int& m, int& d)
{
    // Moves day zero to 1 March of year 0. With years that start in March the leap day falls at
    // the very end of a year, so month lengths follow one formula. The calendar repeats every 400
    // years, or 146097 days, called an era here.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year within the
    // era. For 1970-01-01, z is 719468, era is 4, doe is 135080 and yoe is 369, which makes yy
    // 1969.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month 0 is March, and 153 days span each group of five months. In the 1970-01-01 example doy
    // is 306, so mp is 10, the day is 1 and the month is January.
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March-based year before, so they add one: 1969 becomes
    // 1970.
    y = int(yy + (m <= 2));
}

// Splits a serial day number into calendar and clock fields. Without a fraction code the time is
// rounded to the nearest whole second; with one, the remainder is kept in secondFraction.
bool dateParts(double serial, bool hasFraction, DateParts& p)
{
    // The accepted days run from 0100-01-01 to 9999-12-31. The test is written in the negated form
    // so that NaN fails it too.
    if (!(serial >= -657434.0 && serial < 2958466.0))
        return false;
    p.totalDays = serial;
    double days = std::floor(serial);
    double frac = serial - days;
    if (serial < 0) { // the day counts back, the time still runs forward
        // For -1.25 the day is -1, which is 1899-12-29, and the time is 0.25 of a day, 06:00.
        // Using floor here would give day -2 and 18:00.
        days = std::ceil(serial);
        frac = days - serial;
    }
    double secs = frac * 86400.0;
    if (!hasFraction)
        secs = std::floor(secs + 0.5);
    // Rounding can reach midnight: a time half a second or less before the end of the day gives
    // 86400 seconds. It moves to 00:00:00 of the next day, so the hour never shows as 24.
    if (secs >= 86400.0) {
        secs -= 86400.0;
        days += 1;
    }
    const long long whole = (long long)std::floor(secs);
    p.secondFraction = secs - double(whole);
    p.hour = int(whole / 3600);
    p.minute = int((whole / 60) % 60);
    p.second = int(whole % 60);
    // Day 0 is 1899-12-30, which is 25569 days before 1970-01-01.
    const long long unixDays = (long long)days - 25569;
    civilFromDays(unixDays, p.year, p.month, p.day);
    // The remainder is negative for days before 1970, and adding 7 brings it back into range. Day
    // -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    p.weekday = int(((unixDays % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
    return true;
}

std::string pad2(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

bool renderDate(const std::vector<Token>& tokens, double serial, std::string& out, const FormatLocale& loc)
{
    // Both flags are needed before anything is written: the fraction code decides how dateParts
    // rounds, and the AM/PM marker usually stands after the hour that it changes.
    bool hasFraction = false;
    bool hasAmPm = false;
    for (const Token& t : tokens) {
        if (t.kind == Token::Date && t.text[0] == '.')
            hasFraction = true;
        if (t.kind == Token::Date && (lower(t.text[0]) == 'a') && t.text.find('/') != std::string::npos)
            hasAmPm = true;
    }
    DateParts p{};
    // Fails before the first append, so out is unchanged for a serial outside the range.
    if (!dateParts(serial, hasFraction, p))
        return false;
    // Which "m" codes mean minutes: after an hour or before a second code.
    std::vector<bool> minute(tokens.size(), false);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::Date || tokens[i].text[0] != 'm' || tokens[i].text.size() > 2)
            continue;
        // Only the nearest date code on each side counts, with literals skipped. In "hh:mm" the
        // code before is an hour, and in "mm:ss" the code after is a second, so both mean minutes;
        // in "yyyy-mm-dd" neither holds and it is the month. Three or more letters are left as a
        // month above.
        for (std::size_t j = i; j-- > 0;) {
            if (tokens[j].kind != Token::Date)
                continue;
            minute[i] = tokens[j].text[0] == 'h' || tokens[j].text.rfind("[h", 0) == 0;
            break;
        }
        for (std::size_t j = i + 1; !minute[i] && j < tokens.size(); ++j) {
            if (tokens[j].kind != Token::Date)
                continue;
            minute[i] = tokens[j].text[0] == 's' || tokens[j].text.rfind("[s", 0) == 0;
            break;
        }
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind != Token::Date) {
            if (t.kind == Token::Literal) {
                // "/" and ":" arrive from tokenize as ordinary literal characters, so the locale's
                // separators are put in here.
                for (char c : t.text)
                    out.push_back(c == '/' ? loc.dateSeparator : c == ':' ? loc.timeSeparator : c);
            } else if (t.kind == Token::Point) {
                out.push_back(loc.decimal);
            } else if (t.kind == Token::Comma) {
                out.push_back(',');
            } else if (t.kind == Token::Digit) {
                out.push_back(t.text[0] == '0' ? '0' : ' ');
            } else {
                out.append(t.text);
            }
            continue;
        }
        const std::string& c = t.text;
        const std::size_t n = c.size();
        switch (c[0]) {
        case 'y': out.append(n <= 2 ? pad2(p.year % 100) : std::to_string(p.year)); break;
        case 'm':
            if (minute[i])
                out.append(n == 1 ? std::to_string(p.minute) : pad2(p.minute));
            else if (n == 1)
                out.append(std::to_string(p.month));
            else if (n == 2)
                out.append(pad2(p.month));
            else if (n == 3)
                out.append(loc.monthAbbrevs[p.month - 1]);
            else if (n == 5)
                out.push_back(loc.monthNames[p.month - 1][0]);
            else
                out.append(loc.monthNames[p.month - 1]);
            break;
        case 'n': out.append(n == 1 ? std::to_string(p.minute) : pad2(p.minute)); break;
        case 'd':
            if (n == 1)
                out.append(std::to_string(p.day));
            else if (n == 2)
                out.append(pad2(p.day));
            else if (n == 3)
                out.append(loc.dayAbbrevs[p.weekday]);
            else
                out.append(loc.dayNames[p.weekday]);
            break;
        case 'h': {
            int h = p.hour;
            if (hasAmPm) {
                // The 12-hour clock has no hour 0: both 0 and 12 show as 12, and 13 shows as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out.append(n == 1 ? std::to_string(h) : pad2(h));
            break;
        }
        case 's': out.append(n == 1 ? std::to_string(p.second) : pad2(p.second)); break;
        case '.': {
            const int places = int(n) - 1;
            long long v = (long long)std::floor(p.secondFraction * std::pow(10.0, places) + 0.5);
            std::string digits = std::to_string(v);
            if (int(digits.size()) < places)
                digits.insert(0, std::size_t(places) - digits.size(), '0');
            out.push_back(loc.decimal);
            out.append(digits.substr(0, std::size_t(places)));
            break;
        }
        case '[': {
            // Elapsed time counts from the whole serial and not from the time of day, so 1.5 days
            // under "[h]" is 129600 seconds and shows 36, where "h" would show 12.
            const double total = std::fabs(p.totalDays);
            const long long secs = (long long)std::floor(total * 86400.0 + 0.5);
            long long v = c[1] == 'h' ? secs / 3600 : c[1] == 'm' ? secs / 60 : secs;
            std::string s = std::to_string(v);
            // The two brackets aren't part of the width: "[hh]" has four characters and pads to
            // two digits.
            const std::size_t width = n - 2;
            if (s.size() < width)
                s.insert(0, width - s.size(), '0');
            out.append(s);
            break;
        }
        case 'A':
        case 'a':
            // Five characters mean the AM/PM form, which uses the locale's words. The short A/P
            // form writes the plain letters in any locale.
            if (c.size() == 5) {
                const std::string& word = p.hour < 12 ? loc.am : loc.pm;
                if (c[0] == 'a') {
                    for (char ch : word)
                        out.push_back(lower(ch));
                } else {
                    out.append(word);
                }
            } else {
                const char ch = p.hour < 12 ? 'A' : 'P';
                out.push_back(c[0] == 'a' ? lower(ch) : ch);
            }
            break;
        default: break;
        }
    }
    return true;
}

// Puts a separator wherever the count of digits still to come is a multiple of three: 1234567
// gives 1,234,567. Zero is excluded so that none ends up at the end.
std::string groupDigits(const std::string& digits, char sep)
{
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        const std::size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out.push_back(sep);
    }
    return out;
}

// Works in passes: count the placeholders, settle the commas, scale the value, round it to digits,
// then lay the digits over the tokens. Rounding comes after all scaling, since the format's
// decimals apply to the scaled number.
void renderNumber(const std::vector<Token>& tokens, double value, bool withSign, std::string& out,
                  const FormatLocale& loc)
{
    // Layout of the placeholders.
    int intCount = 0, intZeros = 0, fracCount = 0, expCount = 0, percents = 0, scale = 0;
    bool grouping = false, seenPoint = false, seenExp = false, hasDigit = false;
    std::size_t lastIntDigit = std::string::npos;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Digit) {
            hasDigit = true;
            if (seenExp)
                ++expCount;
            else if (seenPoint)
                ++fracCount;
            else {
                ++intCount;
                if (t.text[0] != '#')
                    ++intZeros;
                lastIntDigit = i;
            }
        } else if (t.kind == Token::Point && !seenExp) {
            seenPoint = true;
        } else if (t.kind == Token::Exponent) {
            seenExp = true;
        } else if (t.kind == Token::Percent) {
            ++percents;
        }
    }
    // Commas: between integer digits they group; right after the last one
    // (before the point or the end) each divides by a thousand. Whether a
    // digit follows before the next point or exponent is taken in one pass
    // from the end, so a format of many commas costs no more than its length.
    std::vector<bool> digitFollows(tokens.size(), false);
    bool digitSeen = false;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        // Stored before the token itself is looked at, so the entry speaks only of later tokens. A
        // point or exponent resets it, which makes the comma in "0,.0" a scaling one: 1234567
        // shows as 1234.6.
        digitFollows[i] = digitSeen;
        if (tokens[i].kind == Token::Point || tokens[i].kind == Token::Exponent)
            digitSeen = false;
        else if (tokens[i].kind == Token::Digit)
            digitSeen = true;
    }
    bool digitBefore = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Digit)
            digitBefore = true;
        if (tokens[i].kind != Token::Comma)
            continue;
        const bool digitAfter = digitFollows[i];
        if (digitBefore && digitAfter)
            grouping = true;
        else if (digitBefore && lastIntDigit != std::string::npos && i > lastIntDigit)
            ++scale;
    }
    double v = std::fabs(value);
    for (int i = 0; i < percents; ++i)
        v *= 100.0;
    for (int i = 0; i < scale; ++i)
        v /= 1000.0;

    int exponent = 0;
    // Zero is left with exponent 0, because log10 of zero is minus infinity.
    if (seenExp && v != 0) {
        const int lead = std::max(1, intCount);
        exponent = int(std::floor(std::log10(v)));
        // The exponent goes down to a multiple of the placeholder count: 12345 under "##0.0E+0"
        // has exponent 4, which becomes 3, and shows 12.3E+3. The division is floored as a double
        // so that negative exponents go down too: -2 becomes -3, where integer division would give
        // 0.
        if (intCount > 1 && intZeros < intCount) // engineering style, as ##0.0E+0
            exponent = int(std::floor(double(exponent) / intCount)) * intCount;
        else
            exponent -= lead - 1;
        v /= std::pow(10.0, exponent);
        // Rounding may carry into a new digit.
        std::string ip, fp;
        roundedDigits(v, fracCount, ip, fp);
        // For 99999 under "0.0E+0" the value is 9.9999, which rounds to 10.0 and has one digit too
        // many. Raising the exponent to 5 and dividing by ten makes it 1.0E+5.
        if (int(ip.size()) > lead && !(intCount > 1 && intZeros < intCount)) {
            exponent += 1;
            v /= 10.0;
        }
    }
    std::string intDigits, fracDigits;
    roundedDigits(v, fracCount, intDigits, fracDigits);
    if (int(intDigits.size()) < intZeros)
        intDigits.insert(0, std::size_t(intZeros - int(intDigits.size())), '0');
    // Judged on the rounded digits, so that -0.001 under "0.00" shows 0.00 without a minus sign.
    const bool isZero =
        intDigits.find_first_not_of('0') == std::string::npos && fracDigits.find_first_not_of('0') == std::string::npos;
    if (withSign && value < 0 && !isZero)
        out.push_back('-');
    if (!hasDigit) {
        // A format without digit placeholders shows only its literals.
        for (const Token& t : tokens)
            if (t.kind == Token::Literal)
                out.append(t.text);
            else if (t.kind == Token::Percent)
                out.push_back('%');
        return;
    }
    // Fraction: drop trailing zeros that "#" stands for, blank those of "?".
    std::vector<char> fracKinds;
    {
        bool point = false, exp = false;
        for (const Token& t : tokens) {
            if (t.kind == Token::Point && !exp)
                point = true;
            else if (t.kind == Token::Exponent)
                exp = true;
            else if (t.kind == Token::Digit && point && !exp)
                fracKinds.push_back(t.text[0]);
        }
    }
    std::string frac = fracDigits;
    // Runs from the right and stops at the first digit that isn't zero or that a "0" placeholder
    // must show: 1.5 under "0.0##" goes from 500 to 5. fracKinds has one entry for each fraction
    // digit, because both are counted under the same conditions.
    for (int i = int(frac.size()) - 1; i >= 0; --i) {
        if (frac[std::size_t(i)] != '0')
            break;
        if (fracKinds[std::size_t(i)] == '#')
            frac.erase(std::size_t(i));
        else if (fracKinds[std::size_t(i)] == '?')
            frac[std::size_t(i)] = ' ';
        else
            break;
    }
    // Integer digits spread over the integer placeholders from the right;
    // the first placeholder takes any excess digits.
    std::string expDigits;
    if (seenExp) {
        expDigits = std::to_string(std::abs(exponent));
        if (int(expDigits.size()) < expCount)
            expDigits.insert(0, std::size_t(expCount - int(expDigits.size())), '0');
    }
    int intSeen = 0;
    std::size_t fracAt = 0;
    bool point = false, exp = false;
    // Grouping works on the digits already padded with zeros, so 12 under "0,000" gives 0,012.
    const std::string grouped = grouping ? groupDigits(intDigits, loc.thousands) : std::string();
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Literal: out.append(t.text); break;
        case Token::Percent: out.push_back('%'); break;
        case Token::Comma: break;
        case Token::Point:
            if (!exp) {
                point = true;
                // Written even if all fraction digits were dropped, so 2 under "0.##" shows as
                // "2.".
                out.push_back(loc.decimal);
            }
            break;
        case Token::Exponent:
            exp = true;
            out.push_back('E');
            // A negative exponent shows its minus under both "E+" and "E-"; the plus appears only
            // under "E+".
            if (exponent < 0)
                out.push_back('-');
            else if (t.text[1] == '+')
                out.push_back('+');
            out.append(expDigits);
            break;
        case Token::Digit:
            if (exp)
                break; // the exponent's digits went out with its sign
            if (point) {
                if (fracAt < frac.size())
                    out.push_back(frac[fracAt]);
                ++fracAt;
            } else {
                ++intSeen;
                if (grouping) {
                    // The first integer placeholder writes the whole grouped number and the later
                    // ones write nothing.
                    if (intSeen == 1)
                        out.append(grouped);
                    break;
                }
                // Placeholder k from the right takes digit k from the right.
                const int fromRight = intCount - intSeen; // 0 for the last placeholder
                const int nd = int(intDigits.size());
                // Excess digits go out ahead of the first placeholder's own digit. For 12345 under
                // "0-00" the first placeholder writes 12 and then 3, and the result is 123-45.
                if (intSeen == 1 && nd > intCount)
                    out.append(intDigits.substr(0, std::size_t(nd - intCount)));
                const int idx = nd - 1 - fromRight;
                if (idx >= 0)
                    out.push_back(intDigits[std::size_t(idx)]);
                else if (t.text[0] == '0')
                    out.push_back('0');
                else if (t.text[0] == '?')
                    out.push_back(' ');
            }
            break;
        case Token::TextAt: out.append(formatGeneral(value, loc)); break;
        case Token::Date: break;
        }
    }
}

// True only if the text is a number from end to end, apart from spaces around it. from_chars takes
// no leading plus, so that is skipped first. It always uses "." as the decimal point, and a number
// too large for a double is reported as a failure, so it stays text.
bool parseNumber(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    const char* b = s.data();
    const char* e = b + s.size();
    while (b < e && *b == ' ')
        ++b;
    while (e > b && e[-1] == ' ')
        --e;
    if (b < e && *b == '+')
        ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

} // namespace

// Built on the first call and shared from then on; C++ makes that initialisation happen once even
// with several threads. Only the name tables are set, and the other fields stay as FormatLocale
// itself initialises them.
const FormatLocale& FormatLocale::current()
{
    static const FormatLocale loc = [] {
        FormatLocale l;
        l.monthNames = kMonths;
        l.monthAbbrevs = kMonthAbbrevs;
        l.dayNames = kDays;
        l.dayAbbrevs = kDayAbbrevs;
        return l;
    }();
    return loc;
}

// The display form used without a usable pattern. Zero of either sign gives "0", whole numbers
// below 1e15 print exactly, values from 1e15 up or below 0.0001 use an exponent, and the rest are
// plain decimals.
std::string formatGeneral(double value, const FormatLocale& loc)
{
    if (value == 0)
        return "0";
    if (!std::isfinite(value))
        return "#NUM!"; // a stored infinity or NaN: no number to show
    const double a = std::fabs(value);
    char buf[64];
    if (a < 1e15 && value == std::floor(value)) {
        // Whole numbers, the most common case, directly.
        auto r = std::to_chars(buf, buf + sizeof buf, (long long)value);
        return std::string(buf, r.ptr);
    }
    std::string out;
    if (value < 0)
        out.push_back('-');
    if (a >= 1e15 || a < 1e-4) {
        auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
        std::string s(buf, r.ptr);
        const std::size_t e = s.find('e');
        std::string mant = s.substr(0, e);
        int exp10 = std::atoi(s.c_str() + e + 1);
        // Trailing zeros go first and then a point left bare, so 1e15 goes from 1.00000000000000
        // to 1 and prints as 1E+15.
        if (mant.find('.') != std::string::npos) {
            while (mant.back() == '0')
                mant.pop_back();
            if (mant.back() == '.')
                mant.pop_back();
        }
        for (char& c : mant)
            if (c == '.')
                c = loc.decimal;
        out += mant;
        out += exp10 < 0 ? "E-" : "E+";
        // The exponent has at least two digits, as in 1.234E-05.
        if (std::abs(exp10) < 10)
            out.push_back('0');
        out += std::to_string(std::abs(exp10));
        return out;
    }
    // Fifteen significant digits, then trailing zeros dropped.
    auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    const int exp10 = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            digits.push_back(s[i]);
    std::string ip, fp;
    // The exponent places the point in the digit string. 12.5 has exponent 1 and splits into 12
    // and 5000...; 0.05 has exponent -2, so one zero is put before its digits. The sum of 0.1 and
    // 0.2 has rounded to 3000... by now and prints as 0.3.
    if (exp10 >= 0) {
        ip = digits.substr(0, std::size_t(exp10 + 1));
        fp = digits.substr(std::size_t(exp10 + 1));
    } else {
        ip = "0";
        fp = std::string(std::size_t(-exp10 - 1), '0') + digits;
    }
    while (!fp.empty() && fp.back() == '0')
        fp.pop_back();
    out += ip;
    if (!fp.empty()) {
        out.push_back(loc.decimal);
        out += fp;
    }
    return out;
}

// Three parallel lists: the same index means the same section in each. The source text is kept
// because formatValue tests it for being empty and for "@". There is at least one section, so
// index 0 is valid even for an empty format.
struct CompiledFormat::Impl
{
    std::vector<std::string> sections;
    std::vector<std::vector<Token>> tokens;
    std::vector<bool> isDate;
};

CompiledFormat::CompiledFormat(std::string_view format)
    : m_empty(format.empty())
{
    auto impl = std::make_shared<Impl>();
    impl->sections = splitSections(format);
    for (const std::string& section : impl->sections) {
        bool isDate = false;
        impl->tokens.push_back(tokenize(section, isDate));
        impl->isDate.push_back(isDate);
    }
    m_impl = std::move(impl);
}

// Parses the format on each call. For many cells with one format, build a CompiledFormat once and
// use the overload below.
bool formatValue(const CellValue& value, std::string_view format, bool date1904, std::string& out,
                 const FormatLocale& loc)
{
    return formatValue(value, CompiledFormat(format), date1904, out, loc);
}

bool formatValue(const CellValue& value, const CompiledFormat& compiled, bool date1904, std::string& out,
                 const FormatLocale& loc)
{
    // The renderers only append, so text left from an earlier call has to go first.
    out.clear();
    switch (value.kind) {
    case CellValue::Empty: return true;
    case CellValue::Bool: out = value.number != 0 ? "True" : "False"; return true;
    default: break;
    }
    double number = value.number;
    if (value.kind == CellValue::String) {
        // Text that reads as a number carries on into the number path below with the parsed value;
        // the rest is handled in this block.
        if (!parseNumber(value.text, number)) {
            // Text under a format: the fourth section's "@" places it.
            if (compiled.isEmpty()) {
                out = value.text;
                return true;
            }
            const CompiledFormat::Impl& f = compiled.impl();
            // With two or three sections, or a single one without "@", no section applies to text
            // and it is shown unchanged.
            int textSection = -1;
            if (f.sections.size() >= 4)
                textSection = 3;
            else if (f.sections.size() == 1 && f.sections[0].find('@') != std::string::npos)
                textSection = 0;
            if (textSection < 0 || f.sections[std::size_t(textSection)].empty()) {
                out = value.text;
                return true;
            }
            // Only literals and the text's own place count here; digit and date tokens in a text
            // section write nothing.
            for (const Token& t : f.tokens[std::size_t(textSection)]) {
                if (t.kind == Token::TextAt)
                    out += value.text;
                else if (t.kind == Token::Literal)
                    out += t.text;
            }
            return true;
        }
    }
    if (compiled.isEmpty() || !std::isfinite(number)) {
        out = formatGeneral(number, loc);
        return true;
    }
    const CompiledFormat::Impl& f = compiled.impl();
    std::size_t section = 0;
    bool withSign = true;
    // A negative section brings its own sign marks, so the minus is left out: -5 under
    // "0.00;(0.00)" shows (5.00). If that section is empty, the first one is used and the minus
    // stays.
    if (number < 0 && f.sections.size() >= 2 && !f.sections[1].empty()) {
        section = 1;
        withSign = false;
    } else if (number == 0 && f.sections.size() >= 3 && !f.sections[2].empty()) {
        section = 2;
    }
    const std::vector<Token>& tokens = f.tokens[section];
    if (f.isDate[section]) {
        // Serial 0 of the 1904 system is 1904-01-01, which is day 1462 counted from 1899-12-30,
        // the day zero that dateParts uses. The section was chosen before this shift, from the
        // stored number.
        if (date1904)
            number += 1462;
        if (!renderDate(tokens, number, out, loc)) {
            out.clear();
            return false;
        }
        return true;
    }
    bool general = false;
    for (const Token& t : tokens)
        general |= t.kind == Token::TextAt && t.text == "General";
    // General can stand beside literals, so -3 under "General;(General)" shows (3). The value
    // loses its sign when the negative section was chosen.
    if (general) {
        for (const Token& t : tokens)
            out += t.kind == Token::TextAt    ? formatGeneral(withSign ? number : std::fabs(number), loc)
                   : t.kind == Token::Literal ? t.text
                                              : std::string();
        return true;
    }
    renderNumber(tokens, number, withSign, out, loc);
    return true;
}

} // namespace tablion
