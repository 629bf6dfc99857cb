// Cell values through format texts, under the fixed en-US locale.
#include "reader/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tablion;

namespace {

// Formats numbers, dates, booleans, text and empty values and compares the resulting text exactly.
// fmt wraps a double as a number cell and records a test failure if the format is refused, so its
// tables deal only with text; the refusal case and the other kinds of value call formatValue
// directly. Dates are serial numbers, with days in the whole part and the time of day in the
// fraction.
std::string fmt(double v, const char* format, bool date1904 = false)
{
    std::string out;
    CellValue value;
    value.kind = CellValue::Number;
    value.number = v;
    EXPECT_TRUE(formatValue(value, format, date1904, out)) << format;
    return out;
}

} // namespace

TEST(NumberFormat, NumbersThroughTheirFormats)
{
    struct Case
    {
        double v;
        const char* format;
        const char* text;
    };
    // Halves round away from zero on the decimal value: 2.675 is stored slightly below that in
    // binary, yet gives 2.68, and -2.5 gives -3. A second section supplies its own sign, so -3
    // through "0;[Red]0" prints 3. A comma after the last digit divides by 1000: 1234567 becomes
    // 1234.567 and prints 1,235. In "##0.0E+0" the exponent moves in steps of three, so 12345
    // prints 12.3E+3.
    const Case cases[] = {
        {3.14159, "0.00", "3.14"},
        {2.999, "0.00", "3.00"},
        {1.9996, "0.00", "2.00"},
        {2.675, "0.00", "2.68"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {1.2345, "0.000", "1.235"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234, "#,##0", "-1,234"},
        {0, "#,##0", "0"},
        {0.125, "0%", "13%"},
        {0.125, "0.00%", "12.50%"},
        {12345.678, "0.00E+00", "1.23E+04"},
        {0.000123, "0.00E+00", "1.23E-04"},
        {12345, "##0.0E+0", "12.3E+3"},
        {-1234, "\"$\"#,##0;(\"$\"#,##0)", "($1,234)"},
        {1234, "\"$\"#,##0.00", "$1,234.00"},
        {0, "0.0;-0.0;\"zero\"", "zero"},
        {-3, "0;[Red]0", "3"},
        {1234, "_(#,##0_);(#,##0)", " 1,234 "},
        {5, "#.##", "5."},
        {0.5, "#.##", ".5"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0??", "1.25 "},
        {1234567, "#,##0,", "1,235"},
        {42, "\"No. \"0", "No. 42"},
        {7, "00000", "00007"},
        {5551234, "000-0000", "555-1234"},
        {12, "General", "12"},
        {1.5, "0 \\k\\g", "2 kg"},
        // A bracketed currency section writes its symbol; its locale code
        // chooses nothing else, and a locale alone writes nothing.
        {1234.5, "[$\u20ac-2]\\ #,##0.00", "\u20ac 1,234.50"},
        {-42, "[$\u20ac-2]\\ #,##0.00", "-\u20ac 42.00"},
        {1234.5, "[$$-409]#,##0.00", "$1,234.50"},
        {-42, "[$\u00a3-809]#,##0.00;[Red]([$\u00a3-809]#,##0.00)", "(\u00a342.00)"},
        {7, "#,##0.00 [$CHF]", "7.00 CHF"},
        {1234.5, "[$-409]#,##0.00", "1,234.50"},
        {39448, "[$-409]d-mmm-yy", "1-Jan-08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmt(c.v, c.format), c.text) << c.v << " " << c.format;
}

TEST(NumberFormat, GeneralNumbers)
{
    struct Case
    {
        double v;
        const char* text;
    };
    // Fifteen significant digits are kept, which turns 0.1 + 0.2 into 0.3. The pairs around the
    // limits pin the switch to exponents: 123456789012345 stays plain and 1e15 does not; 0.0001
    // stays plain and 0.00001 does not.
    const Case cases[] = {{0, "0"},
                          {1234.5, "1234.5"},
                          {-0.25, "-0.25"},
                          {1.0 / 3, "0.333333333333333"},
                          {123456789012345.0, "123456789012345"},
                          {1e15, "1E+15"},
                          {1e20, "1E+20"},
                          {0.0001, "0.0001"},
                          {0.00001, "1E-05"},
                          {-1.5e-7, "-1.5E-07"},
                          {0.1 + 0.2, "0.3"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatGeneral(c.v), c.text) << c.v;
    // An empty format text behaves as General.
    EXPECT_EQ(fmt(2.5, ""), "2.5");
    // A crafted NUMBER record can hold an infinity or a NaN.
    EXPECT_EQ(fmt(std::numeric_limits<double>::infinity(), "0.00"), "#NUM!");
    // A NaN is neither below nor above zero, so comparing signs cannot pick one of the two
    // sections; the error text must come out whatever the format.
    EXPECT_EQ(fmt(std::nan(""), "#,##0;(#,##0)"), "#NUM!");
    EXPECT_EQ(formatGeneral(-std::numeric_limits<double>::infinity()), "#NUM!");
}

TEST(NumberFormat, DatesAndTimesInBothDateSystems)
{
    struct Case
    {
        double v;
        const char* format;
        const char* text;
    };
    // 39448 is 1 January 2008 and .75 of a day is 18:00. The letter m is a month or a minute
    // depending on its neighbours. Rounding has to carry: 45000.999999 is under 0.1 seconds short
    // of midnight and prints the next day at 00:00. 0.0001 of a day is 8.64 seconds, and half a
    // second more makes 9.14, printed 00:09.1. Serial 60 counts from 30 December 1899.
    const Case cases[] = {
        {39448.75, "M/D/YY h:mm", "1/1/08 18:00"},
        {39448, "M/d/yyyy", "1/1/2008"},
        {39448, "D-MMM-YY", "1-Jan-08"},
        {39448, "MMM-YY", "Jan-08"},
        {39448, "dddd, mmmm dd", "Tuesday, January 01"},
        {39448, "ddd d mmm yyyy", "Tue 1 Jan 2008"},
        {39448, "MM/DD/YYYY", "01/01/2008"},
        {0.75, "h:mm AM/PM", "6:00 PM"},
        {0.25, "h:mm:ss AM/PM", "6:00:00 AM"},
        {0.0, "h:mm am/pm", "12:00 am"},
        {0.5 + 1.0 / 86400 * 5, "h:mm:ss", "12:00:05"},
        {1.5, "[h]:mm:ss", "36:00:00"},
        {0.000694444444, "mm:ss", "01:00"},
        {0.5 / 86400 + 0.0001, "mm:ss.0", "00:09.1"},
        {45000.999999, "yyyy-mm-dd hh:mm", "2023-03-16 00:00"},
        {60, "yyyy-mm-dd", "1900-02-28"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fmt(c.v, c.format), c.text) << c.v << " " << c.format;
    // The 1904 date system counts from 1 January 1904.
    EXPECT_EQ(fmt(0, "yyyy-mm-dd", true), "1904-01-01");
    // The two systems lie 1462 days apart: 39448 - 1462 = 37986 is the same day, 1 January 2008.
    EXPECT_EQ(fmt(37986, "yyyy-mm-dd", true), "2008-01-01");
    std::string out;
    CellValue huge;
    huge.kind = CellValue::Number;
    // Ten billion days is millions of years ahead, too far for a date, so the format reports
    // failure. fmt would count that as a test error.
    huge.number = 1e10;
    EXPECT_FALSE(formatValue(huge, "yyyy-mm-dd", false, out));
}

TEST(NumberFormat, TextBooleansAndEmptyValues)
{
    std::string out;
    CellValue v;
    v.kind = CellValue::Bool;
    // Booleans travel in the number field, yet print as words even under a numeric format.
    v.number = 1;
    ASSERT_TRUE(formatValue(v, "", false, out));
    EXPECT_EQ(out, "True");
    v.number = 0;
    ASSERT_TRUE(formatValue(v, "0.00", false, out));
    EXPECT_EQ(out, "False");
    // A fresh value drops the kind and number left from above. Empty stays empty, where a zero
    // would print 0.00.
    v = CellValue();
    ASSERT_TRUE(formatValue(v, "0.00", false, out));
    EXPECT_EQ(out, "");
    v.kind = CellValue::String;
    v.text = "12";
    ASSERT_TRUE(formatValue(v, "0.000", false, out)); // a number held as text
    EXPECT_EQ(out, "12.000");
    // Text that does not read as a number passes through a numeric format unchanged.
    v.text = "#DIV/0!";
    ASSERT_TRUE(formatValue(v, "0.00", false, out));
    EXPECT_EQ(out, "#DIV/0!");
    v.text = "abc";
    // The fourth section applies to text, and @ stands for the text itself.
    ASSERT_TRUE(formatValue(v, "0;0;0;\"<\"@\">\"", false, out));
    EXPECT_EQ(out, "<abc>");
}

TEST(NumberFormat, FormatsOfManyCommasCostTheirLength)
{
    // A damaged workbook may carry a format text of thousands of commas for
    // thousands of cells; each comma scales by a thousand. Reading one such
    // cell walks the format once, not once per comma.
    const std::string format = "#,##0" + std::string(20000, ',') + ".00";
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(fmt(1e9 + i, format.c_str()), "0.00") << i;
    // Two commas divide by a million: 1e9 becomes 1000.
    EXPECT_EQ(fmt(1e9, "#,##0,,"), "1,000");
}
