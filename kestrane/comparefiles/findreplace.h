// The search of the find-and-replace dialog: a plain substring search over
// a copy of an editor's text, with the whole-word test. Positions are
// 1-based; 0 means none.
#pragma once

#include <QString>

namespace findreplace {

// ASCII letters, digits and the underscore are word characters; beyond
// ASCII, every letter and digit is one too, so a whole-word search does not
// stop inside an accented or non-Latin word.
bool isWordCharacter(QChar c);
// Whether the characters at lBefore and lAfter (1-based; outside the text
// means none) allow a whole-word match between them.
bool IsWholeWord(const QString& searched, int lBefore, int lAfter);
// The position of the next acceptable match of find at or after lStart
// (from 1 again when lStart is beyond the text), or 0.
int FindFrom(const QString& searched, const QString& find, int lStart, bool wholeWordOnly);

} // namespace findreplace
