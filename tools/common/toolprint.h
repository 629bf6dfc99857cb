// Output helpers of the command-line test drivers: one quoting form and one
// way to write a line, so scripts can parse what any of them prints.
#pragma once

class QString;

namespace tools {

// The text in double quotes, with quotes, backslashes and control characters escaped.
QString quoted(const QString& text);

// Writes the line and flushes, so a driver's output interleaves correctly
// with whatever the component under test writes itself.
void printLine(const QString& line);

} // namespace tools
