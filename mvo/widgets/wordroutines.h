// Words of a rich-text box, numbered as WriteWordsAsLines numbers them:
// line feed, carriage return, blank and code 7 end a word, and a paragraph
// break counts as carriage return plus line feed (so it ends two words).
// Positions are 1-based in that CR LF view of the box's text.
#pragma once

#include <QColor>
#include <QString>

class QTextEdit;

// The box's text with every paragraph break written as CR LF.
QString CrLfView(const QTextEdit* box);
// The document position of a 0-based index into the CR LF view of plain
// (the box's plain text): both characters of a break map to the end of its
// paragraph.
int DocumentPositionOfCrLfIndex(const QString& plain, long viewIndex);

// start: the separator before the word (1 for word 1); end: the separator
// after it (text length + 1 past the last). Word 0 gives 0 and 0. Always
// true.
bool FindWordPosition(QTextEdit* box, long wordNumber, long& start, long& end);
// Formats from the separator before firstWord through the separator after
// lastWord, then leaves the selection empty.
void HighlightWordRange(QTextEdit* box, long firstWord, long lastWord, const QColor& colour, bool bold, bool underline,
                        bool strikeThrough);
