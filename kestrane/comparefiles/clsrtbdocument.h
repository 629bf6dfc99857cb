// clsRTBDocument wraps one rich-text box of the compare-files window and
// keeps its paragraph index: for every paragraph of the box's plain text
// (breaks counted as CR LF), where it begins and where its line feed ends.
// The comparison hands each document to the engine one paragraph per line,
// so the engine's line numbers are paragraph numbers of this index.
//
// Paragraph 0 stands for the gap before the first paragraph. The last
// paragraph ends at the text length plus 2, as if a break followed it.
// Operations taking paragraph numbers need a current index
// (ParagraphCollectionCreate after the text changed).
#pragma once

#include "kestrane/documents/clsparagraph.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class RichEdit;

class clsRTBDocument
{
public:
    qint32 lParagraphCount = 0;

    void Setup(RichEdit* rtbRichTextBox);
    RichEdit* RichTB() const { return m_rtb; }
    void setRichTB(RichEdit* rtb) { m_rtb = rtb; }

    // True when both numbers lie in 0..lParagraphCount; otherwise beeps.
    bool bIsValidSelection(qint32 ParagraphStart, qint32 ParagraphEnd) const;
    void SelectAllTextBetween(qint32 ParagraphStart, qint32 ParagraphEnd, bool bIncludeLF);
    void SelectParagraphs(qint32 ParagraphStart, qint32 ParagraphEnd, bool bIncludeLF);
    void ColorizeParagraphs(qint32 ParagraphStart, qint32 ParagraphEnd, quint32 lFontColor, quint32 lBackColor,
                            bool bBold, bool bUnderline, bool bStrikeThrough, bool bItalic);
    void ColorizeAll(quint32 lFontColor, quint32 lBackgroundColor, bool bBold, bool bUnderline, bool bStrikeThrough,
                     bool bItalic);
    void ChangeFontAll(const QString& sFont, double dFontSize);

    // Whether the index holds paragraph lParagraph (from 1).
    bool hasParagraph(qint32 lParagraph) const;
    // Throw std::out_of_range for a number outside the index.
    qint32 GetFirstCharLocationOfParagraph(qint32 lParagraph) const;
    qint32 GetLastCharLocationOfParagraph(qint32 lParagraph) const;
    void SetLastCharLocationOfParagraph(qint32 lParagraph, qint32 lPosition);
    // Moves both ends of one paragraph by lDelta characters, now.
    void moveParagraph(qint32 lParagraph, qint32 lDelta);

    void Clear();
    void SelectAll();
    void Cut();
    void Copy();
    void Paste();
    void SetCursorAt(qint32 lParagraphNum);
    void Undo();

    bool ParagraphCollectionCreate();
    // Records a shift of d characters from paragraph k on; k at or above the
    // count is ignored, k below 1 throws std::out_of_range.
    void ParagraphCollectionAdjustmentAddDelta(qint32 lParagraphToBeginWith, qint32 lDelta);
    // Applies the recorded shifts once.
    void ParagraphCollectionAdjust();
    void ParagraphCollectionEmpty();
    // Takes the index of another box holding the same text, with no shifts
    // recorded.
    void copyIndexFrom(const clsRTBDocument& other);
    // Takes the index of another box whose text this box holds with one
    // character added at the end of each listed paragraph (numbers from 1,
    // each at most once, in any order), as ParagraphCollectionCreate would
    // make it. False, and the index left as it was, when this box's text
    // cannot be that: the length of one of its paragraphs or their count
    // tells, or a number lies outside the other index.
    bool indexFromGrownCopy(const clsRTBDocument& other, std::vector<qint32> grownParagraphs);

    void LoadFile(const QString& sFile);
    void LoadFile2(const QString& sFile, const QVariant& vFileType);

    // The first argument receives the caret's 1-based column, the second its
    // 1-based line; callers pass 0 in the first.
    void GetEditStatus(qint32& lLine, qint32& lCol) const;
    void ScrollRTB(bool bUp);
    // Replaces every occurrence, working backwards; answers the count.
    int FindAndReplaceString(const QString& sFindString, const QString& sReplaceString, bool bCaseSensitive);

    // The engine's line file: the plain text and one closing CR LF, so line k
    // is paragraph k. False when the file cannot be written.
    bool SaveAsLineFile(const QString& sFileName) const;
    // The same, paragraph by paragraph through the selection.
    bool SaveAsLineFileNew(const QString& sFileName);

    // Test seams: how a load waits between attempts on a locked file (500 ms
    // on the calling thread by default), and the box's load itself (answers
    // 0 or the box's error number). An empty function restores the default.
    using RetryWait = std::function<void(int milliseconds)>;
    static void setRetryWait(RetryWait wait);
    using FileLoader = std::function<int(RichEdit* box, const QString& path, int fileType)>;
    static void setFileLoader(FileLoader loader);

private:
    const clsParagraph& paragraph(qint32 lParagraph) const;
    clsParagraph& paragraph(qint32 lParagraph);
    void trimClosingLineFeed();

    RichEdit* m_rtb = nullptr;
    std::optional<std::vector<clsParagraph>> m_clnParagraphs; // none until Setup
    std::vector<qint32> m_alDelta;                            // index 0 unused
};
