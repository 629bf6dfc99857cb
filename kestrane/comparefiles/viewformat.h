// The four ways the difference views mark text (addition, deletion, and the
// two sides of a change), read from the window's option record.
#pragma once

#include <QtGlobal>

class clsCompareFileOptions;

namespace comparefiles {

struct ViewFormat
{
    quint32 fore = 0;
    quint32 back = 0;
    bool bold = false;
    bool underline = false;
    bool strike = false;
    bool italic = false;
};

enum class FormatKind { Addition, Deletion, ChangeOriginal, ChangeModified };

// Read afresh for every difference: the options may change meanwhile.
ViewFormat formatOf(const clsCompareFileOptions& o, FormatKind kind);

} // namespace comparefiles
