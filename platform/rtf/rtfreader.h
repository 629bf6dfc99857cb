// Reads RTF into a QTextDocument: fonts, colours, character styles,
// paragraphs, tabs, Unicode and code-page escapes, list text and tables as
// text. Unknown destinations are skipped; nesting is bounded so hostile
// input cannot exhaust the stack.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>
#include <QString>

KESTRANE_PLATFORM_API_BEGIN

class QTextCursor;

class RtfReader
{
public:
    // Deepest group nesting read; deeper groups are skipped whole.
    static constexpr int maxDepth = 200;

    // Inserts the content at the cursor. Every paragraph mark becomes a
    // block break, so a text ending in \par ends with an empty block; a
    // caller that wants whole-document semantics drops that final break.
    // Several top-level groups are read one after the other. Answers false
    // (with a reason) when data is not RTF; what was read stays inserted.
    static bool read(const QByteArray& data, QTextCursor& cursor, QString* error = nullptr);

    // True when data starts, after blanks, with "{\rtf".
    static bool looksLikeRtf(const QByteArray& data);
};
KESTRANE_PLATFORM_API_END
