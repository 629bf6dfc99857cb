// Character-format properties the RTF reader and writer share with the
// rich-text editor for what QTextCharFormat cannot say by itself.
#pragma once

#include "platform/core/platformexport.h"

#include <QTextFormat>

KESTRANE_PLATFORM_API_BEGIN

namespace rtf {

enum Property {
    // Underline type of the rich-text control: 0 none, 1 single, 3 double,
    // others as the RTF words give them. QTextCharFormat has no double
    // underline, so the type lives here and single underline is set beside
    // it for every type but 0; the editor draws the second line.
    UnderlineType = QTextFormat::UserProperty + 0x5254,
};

enum UnderlineKind {
    UnderlineNone = 0,
    UnderlineSingle = 1,
    UnderlineWord = 2,
    UnderlineDouble = 3,
    UnderlineDotted = 4,
    UnderlineDash = 5,
    UnderlineDashDot = 6,
    UnderlineDashDotDot = 7,
    UnderlineWave = 8,
    UnderlineThick = 9,
};

} // namespace rtf
KESTRANE_PLATFORM_API_END
