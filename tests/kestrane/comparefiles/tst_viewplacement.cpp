// Where the caret and the view land when a user steps to a difference: the
// caret on the difference's paragraph, and that paragraph on show.
#include "officetesthelpers.h"
#include "platform/com/com.h"
#include "tst_navigationfixture.h"

#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>

#include <iostream>

using namespace windowtest;

namespace {

// Paragraph numbers (from 1) of an editor as the user sees it: where the
// caret is, and the first and last paragraph on show.
struct Shown
{
    int caret, first, last;
};

Shown shownOf(RichEdit* e)
{
    const QRect r = e->viewport()->rect();
    return {e->textCursor().block().blockNumber() + 1,
            e->cursorForPosition(r.topLeft() + QPoint(2, 2)).block().blockNumber() + 1,
            e->cursorForPosition(r.bottomLeft() + QPoint(2, -2)).block().blockNumber() + 1};
}

// A document of the given paragraphs in one of the formats a user opens,
// written into folder as name.ext: plain text with or without a closing
// break, rich text, and (through LibreOffice, from its flat form) a text
// document and a presentation. Answers the path, or nothing when it could
// not be made.
QString writeDocument(const QTemporaryDir& folder, const QString& name, const QString& ext,
                      const QStringList& paragraphs)
{
    QByteArray bytes;
    QString written = ext;
    if (ext == QLatin1String("txt")) {
        bytes = paragraphs.join(QLatin1Char('\n')).toUtf8() + '\n';
    } else if (ext == QLatin1String("text")) {
        written = QStringLiteral("txt");
        bytes = paragraphs.join(QLatin1Char('\n')).toUtf8();
    } else if (ext == QLatin1String("rtf")) {
        bytes = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}";
        for (const QString& p : paragraphs)
            bytes += p.toLatin1() + "\\par ";
        bytes += '}';
    } else {
        QByteArray body;
        for (const QString& p : paragraphs)
            body += "<text:p>" + p.toUtf8() + "</text:p>";
        const QByteArray ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                              "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                              "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                              "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                              "xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\" "
                              "office:version=\"1.3\" ";
        if (ext == QLatin1String("odt")) {
            written = QStringLiteral("fodt");
            bytes = "<?xml version=\"1.0\"?><office:document " + ns
                    + "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:body><office:text>" + body
                    + "</office:text></office:body></office:document>";
        } else {
            written = QStringLiteral("fodp");
            bytes = "<?xml version=\"1.0\"?><office:document " + ns
                    + "office:mimetype=\"application/vnd.oasis.opendocument.presentation\"><office:body>"
                      "<office:presentation><draw:page draw:name=\"p1\"><draw:frame svg:x=\"1cm\" svg:y=\"1cm\" "
                      "svg:width=\"20cm\" svg:height=\"10cm\"><draw:text-box>"
                    + body
                    + "</draw:text-box></draw:frame></draw:page></office:presentation></office:body></office:document>";
        }
    }
    const QString path = folder.filePath(name + QLatin1Char('.') + written);
    if (!officetest::writeFile(path, bytes))
        return QString();
    if (written == ext || ext == QLatin1String("text"))
        return path;
    QProcess lo;
    lo.start(QStringLiteral("soffice"),
             {QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("lo")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), ext, QStringLiteral("--outdir"),
              folder.path(), path});
    if (!lo.waitForFinished(180000))
        return QString();
    const QString converted = folder.filePath(name + QLatin1Char('.') + ext);
    return QFile::exists(converted) ? converted : QString();
}

} // namespace

class ViewPlacement : public NavigationTest
{};

// A long pair: the view the comparison builds anew is laid out in the
// background, and the scroll bar learns how far it reaches only later. A
// step to a difference (after F5 too) still shows that difference.
TEST_F(ViewPlacement, LongDocumentsShowTheDifferenceStepping)
{
    constexpr int kParagraphs = 40000;
    constexpr int kFirst = 201, kEvery = 266, kDifferences = 150;
    QString original, modified;
    for (int i = 1; i <= kParagraphs; ++i) {
        const QString line = QStringLiteral("Paragraph number %1 of the long document, with some words.\n").arg(i);
        original += line;
        if (i < kFirst || (i - kFirst) % kEvery != 0 || (i - kFirst) / kEvery >= kDifferences)
            modified += line;
    }
    const auto deleted = [](int k) { return kFirst + (k - 1) * kEvery; };
    struct Step
    {
        const char* what;
        QKeySequence key;
        int current;
    } steps[] = {
        {"F5", QKeySequence(Qt::Key_F5), 1},
        {"F7", QKeySequence(Qt::Key_F7), 2},
        {"Ctrl+F7", QKeySequence(Qt::CTRL | Qt::Key_F7), kDifferences},
        {"F5 at the last", QKeySequence(Qt::Key_F5), kDifferences},
        {"Ctrl+Shift+F7", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F7), 1},
    };
    for (const bool sideBySide : {false, true}) {
        SCOPED_TRACE(sideBySide ? "Side By Side" : "All In One");
        auto w = openWindow();
        w->rtbOriginal->setText(original);
        w->rtbModified->setText(modified);
        if (sideBySide)
            showSideBySide(*w);
        else
            w->RefreshDisplay(false, true);
        ASSERT_EQ(w->paragraphResultsCount(), kDifferences);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            press(*w, step.key);
            ASSERT_EQ(w->lCurrentDifference, step.current);
            EXPECT_EQ(w->panelText(3), QStringLiteral("[%1] Deletion of 1 line at paragraph: %2")
                                           .arg(step.current)
                                           .arg(deleted(step.current)));
            // Deleted paragraphs stay in the original and in both views.
            for (RichEdit* e : sideBySide ? std::vector<RichEdit*>{w->rtbOriginal, w->rtbOriginalDiffFinal}
                                          : std::vector<RichEdit*>{w->rtbOriginal, w->rtbAIODiff}) {
                SCOPED_TRACE(e->objectName().toStdString());
                const Shown s = shownOf(e);
                EXPECT_EQ(s.caret, deleted(step.current));
                EXPECT_LE(s.first, s.caret);
                EXPECT_GE(s.last, s.caret);
            }
        }
    }
}

// A comparison of new documents stopped with Esc leaves nothing of the
// earlier pair's result: no list to step through, no view, and F7 selects
// nothing in the new documents. Wherever the stop comes: while a file
// loads, while the view is built, or before the paragraph pass of
// documents loaded by hand and compared without a reload.
TEST_F(ViewPlacement, StoppedComparisonOfNewDocumentsKeepsNoOldResult)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = folder.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString oldOriginal = write("a1.txt", "one\ntwo\nthree\n");
    const QString oldModified = write("a2.txt", "one\n2\nthree\nfour\n");
    const QString newOriginal = write("b1.txt", "red\ngreen\nblue\nwhite\n");
    const QString newModified = write("b2.txt", "red\nblue\nwhite\n");
    enum When { LoadingModified, BuildingView, BeforeThePass };
    struct Row
    {
        const char* name;
        When when;
    } rows[] = {
        {"while the modified file loads", LoadingModified},
        {"while the view is built", BuildingView},
        {"before the pass, documents loaded by hand", BeforeThePass},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto w = openWindow();
        w->cbSelectOriginal->setEditText(oldOriginal);
        w->cbSelectModified->setEditText(oldModified);
        press(*w, QKeySequence(Qt::Key_F5));
        ASSERT_EQ(w->cmboChangeListing->count(), 2);

        // Esc as the user gives it while the comparison runs: to the
        // please-wait notice, which is the active window then.
        const auto esc = [] { QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape); };
        int loads = 0;
        if (row.when == LoadingModified)
            clsRTBDocument::setFileLoader([&](RichEdit* box, const QString& path, int type) {
                if (++loads == 1)
                    esc();
                return box->LoadFile(path, type);
            });
        else if (row.when == BuildingView)
            w->onBuildStep = [&](qint32) { esc(); };
        w->cbSelectOriginal->setEditText(newOriginal);
        w->cbSelectModified->setEditText(newModified);
        if (row.when == BeforeThePass) {
            ASSERT_TRUE(w->LoadOriginalFile(newOriginal, true));
            ASSERT_TRUE(w->LoadModifiedFile(newModified, true));
            w->CFO->bReloadOnRefresh = false;
            // The first events the comparison lets through.
            QTimer::singleShot(0, esc);
        }
        press(*w, QKeySequence(Qt::Key_F5));
        clsRTBDocument::setFileLoader({});
        w->onBuildStep = nullptr;

        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
        EXPECT_EQ(w->cmboChangeListing->count(), 0);
        EXPECT_EQ(w->paragraphResultsCount(), 0);
        EXPECT_EQ(w->rtbAIODiff->textLength(), 0);
        press(*w, QKeySequence(Qt::Key_F7));
        EXPECT_EQ(w->lCurrentDifference, -1);
        EXPECT_EQ(w->rtbOriginal->SelLength(), 0);
        EXPECT_EQ(w->rtbModified->SelLength(), 0);
        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    }
}

// A paragraph holding a long stretch without a place to break a line is
// laid out as one line (its layout takes time growing with its length, not
// with the square of it); paragraphs that can break still wrap, however
// long, scripts without blanks included.
TEST_F(ViewPlacement, LongUnbreakableLinesAreLaidOutWhole)
{
    const QString words = QStringLiteral("several words in a row ").repeated(5000);
    const QString run = QStringLiteral("ab").repeated(5000);
    struct Row
    {
        const char* name;
        QString text;
        bool oneLine;
    } rows[] = {
        {"words", words, false},
        {"one long stretch", run, true},
        {"words around a long stretch", words.left(2000) + run + words.left(2000), true},
        {"ideographs, each a place to break", QString(20000, QChar(0x6587)), false},
        {"a short stretch", run.left(3000), false},
    };
    RichEdit e;
    e.resize(500, 300);
    e.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        e.setText(row.text);
        QCoreApplication::processEvents();
        if (row.oneLine)
            EXPECT_EQ(e.lineCount(), 1);
        else
            EXPECT_GT(e.lineCount(), 1);
    }
}

// Two files of one line of half a megabyte each, one byte apart, in both
// views: the comparison ends with its difference on show, every editor
// holding the line as one laid-out line.
TEST_F(ViewPlacement, HalfMegabyteLinesCompareInBothViews)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray line = QByteArray("ab").repeated(262144);
    const QString originalFile = folder.filePath(QStringLiteral("long1.txt"));
    const QString modifiedFile = folder.filePath(QStringLiteral("long2.txt"));
    for (const auto& [file, bytes] : {std::pair{originalFile, line}, std::pair{modifiedFile, line + "c"}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    auto w = openWindow();
    // Word wrap on: each editor wraps at its edge.
    for (RichEdit* e :
         {w->rtbOriginal, w->rtbModified, w->rtbAIODiff, w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal})
        e->setRightMargin(0);
    w->cbSelectOriginal->setEditText(originalFile);
    w->cbSelectModified->setEditText(modifiedFile);
    press(*w, QKeySequence(Qt::Key_F5));
    ASSERT_EQ(w->paragraphResultsCount(), 1);
    EXPECT_EQ(w->panelText(3), QStringLiteral("[1] Change at paragraph: 1"));
    for (RichEdit* e : {w->rtbOriginal, w->rtbModified, w->rtbAIODiff}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->lineCount(), 1);
    }
    press(*w, QKeySequence(Qt::Key_F6));
    ASSERT_FALSE(w->allInOneShown());
    for (RichEdit* e : {w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_EQ(e->lineCount(), 1);
    }
}

// Rich documents end without a break after their last paragraph. When the
// All In One view grew before that paragraph (a changed paragraph earlier
// on), a step to a paragraph added after it puts the caret on the added
// paragraph, as Side By Side does. Plain text without a closing break is
// the same; with one it always was.
TEST_F(ViewPlacement, CaretOnAParagraphAddedAfterTheLastOne)
{
    const QStringList original = {QStringLiteral("First stays."), QStringLiteral("Second stays."),
                                  QStringLiteral("Third old."), QStringLiteral("Fourth stays.")};
    const QStringList modified = {QStringLiteral("First stays."), QStringLiteral("Second stays."),
                                  QStringLiteral("Third new."), QStringLiteral("Fourth stays."),
                                  QStringLiteral("Fifth is new.")};
    QStringList formats = {QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("rtf")};
    if (officetest::officeInstalled())
        formats << QStringLiteral("odt") << QStringLiteral("pptx");
    else
        std::cout << "LibreOffice is not installed: the text document and presentation rows do not run\n";
    qputenv("KESTRANE_COMPONENT_PATH", QByteArrayLiteral(KESTRANE_BIN_DIR "/components"));
    platform::com::rescanComponents();
    // Formatting kept: the presentation's offer to remove it is declined.
    answer = platform::ui::Answer::No;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& format : formats) {
        SCOPED_TRACE(format.toStdString());
        const QString originalFile = writeDocument(folder, QStringLiteral("original-") + format, format, original);
        const QString modifiedFile = writeDocument(folder, QStringLiteral("modified-") + format, format, modified);
        ASSERT_FALSE(originalFile.isEmpty());
        ASSERT_FALSE(modifiedFile.isEmpty());
        for (const bool sideBySide : {false, true}) {
            SCOPED_TRACE(sideBySide ? "Side By Side" : "All In One");
            auto w = openWindow();
            w->cbSelectOriginal->setEditText(originalFile);
            w->cbSelectModified->setEditText(modifiedFile);
            press(*w, QKeySequence(Qt::Key_F5));
            if (sideBySide)
                showSideBySide(*w);
            ASSERT_EQ(w->paragraphResultsCount(), 2);
            press(*w, QKeySequence(Qt::Key_F7));
            ASSERT_EQ(w->lCurrentDifference, 2);
            EXPECT_TRUE(w->panelText(3).startsWith(QStringLiteral("[2] Addition of 1 line at paragraph: ")));
            QTextCursor caret = (sideBySide ? w->rtbModifiedDiffFinal : w->rtbAIODiff)->textCursor();
            caret.setPosition(caret.selectionStart());
            EXPECT_EQ(caret.block().text(), QStringLiteral("Fifth is new."));
            EXPECT_EQ(caret.positionInBlock(), 0);
        }
    }
    qunsetenv("KESTRANE_COMPONENT_PATH");
    platform::com::rescanComponents();
}
