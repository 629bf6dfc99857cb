// Word-level detail of the compare-files window: a changed range is written
// one word per line for the engine, and the engine's answers (word numbers,
// which are its line numbers) are mapped back to character ranges of a
// rich-text box to format, read or extend.
//
// A word is the run of characters between two separators; every separator
// ends a word, so two in a row enclose an empty word. Only the control
// characters below and the blank separate: letters of every script, and
// every other character, belong to words.
#pragma once

#include <QString>
#include <QtGlobal>

class RichEdit;

namespace comparefiles {

// Separators when counting words in a box's text: bell, LF, VT, CR, blank.
bool isWordSeparator(QChar c);
// Separators when writing the word file: the same without CR, which stays in
// its word so that the CR LF of a paragraph break yields the same numbering.
bool isWordFileSeparator(QChar c);

// 1-based positions of word lWord in text: lStart is its first character
// (word 1) or the separator before it, lEnd the separator after it or the
// text length + 1. Word 0 gives 0 and 0.
bool FindWordPosition(const QString& text, qint32 lWord, qint32& lStart, qint32& lEnd);

} // namespace comparefiles

// Writes sText to sPath one word per line, each word with its separator and
// followed by CR LF. False when the file cannot be written.
bool WriteWordsAsLines(const QString& sText, const QString& sPath);

bool FindWordPosition(RichEdit* rtb, qint32 lWord, qint32& lStart, qint32& lEnd);

// Formats words lFirstWord..lLastWord with the separators around them.
void HighlightWordRange(RichEdit* rtb, qint32 lFirstWord, qint32 lLastWord, quint32 lForeColor, quint32 lBackColor,
                        bool bBold, bool bUnderline, bool bStrikeThrough, bool bItalic);
// Selects the same range and answers its text; the selection stays.
QString GetWordRangeText(RichEdit* rtb, qint32 lFirstWord, qint32 lLastWord);
// Inserts sText right after word lWord (before its closing separator; at
// the very start for word 0) and formats the inserted text.
void ReplaceWordRange(RichEdit* rtb, qint32 lWord, const QString& sText, quint32 lForeColor, quint32 lBackColor,
                      bool bBold, bool bUnderline, bool bStrikeThrough, bool bItalic);
