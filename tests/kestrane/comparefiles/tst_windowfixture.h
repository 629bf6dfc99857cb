// Shared set-up of the compare-files window tests: a private program
// folder, settings folder and temporary folder per test run, a recorded
// message seam, and a reader for the formatted runs of a rich-text box.
#pragma once

#include "privatefolders.h"

#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace windowtest {

// One stretch of text with one format, as a reader of the view sees it:
// style is empty for plain text, else "fg=RRGGBB bg=RRGGBB" and the
// effects ("bold", "italic", "strike", "ul1", "ul3").
struct TextRun
{
    QString text;
    QString style;
    bool operator==(const TextRun& other) const { return text == other.text && style == other.style; }
};

inline std::ostream& operator<<(std::ostream& os, const TextRun& run)
{
    return os << '{' << run.text.toStdString() << " | " << run.style.toStdString() << '}';
}

inline QString hexRgb(quint32 colorRef)
{
    const quint32 r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

inline QString styleAt(RichEdit* box, int position)
{
    box->setSelStart(position);
    box->setSelLength(1);
    RichCharFormat f;
    box->selCharFormat(f);
    QStringList parts;
    if (!(f.dwEffects & RichEdit::CFE_AUTOCOLOR))
        parts << QStringLiteral("fg=") + hexRgb(f.crTextColor);
    if (!(f.dwEffects & RichEdit::CFE_AUTOBACKCOLOR))
        parts << QStringLiteral("bg=") + hexRgb(f.crBackColor);
    if (f.dwEffects & RichEdit::CFE_BOLD)
        parts << QStringLiteral("bold");
    if (f.dwEffects & RichEdit::CFE_ITALIC)
        parts << QStringLiteral("italic");
    if (f.dwEffects & RichEdit::CFE_STRIKEOUT)
        parts << QStringLiteral("strike");
    if (f.bUnderlineType != 0)
        parts << QStringLiteral("ul%1").arg(f.bUnderlineType);
    return parts.join(QLatin1Char(' '));
}

// The runs of one paragraph (from 0) of a box, neighbours of one style
// merged.
inline std::vector<TextRun> runsOfParagraph(RichEdit* box, int paragraph)
{
    const QString text = box->Text();
    int start = 0;
    for (int p = 0; p < paragraph; ++p) {
        start = text.indexOf(QStringLiteral("\r\n"), start);
        if (start < 0)
            return {};
        start += 2;
    }
    int end = text.indexOf(QStringLiteral("\r\n"), start);
    if (end < 0)
        end = text.size();
    std::vector<TextRun> runs;
    for (int i = start; i < end; ++i) {
        const QString style = styleAt(box, i);
        if (!runs.empty() && runs.back().style == style)
            runs.back().text += text.at(i);
        else
            runs.push_back({QString(text.at(i)), style});
    }
    box->setSelStart(0);
    return runs;
}

inline QStringList paragraphs(RichEdit* box)
{
    return box->Text().split(QStringLiteral("\r\n"));
}

// The styles a comparison gives its marks, as styleAt() spells them.
inline const QString kPlain;
inline const QString kAdded = QStringLiteral("fg=008000 bg=FFFFFF bold ul3");
inline const QString kDeleted = QStringLiteral("fg=0000FF bg=FFFFFF bold strike");
inline const QString kChangedOriginal = QStringLiteral("fg=FF0000 bg=FFFFFF bold strike");
inline const QString kChangedModified = QStringLiteral("fg=FF0000 bg=FFFFFF bold ul3");

// The six difference counts a comparison leaves on the window.
struct Counts
{
    int changes, additions, deletions, subChanges, subAdditions, subDeletions;
    bool operator==(const Counts& o) const
    {
        return changes == o.changes && additions == o.additions && deletions == o.deletions
               && subChanges == o.subChanges && subAdditions == o.subAdditions && subDeletions == o.subDeletions;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Counts& c)
{
    return os << c.changes << '/' << c.additions << '/' << c.deletions << " sub " << c.subChanges << '/'
              << c.subAdditions << '/' << c.subDeletions;
}

inline Counts countsOf(const frmCompareFiles& w)
{
    return {w.NumParagraphChanges,    w.NumParagraphAdditions,    w.NumParagraphDeletions,
            w.NumSubParagraphChanges, w.NumSubParagraphAdditions, w.NumSubParagraphDeletions};
}

class WindowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_root = makePrivateFolders();
        ASSERT_TRUE(s_root->isValid());
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override
    {
        messages.clear();
        answer = platform::ui::Answer::Yes;
        platform::ui::setHandler([this](const platform::ui::Request& request) {
            messages << request.text;
            platform::ui::Reply reply;
            reply.answer = answer;
            return reply;
        });
        frmCompareFiles::setBeeper([this] { ++beeps; });
        // A fresh section per test: the settings of one test never reach the next.
        QFile::remove(gsIniFile);
    }
    void TearDown() override
    {
        platform::ui::setHandler({});
        frmCompareFiles::setBeeper({});
    }

    static std::unique_ptr<frmCompareFiles> newWindow(const QString& description = QStringLiteral("1_CompareFile"))
    {
        std::unique_ptr<frmCompareFiles> window(new frmCompareFiles);
        window->Setup(description, false);
        return window;
    }

    // Types two documents into the editors and compares them.
    static void compareTexts(frmCompareFiles& window, const QString& original, const QString& modified)
    {
        window.rtbOriginal->setText(original);
        window.rtbModified->setText(modified);
        window.RefreshDisplay(false, true);
    }

    static QString homePath(const QString& name) { return s_root->filePath(QStringLiteral("home/") + name); }

    QStringList messages;
    platform::ui::Answer answer = platform::ui::Answer::Yes;
    int beeps = 0;
    static inline std::unique_ptr<QTemporaryDir> s_root;
};

} // namespace windowtest
