// The find-text window over a real Seekloom search in a private folder
// tree: the hits arrive in the grid, a double click shows the hit line,
// and office documents are read through LibreOffice when the option is on.
#include "privatefolders.h"

#include "kestrane/foldertools/frmfindtext.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs real searches over files written into a private tree and compares the grid, the caption and
// the hit view with what those files hold. writeFile makes the parent folders and reports true
// only when each byte was written, so a test can assert its input before searching. The fixture
// builds one window per test; runSearch fills in its options and inputs, presses refresh and
// returns once the run has settled, after which row and doubleClickRow read and open the hits.
// Tests that need LibreOffice skip themselves when soffice is not on the path.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class FindTextSeekloomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = makePrivateFolders();
        ASSERT_TRUE(m_root->isValid());
        // Set before the window is built, so the library folder is known by the time a search
        // control may need it.
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        m_tree = m_root->filePath(QStringLiteral("tree"));
        // The handler records the text of each request and answers with an empty reply, so no
        // dialog blocks the run and a test can assert that nothing was reported.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.text;
            return platform::ui::Reply{};
        });
        window = std::make_unique<frmFindTextInFiles>();
        window->Setup(QStringLiteral("1_FindText"), false);
        window->resize(900, 600);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the handler and the private folders it may still use exist.
        // The handler captures the fixture, so it is removed before the fixture is destroyed.
        window.reset();
        platform::ui::setHandler({});
    }

    // Options ticked, inputs typed, refresh pressed; waits for the end.
    void runSearch(const QString& text, const QString& types, bool subfolders, bool office)
    {
        // Only these two options are set for each run. Others, such as cbCaseSensitive, keep the
        // state the test gave them from one run to the next.
        window->cbLookInSubfolders->setChecked(subfolders);
        window->cbSupportOfficeDocs->setChecked(office);
        window->cbSearchFor->setEditText(text);
        window->cbFileExt->setEditText(types);
        window->cbDirectory->setEditText(m_tree);
        QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
        // Office documents wait for an office to start, which takes long on
        // a loaded machine.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->panelText(3) == QStringLiteral("Scan Completed"); }, 180000));
        // The status text alone does not show that the grid is settled. Once Timer1 has stopped,
        // no later tick can add rows while the test reads them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Timer1->isActive(); }));
    }

    // The five cells are hit number, path, line, column and found text. A cell without an item
    // becomes an empty string, so a wrong row fails a comparison instead of dereferencing null.
    QStringList row(int r)
    {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << (window->fgFiles->item(r, c) ? window->fgFiles->item(r, c)->text() : QString());
        return cells;
    }

    // Sends the mouse events to the viewport, because the cell positions are relative to it and
    // not to the table widget. The offset of 5 pixels lands inside the cell instead of on its
    // border. A plain click comes first, as it does when a user double-clicks.
    void doubleClickRow(int r)
    {
        QTableWidget* g = window->fgFiles;
        const QPoint at(g->columnViewportPosition(1) + 5, g->rowViewportPosition(r) + 5);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_tree;
    std::unique_ptr<frmFindTextInFiles> window;
    QStringList messages;
};

TEST_F(FindTextSeekloomTest, HitsOfATreeArriveInTheGridAndOpenInTheHitView)
{
    QByteArray lines;
    for (int i = 1; i <= 30; ++i)
        lines += (i == 12 ? QByteArray("twelve has the Needle here") : "line " + QByteArray::number(i)) + "\r\n";
    ASSERT_TRUE(writeFile(m_tree + "/a.txt", lines));
    ASSERT_TRUE(writeFile(m_tree + "/sub/b.txt", "first\r\nneedle at start\r\n"));
    // Holds the word but does not match "*.txt", so it must not add a third row.
    ASSERT_TRUE(writeFile(m_tree + "/c.dat", "needle in another type\r\n"));

    // The lower-case search text also has to find "Needle" in a.txt, since case sensitivity is
    // still off.
    runSearch(QStringLiteral("needle"), QStringLiteral("*.txt"), true, false);
    ASSERT_EQ(window->fgFiles->rowCount(), 2);
    EXPECT_EQ(row(0), QStringList({QStringLiteral("1"), m_tree + "/a.txt", QStringLiteral("12"), QStringLiteral("16"),
                                   QStringLiteral("Needle here")}));
    EXPECT_EQ(row(1), QStringList({QStringLiteral("2"), m_tree + "/sub/b.txt", QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("needle at start")}));
    EXPECT_EQ(window->panelText(2), QStringLiteral("2"));
    EXPECT_FALSE(window->tbAbort->isVisible());

    doubleClickRow(0);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("FILE: %1/a.txt LINE: 12 COL: 16 ITEM: Needle here").arg(m_tree));
    ASSERT_EQ(window->fgFileWithHit->rowCount(), 30);
    EXPECT_EQ(window->fgFileWithHit->currentRow(), 11);
    EXPECT_EQ(window->fgFileWithHit->item(11, 0)->text(), QStringLiteral("\"twelve has the Needle here\""));
    EXPECT_TRUE(window->fgFileWithHit->item(11, 0)->font().bold());

    // Case-sensitive and without subfolders: only the exact spelling at the top.
    window->cbCaseSensitive->setChecked(true);
    // Neither file can match now: a.txt spells the word with a capital N, and b.txt lies in the
    // subfolder that is left out.
    runSearch(QStringLiteral("needle"), QStringLiteral("*.txt"), false, false);
    EXPECT_EQ(window->fgFiles->rowCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

// Putting the caption together with one arg() call after another would replace markers inside text
// already inserted: with "100%1 done.txt" as the path, a later call would fill the %1 of the name.
// File names and line text therefore both carry markers here.
TEST_F(FindTextSeekloomTest, TheCaptionShowsNamesAndTextsHoldingPlaceMarkersAsTheyAre)
{
    // "%1" and its kind are ordinary characters in a name or a line.
    const QStringList names{QStringLiteral("100%1 done.txt"), QStringLiteral("%2%3.txt"), QStringLiteral("%4.txt")};
    for (const QString& name : names)
        ASSERT_TRUE(writeFile(m_tree + QLatin1Char('/') + name, "a needle %1 %2\r\n"));
    runSearch(QStringLiteral("needle"), QStringLiteral("*.txt"), false, false);
    ASSERT_EQ(window->fgFiles->rowCount(), names.size());
    for (int r = 0; r < names.size(); ++r) {
        // The path is taken from the row, so the test does not depend on the order in which the
        // three files are found.
        const QString path = row(r).at(1);
        doubleClickRow(r);
        // The expected caption is joined with + so that the check itself does not expand a marker.
        // "a " is two characters long, hence column 3.
        EXPECT_EQ(window->windowTitle(),
                  QStringLiteral("FILE: ") + path + QStringLiteral(" LINE: 1 COL: 3 ITEM: needle %1 %2"));
    }
}

TEST_F(FindTextSeekloomTest, MissingFolderIsListedAndTheSearchEnds)
{
    // This folder is not created. runSearch types m_tree into the folder box, so changing the
    // member is enough to redirect the search.
    m_tree = m_root->filePath(QStringLiteral("no-such-folder"));
    // runSearch waits for "Scan Completed", so this call also proves that a bad folder still
    // brings the run to its normal end.
    runSearch(QStringLiteral("needle"), QStringLiteral("*.*"), false, false);
    ASSERT_EQ(window->fgErrorMessages->rowCount(), 1);
    // Column 0 of the error list holds the row number and column 1 the message. Only the fixed
    // beginning is compared.
    EXPECT_TRUE(
        window->fgErrorMessages->item(0, 1)->text().startsWith(QStringLiteral("Error: Invalid Search Folder/Path: ")));
}

TEST_F(FindTextSeekloomTest, OfficeDocumentsAreSearchedAsTextWhenTheOptionIsOn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The word is spelled with an escape, so only the converted text holds it.
    ASSERT_TRUE(writeFile(m_tree + "/memo.doc", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Intro\\par The ne\\'65dle "
                                                "is here\\par}"));
    // In RTF \'65 stands for the character with hex code 65, the letter e. The raw bytes read
    // ne\'65dle, so with the option off the search finds nothing.
    runSearch(QStringLiteral("needle"), QStringLiteral("*.doc"), false, false);
    EXPECT_EQ(window->fgFiles->rowCount(), 0);

    runSearch(QStringLiteral("needle"), QStringLiteral("*.doc"), false, true);
    ASSERT_EQ(window->fgFiles->rowCount(), 1);
    EXPECT_EQ(row(0).mid(1, 2), QStringList({m_tree + "/memo.doc", QStringLiteral("2")}));
    EXPECT_EQ(row(0).at(4), QStringLiteral("needle is here"));

    doubleClickRow(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->fgFileWithHit->rowCount() > 1; }, 180000));
    EXPECT_EQ(window->fgFileWithHit->currentRow(), 1);
    EXPECT_TRUE(window->fgFileWithHit->item(1, 0)->text().contains(QStringLiteral("needle is here")));
    EXPECT_TRUE(QFile::exists(frmFindTextInFiles::demoTempPath()));
}

TEST_F(FindTextSeekloomTest, TheTextOfNotesIsSearchedInOfficeDocuments)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // One document with a footnote and an endnote, made by the office in
    // each of the types it is searched as.
    const QString source = m_root->filePath(QStringLiteral("src/memo.rtf"));
    ASSERT_TRUE(writeFile(source, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Body text{\\super\\chftn}{\\footnote"
                                  "\\pard\\plain{\\super\\chftn} A needle in the footnote.}\\par More{\\super\\chftn}"
                                  "{\\footnote\\ftnalt\\pard\\plain{\\super\\chftn} A needle in the endnote.}\\par}"));
    const QStringList types{QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("doc")};
    for (const QString& type : types) {
        // A profile folder inside the private root keeps the conversion apart from the user's own
        // LibreOffice settings and from an instance that is already running.
        QProcess convert;
        convert.start(office, {QStringLiteral("-env:UserInstallation=")
                                   + QUrl::fromLocalFile(m_root->filePath(QStringLiteral("lo-make"))).toString(),
                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), type,
                               QStringLiteral("--outdir"), m_tree, source});
        ASSERT_TRUE(convert.waitForFinished(180000));
        // The output file decides whether the conversion worked, not the exit code. If it is
        // absent, the same command runs once more on the profile that now exists, and the
        // assertion after it is final.
        if (!QFile::exists(m_tree + QStringLiteral("/memo.") + type)) { // a new profile's first start
            convert.start(office, convert.arguments());
            ASSERT_TRUE(convert.waitForFinished(180000));
        }
        ASSERT_TRUE(QFile::exists(m_tree + QStringLiteral("/memo.") + type)) << type.toStdString();
    }
    runSearch(QStringLiteral("needle"), QStringLiteral("*.docx;*.odt;*.doc"), false, true);
    QStringList found;
    // Each hit becomes its file type and its text, such as "docx needle in the endnote.", so a
    // failure shows which format lost which note.
    for (int r = 0; r < window->fgFiles->rowCount(); ++r)
        found << QFileInfo(row(r).at(1)).suffix() + QLatin1Char(' ') + row(r).at(4);
    // Both lists are sorted because neither the order of the files nor that of the two notes is
    // part of the check. Three types with two notes each give six entries.
    found.sort();
    QStringList expected;
    for (const QString& type : types) {
        expected << type + QStringLiteral(" needle in the endnote.")
                 << type + QStringLiteral(" needle in the footnote.");
    }
    expected.sort();
    EXPECT_EQ(found, expected);
    EXPECT_EQ(window->fgErrorMessages->rowCount(), 0);
}

} // namespace

// No line numbers are written down as expected values. The test compares what the search put in
// the grid with what the view marks, so it fails when the two count line ends differently. Each
// file has two hits with different texts, "needle 1" and "needle 2 epsilon", so marking the wrong
// one is noticed too.
TEST_F(FindTextSeekloomTest, ADoubleClickedHitMarksTheLineTheHitIsOn)
{
    // The same lines with empty lines between them, laid out with every
    // kind of line end: the view marks the line that holds the hit, under
    // the number the search gave it.
    const char* const ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\r\r", "\n\n\n", "\n\r\n"};
    QStringList names;
    int f = 0;
    for (const char* end : ends) {
        for (const char* other : {"\n", "\n\n"}) {
            QByteArray bytes = "alpha" + QByteArray(end) + "beta" + other + "gamma needle 1" + end + "\n" + "delta"
                               + other + other + "needle 2 epsilon" + end + "zeta" + end;
            // The number is padded to two digits, so the 8 ends with 2 variants each give f00.txt
            // to f15.txt.
            const QString name = QStringLiteral("f%1.txt").arg(f++, 2, 10, QLatin1Char('0'));
            ASSERT_TRUE(writeFile(m_tree + QLatin1Char('/') + name, bytes));
            names << name;
        }
    }
    runSearch(QStringLiteral("needle"), QStringLiteral("*.txt"), false, false);
    // Two hits in each of the 16 files make 32 rows.
    ASSERT_EQ(window->fgFiles->rowCount(), 2 * names.size());
    for (int r = 0; r < window->fgFiles->rowCount(); ++r) {
        const QStringList cells = row(r);
        // Adds the row's cells to the failure messages of this pass, since the same checks run for
        // each row.
        SCOPED_TRACE(cells.join(QLatin1Char('|')).toStdString());
        doubleClickRow(r);
        // The arg() overload with several strings fills in the markers in one pass, so text from a
        // cell is not searched for markers again. The caption also shows that the double click
        // reached the intended row.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("FILE: %1 LINE: %2 COL: %3 ITEM: %4")
                                             .arg(cells.at(1), cells.at(2), cells.at(3), cells.at(4)));
        QTableWidget* view = window->fgFileWithHit;
        const int marked = view->currentRow();
        // currentRow() is -1 when nothing is marked, and an item can be null, so both are ruled
        // out before the text is read.
        ASSERT_GE(marked, 0);
        ASSERT_TRUE(view->item(marked, 0));
        // contains() is used because the view puts quotes around the line and the item starts at
        // the hit, not at the start of the line.
        EXPECT_TRUE(view->item(marked, 0)->text().contains(cells.at(4))) << view->item(marked, 0)->text().toStdString();
        EXPECT_TRUE(view->item(marked, 0)->font().bold());
    }
    EXPECT_TRUE(messages.isEmpty());
}
