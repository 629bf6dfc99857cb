// RichEdit: the rich-text edit control of the compare-files window and its
// work boxes, over QTextEdit/QTextDocument.
//
// The window's arithmetic was written for a control that counts positions
// in its own way, so this class keeps that model in its whole interface and
// never lets a QTextDocument position out:
//
//  * Positions are 0-based UTF-16 offsets into Text(), in which every
//    paragraph break is the two characters CR LF. Paragraph i (from 0)
//    starts at block.position() + i. A soft line break reads as VT (11).
//  * SelStart/SelLength are read back exactly as they were set (after
//    clipping): setting SelStart clips it to 0..L and collapses the length
//    to 0; setting SelLength clips it to 0..L - SelStart. A position between
//    a CR and its LF is kept as given, but acts as the end of that
//    paragraph's text: text inserted there lands before the break, and a
//    selection ending there leaves the break out of SelText, SelRTF and
//    formatting.
//  * SelectAll() reaches one past the end: SelLength reads L + 1, the extra
//    character being the end-of-document mark. SelRTF of such a selection
//    ends with a paragraph mark; shortening the selection by one character
//    drops it.
//  * Change fires when the text changes, not for formatting; SelChange
//    fires for every change of the selection, programmatic ones included.
//  * TextRTF writes a paragraph mark after every paragraph, the last one
//    included, and reading it back absorbs that final mark. SelRTF writes a
//    mark only where the selection holds a break (or the end mark), and
//    setting SelRTF inserts every mark it holds.
//
// Colours are COLORREF values (red in the low byte), sizes in points,
// margins in twips.
#pragma once

#include "platform/core/platformexport.h"

#include <QTextCursor>
#include <QTextEdit>
#include <QVariant>

#include <limits>
#include <memory>
#include <vector>

KESTRANE_PLATFORM_API_BEGIN

class QPainter;
class QTextDocument;

// The character-format record of the control's EM_GETCHARFORMAT and
// EM_SETCHARFORMAT messages, with the fields this suite uses.
struct RichCharFormat
{
    quint32 dwMask = 0;
    quint32 dwEffects = 0;
    qint32 yHeight = 0;      // twips
    quint32 crTextColor = 0; // COLORREF
    QString szFaceName;
    quint16 wWeight = 0;
    quint32 crBackColor = 0;   // COLORREF
    quint8 bUnderlineType = 0; // 0 none, 1 single, 3 double
};

class RichEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QString TextRTF READ TextRTF WRITE setTextRTF)
    Q_PROPERTY(int SelStart READ SelStart WRITE setSelStart)
    Q_PROPERTY(int SelLength READ SelLength WRITE setSelLength)
    Q_PROPERTY(QString SelText READ SelText WRITE setSelText)
    Q_PROPERTY(QString SelRTF READ SelRTF WRITE setSelRTF)
    Q_PROPERTY(int RightMargin READ RightMargin WRITE setRightMargin)

public:
    // Character-format mask and effect bits of the control's messages.
    enum : quint32 {
        CFM_BOLD = 0x00000001,
        CFM_ITALIC = 0x00000002,
        CFM_UNDERLINE = 0x00000004,
        CFM_STRIKEOUT = 0x00000008,
        CFM_SIZE = 0x80000000,
        CFM_COLOR = 0x40000000,
        CFM_FACE = 0x20000000,
        CFM_BACKCOLOR = 0x04000000,
        CFM_UNDERLINETYPE = 0x00800000,
        CFM_WEIGHT = 0x00400000,
        CFM_ALL2 = 0xFEFFFFFF,
        CFE_BOLD = 0x00000001,
        CFE_ITALIC = 0x00000002,
        CFE_UNDERLINE = 0x00000004,
        CFE_STRIKEOUT = 0x00000008,
        CFE_AUTOCOLOR = 0x40000000,
        CFE_AUTOBACKCOLOR = 0x04000000,
    };
    // File types of LoadFile/SaveFile.
    enum FileType { rtfAuto = -1, rtfRTF = 0, rtfText = 1 };
    // Find options.
    enum FindOption { rtfWholeWord = 2, rtfMatchCase = 4, rtfNoHighlight = 8 };
    // Scroll-bar codes of the scroll messages.
    enum ScrollCode {
        SB_LINEUP = 0,
        SB_LINEDOWN = 1,
        SB_PAGEUP = 2,
        SB_PAGEDOWN = 3,
        SB_THUMBPOSITION = 4,
        SB_THUMBTRACK = 5,
        SB_TOP = 6,
        SB_BOTTOM = 7,
        SB_ENDSCROLL = 8
    };
    // Error numbers of LoadFile/SaveFile, as the window reports them.
    enum ErrorNumber { ErrFileNotFound = 53, ErrPathFileAccess = 75, ErrInvalidFormat = 321 };

    explicit RichEdit(QWidget* parent = nullptr);
    ~RichEdit() override;

    // Whole content.
    QString Text() const;
    void setText(const QString& text); // hides QTextEdit::setText: always plain
    QString TextRTF() const;
    void setTextRTF(const QString& rtf);
    int textLength() const; // the length of Text(), without building it
    // Forgets the text kept for Text() (a copy of the whole text, made by
    // a load or the first call); the next call builds it again. For a
    // caller done with a long text for now.
    void dropTextCache();
    // The whole content of other, formats included, as setTextRTF of its
    // TextRTF gives it, without the round trip through RTF text.
    void setContentsFrom(const RichEdit& other);
    // The same from a document no editor shows.
    void setContentsFrom(const QTextDocument& other);
    // Makes a document no editor shows this box's content, without copying
    // it: the box's margin, font and undo setting carry over, the undo
    // history starts afresh and the caret goes to the start. The document
    // must live on the box's thread.
    void adoptContents(std::unique_ptr<QTextDocument> document);

    // Selection in the CR LF position model.
    int SelStart() const { return m_selStart; }
    void setSelStart(int start);
    int SelLength() const { return m_selLength; }
    void setSelLength(int length);
    void SelectAll();                // EM_SETSEL 0, -1
    void setSel(int start, int end); // EM_SETSEL; end -1 = all
    QString SelText() const;
    void setSelText(const QString& text);
    QString SelRTF() const;
    void setSelRTF(const QString& rtf);

    // Character format of the selection. Getters answer an invalid QVariant
    // when the selection is mixed, as the control answers Null.
    QVariant SelColor() const;
    void setSelColor(quint32 colorRef);
    QVariant SelBold() const;
    void setSelBold(bool on);
    QVariant SelItalic() const;
    void setSelItalic(bool on);
    QVariant SelUnderline() const;
    void setSelUnderline(bool on); // on = type 1, off = type 0
    QVariant SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    QVariant SelFontName() const;
    void setSelFontName(const QString& name);
    QVariant SelFontSize() const;
    void setSelFontSize(double points);
    // The box's own font, used for plain text set later.
    QString fontName() const;
    void setFontName(const QString& name);
    double fontSize() const;
    void setFontSize(double points);

    // EM_SETCHARFORMAT / EM_GETCHARFORMAT with SCF_SELECTION. The getter
    // fills format from the selection's first character and answers the
    // mask of attributes that are the same over the whole selection.
    bool setSelCharFormat(const RichCharFormat& format);
    quint32 selCharFormat(RichCharFormat& format) const;

    // Right margin in twips; 0 wraps at the window's edge.
    int RightMargin() const { return m_rightMargin; }
    void setRightMargin(int twips);

    // Files. Answer 0 or an error number; lastErrorDescription() tells why.
    // rtfAuto and rtfRTF both look at the content: RTF when it starts with
    // "{\rtf", otherwise text (UTF-8 when valid, else Windows-1252).
    int LoadFile(const QString& path, int fileType = rtfAuto);
    // The text Text() answers once LoadFile has read a file of these bytes,
    // made without an editor: plain text straight from its bytes, RTF
    // through a document of its own that nothing lays out.
    static QString textOfFile(QByteArray bytes, int fileType = rtfAuto);
    int SaveFile(const QString& path, int fileType = rtfRTF);
    QString lastErrorDescription() const { return m_lastError; }

    // Searches Text() from start to end (-1 = the end) and selects the hit
    // unless rtfNoHighlight; answers its position or -1.
    int Find(const QString& what, int start = 0, int end = -1, int options = 0);

    // Editing messages.
    void Cut();
    void Copy();
    void Paste();
    void Undo();

    // Display lines (wrapped lines count).
    int firstVisibleLine() const;         // EM_GETFIRSTVISIBLELINE
    int lineFromChar(int position) const; // EM_LINEFROMCHAR; -1 = caret
    int lineIndex(int line) const;        // EM_LINEINDEX; -1 = caret's line; -1 when out of range
    int lineCount() const;                // EM_GETLINECOUNT
    // WM_VSCROLL / WM_HSCROLL with a scroll code; pos for the thumb codes.
    void vScroll(int code, int pos = 0);
    void hScroll(int code, int pos = 0);
    int scrollPos(Qt::Orientation orientation) const; // GetScrollPos
    void scrollLines(int lines);                      // EM_LINESCROLL (vertical)
    // Scrolls the view so that the document's height y (in pixels, as the
    // vertical scroll bar counts) is at its top, also where the layout of a
    // long document has not yet told the scroll bar how far it reaches.
    void scrollToY(int y);

    // EM_FORMATRANGE: lays the text out into pageRect (device units of the
    // painter) from character firstChar and, when render is set, draws it.
    // Answers the first character that did not fit (>= textLength() when
    // everything did; firstChar when not even one line fits).
    int formatRange(QPainter* painter, const QRectF& pageRect, int firstChar, bool render = true) const;

    // A box nobody will look at (a run that ends when its work is done) lays
    // nothing out and paints nothing while deferred, as a box never shown:
    // lines are paragraphs and nothing wraps. Switching it off lays the box
    // out at its real width.
    void setLayoutDeferred(bool deferred);
    bool layoutDeferred() const { return m_layoutDeferred; }

    // WM_SETREDRAW: while locked the box does not repaint. Nests.
    void lockUpdates();
    void unlockUpdates();
    class UpdateLock
    {
    public:
        explicit UpdateLock(RichEdit* edit)
            : m_edit(edit)
        {
            m_edit->lockUpdates();
        }
        ~UpdateLock() { m_edit->unlockUpdates(); }
        UpdateLock(const UpdateLock&) = delete;
        UpdateLock& operator=(const UpdateLock&) = delete;

    private:
        RichEdit* m_edit;
    };

Q_SIGNALS:
    void Change();
    void SelChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    struct DocRange
    {
        int from = 0;
        int to = 0;
        bool endMark = false;
    };
    DocRange docRange() const;
    int toDoc(int position) const;
    int fromDoc(int docPosition) const;
    QTextCursor selectionCursor() const;
    void applyVirtualSelection();
    bool showsSelection() const;
    void dropShownSelection();
    void setCursorKeepingView(const QTextCursor& cursor);
    void handOverSelection();
    void handOverForAccessibility();
    void paintShownSelection(const QRect& rect);
    template<typename Fill> void replaceDocument(Fill fill);
    // setText with the text in the document's form (paragraph breaks
    // U+2029, line breaks U+2028).
    void setDocumentText(QString documentText);
    void syncFromCursor();
    void watchDocument();
    void onContentsChange();
    int lineTop(int line) const;
    void stepLine(int direction);
    // The display-line index: for the first m_indexedBlocks blocks, the
    // number of display lines before each block and the block's top. A
    // change of the text drops the entries from the changed block on; a new
    // layout width drops them all. Queries extend the index as far as they
    // need, so a walk from the top happens once per change, not per query.
    struct LineIndexEntry
    {
        int firstLine = 0;
        qreal top = 0;
    };
    void invalidateLineIndex(int fromBlock = 0) const;
    // Indexes the first `blocks` blocks, stopping early once the index
    // holds display line `line`.
    void extendLineIndex(int blocks, int line = std::numeric_limits<int>::max()) const;
    int indexedLineCount() const;
    int blockOfLine(int line) const;
    void applyWrapMode();
    QVariant uniform(quint32 property) const;

    // A selection the box draws itself while the text control holds only
    // a caret (null when the control holds the selection).
    QTextCursor m_shownSelection;
    // Whether the text control has focus, which paints the selection in
    // the active colours: it loses it when a menu opens, the box does not.
    bool m_controlFocused = false;
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_endMark = false;
    bool m_internalSelect = false;
    bool m_formatting = false;
    int m_rightMargin = 0;
    bool m_shownOnce = false;
    bool m_layoutDeferred = false;
    int m_lockDepth = 0;
    QString m_lastError;
    mutable QString m_textCache;
    mutable bool m_textCacheValid = false;
    mutable std::vector<LineIndexEntry> m_lineIndex;
    mutable int m_indexedBlocks = 0;
    mutable int m_indexedLinesEnd = 0; // display lines of the indexed blocks
    mutable qreal m_indexWidth = -2;
    mutable QFont m_indexFont;
};
KESTRANE_PLATFORM_API_END
