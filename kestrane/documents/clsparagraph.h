// The record of one paragraph of a document's paragraph index.
#pragma once

#include <QtGlobal>

class clsParagraph
{
public:
    clsParagraph() = default;
    clsParagraph(qint32 firstChar, qint32 lastChar)
        : lFirstChar(firstChar)
        , lLastChar(lastChar)
    {}

    // Position of the paragraph's first character.
    qint32 FirstChar() const { return lFirstChar; }
    void setFirstChar(qint32 value) { lFirstChar = value; }
    // Position just past the paragraph's line feed.
    qint32 LastChar() const { return lLastChar; }
    void setLastChar(qint32 value) { lLastChar = value; }

private:
    qint32 lFirstChar = 0;
    qint32 lLastChar = 0;
};
