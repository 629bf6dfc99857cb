// The words of one page of a poppler document, for the layout and for
// other converters built on this library, and the current layout values.
#pragma once

#include "platform/qrmpdf/pdflayout.h"

#include <vector>

namespace poppler {
class document;
}

namespace qrmpdf {

struct PageText {
    std::vector<Word> words;
    double height = 0;
};

// Words of page index (from 0) with their boxes and fonts.
QRMPDF_CXX_EXPORT PageText pageWords(const poppler::document& doc, int index);
// The layout values the setters last left.
QRMPDF_CXX_EXPORT LayoutSettings currentSettings();

} // namespace qrmpdf
