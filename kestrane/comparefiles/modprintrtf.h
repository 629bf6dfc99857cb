// Printing the whole text of one of the window's editors, page after page,
// inside four margins measured in twips from the edges of the paper. The
// editor lays each page out itself (formatRange).
#pragma once

class QPrinter;
class RichEdit;

namespace modPrintRTF {

enum class PrintResult {
    Printed,
    // The margins leave no room for a single line: the job was abandoned
    // rather than filled with blank pages.
    NoRoom,
    // The printer refused to start the job or a new page; the job was
    // abandoned.
    Failed,
};

PrintResult PrintRTF(RichEdit& editor, QPrinter& printer, int leftMargin, double topMargin, double rightMargin,
                     double bottomMargin, int* pagesPrinted = nullptr);

} // namespace modPrintRTF
