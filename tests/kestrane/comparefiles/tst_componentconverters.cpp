// The program's own converters: the word processor's result codes and the
// messages they log, the routes whose components are missing, and a drop
// of files onto an editor.
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/editordropfilter.h"
#include "kestrane/documents/componentconverters.h"
#include "loadingfixture.h"
#include "platform/core/ini.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using namespace loadingtest;

namespace {

// Stands in for the word-processor control: records the password
// properties and answers a set result.
class FakeTextmorph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString InputFile_PassWord MEMBER pw1)
    Q_PROPERTY(QString InputFile_PassWord_TW MEMBER pw2)
    Q_PROPERTY(QString InputFileTemplate_PassWord MEMBER pw3)
    Q_PROPERTY(QString InputFileTemplate_PassWord_TW MEMBER pw4)
    Q_PROPERTY(QString ErrorString MEMBER errorString)
public:
    // ComponentConverters takes the control as a plain QObject, so it reaches these values and the
    // method below by their names in Qt's meta-object system; the spelling of the properties and
    // of OpenWordSaveAs is part of the contract. errorString is the control's own text, which the
    // -10 case expects in the log.
    QString pw1, pw2, pw3, pw4, errorString = QStringLiteral("Automation error: disk full");
    int result = 0;
    QStringList calls;
    Q_INVOKABLE int OpenWordSaveAs(const QString& source, const QString& target, int type)
    {
        calls << QStringLiteral("%1|%2|%3").arg(source, target).arg(type);
        return result;
    }
};

// A drop as the desktop delivers it: the drag enters, then drops.
void dropOn(QWidget* target, QMimeData* data)
{
    // Qt offers a drop only to a widget that has seen the drag enter, so both events are sent.
    // sendEvent returns after the handlers have run, so the events may live on the stack and
    // callers can check results at once.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

class Components : public LoadingTest
{};

// A damaged document shows the user one box with one sentence, the reason
// in it where the control gives one; the control's own text and code go to
// the log, and a batch run shows nothing.
TEST_F(Components, WordProcessorFailureShowsOneSentenceAndLogsTheDetail)
{
    struct Case
    {
        int result;
        bool boxes;
        QString box;    // empty: no box
        QString logged; // in the log
    } const cases[] = {
        {0, true, {}, {}},
        {-2, true, QStringLiteral("%1 could not be read: Source file is invalid."),
         QStringLiteral("Source file is invalid \n  %1")},
        {-3, true, QStringLiteral("%1 could not be read: Failed to Convert.  Check that LibreOffice is installed."),
         QStringLiteral("Failed to Convert.  Check that LibreOffice is installed")},
        {-9, true, QStringLiteral("%1 could not be read: File is password protected."),
         QStringLiteral("File is password protected")},
        {-10, true, QStringLiteral("%1 could not be read; check that it opens in LibreOffice, then compare again."),
         QStringLiteral("Automation error: disk full")},
        {-4, true, QStringLiteral("%1 could not be read; check that it opens in LibreOffice, then compare again."),
         QStringLiteral("The word processor ended with code -4: %1")},
        {-4, false, {}, QStringLiteral("The word processor ended with code -4: %1")},
    };
    // gsLogFile is a global: the log goes to this test's own file, and the name is cleared again
    // at the end so that later tests do not write there.
    gsLogFile = docPath(QStringLiteral("word.log"));
    const QString source = writeDoc(QStringLiteral("damaged.docx"), "PK broken");
    FakeTextmorph tm;
    ComponentConverters converters(&tm);
    FileConversion realConversion(w->host, w->settings, converters);
    for (const Case& c : cases) {
        // The converter asks the control anew on each call, so one object serves all cases. With
        // -10 the log gets the control's ErrorString; with -4 it gets the bare code and the path
        // instead.
        tm.result = c.result;
        messages.clear();
        // Without this the checks below could find lines that an earlier case logged.
        QFile::remove(gsLogFile);
        gbShowMessageBoxes = c.boxes;
        EXPECT_EQ(realConversion.ConvertFileIfNecessary(source, docPath(QStringLiteral("copy.DOC")), *w->CFO, true),
                  c.result == 0)
            << c.result;
        // The whole list is compared, so a second box fails the case too. For -2 the reason stands
        // in the box as one sentence, while the log keeps the line break and the path after it.
        EXPECT_EQ(messages, c.box.isEmpty() ? QStringList() : QStringList{c.box.arg(source)}) << c.result;
        QFile log(gsLogFile);
        const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        // Result 0 has an empty text to look for, and contains is true for an empty string, so for
        // it the next check does the work. The copy of c.logged is needed because replace changes
        // the string it is called on.
        EXPECT_TRUE(logged.contains(QString(c.logged).replace(QStringLiteral("%1"), source)))
            << c.result << logged.toStdString();
        EXPECT_EQ(logged.contains(QStringLiteral("LoadFileIntoEditor(): Unable to convert Word file.")), c.result != 0)
            << c.result;
    }
    gsLogFile.clear();
    EXPECT_EQ(tm.calls.last(),
              source + QStringLiteral("|") + docPath(QStringLiteral("copy.DOC")) + QStringLiteral("|6"));
}

TEST_F(Components, MissingComponentsMakeOnlyTheirDocumentsUnavailable)
{
    // Names a folder that this test never creates, and does so before the converters are built, so
    // the path is in force whenever they look for a component.
    qputenv("KESTRANE_COMPONENT_PATH", docPath(QStringLiteral("no-components")).toUtf8());
    ComponentConverters converters;
    FileConversion realConversion(w->host, w->settings, converters);
    struct Case
    {
        const char* name;
        const char* logged; // start of the first message shown; %1: the document
    } const cases[] = {
        {"letter.doc", "%1 could not be read: Failed to Convert.  Check that LibreOffice is installed."},
        {"book.xls", "%1 could not be read: The component needed for this document type is not available: Tablion."},
        {"deck.ppt", "%1 could not be read: The component needed for this document type is not available: "
                     "Slidemorph."},
        {"paper.pdf", "%1 could not be read: The component needed for this document type is not available: "},
        // OpenDocument files are never compared as their ZIP bytes.
        {"letter.odt", "%1 could not be read: Failed to Convert.  Check that LibreOffice is installed."},
        {"book.ods", "%1 could not be read: This kind of workbook is read only through the spreadsheet application"},
        {"book.xlsx", "%1 could not be read: This kind of workbook is read only through the spreadsheet application"},
        {"deck.odp", "%1 could not be read: The component needed for this document type is not available: "
                     "Slidemorph."},
    };
    // Answers the PDF notice with false, so the paper.pdf case runs without a user.
    realConversion.showPdfFallbackNotice = [](const QString&) { return false; };
    for (const Case& c : cases) {
        messages.clear();
        const QString name = QString::fromUtf8(c.name);
        // Apart from the PDF, each file holds the same single x, so the different messages can
        // come only from the file name.
        const QString path = writeDoc(name, name.endsWith(QLatin1String(".pdf")) ? "%PDF-1.4\n" : "x");
        EXPECT_FALSE(realConversion.ConvertFileIfNecessary(path, docPath(QStringLiteral("copy.DOC")), *w->CFO, true))
            << c.name;
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.logged).replace(QStringLiteral("%1"), path)))
            << messages.first().toStdString();
    }
    // Text still loads.
    EXPECT_TRUE(realConversion.ConvertFileIfNecessary(writeDoc(QStringLiteral("a.txt"), "x"),
                                                      docPath(QStringLiteral("copy.DOC")), *w->CFO, true));
}

TEST_F(Components, DroppedFilesReachTheDropRoutine)
{
    QStringList received;
    // Counts calls apart from their contents, so that a drop with an empty list can be told from a
    // drop that never arrived.
    int drops = 0;
    new EditorDropFilter(w->box(5), [&](const QStringList& files) {
        received = files;
        ++drops;
    });
    QMimeData data;
    // Of the three URLs the web address is left out, and the two local files arrive in their
    // order.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/one.txt")), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/d/two.txt"))});
    dropOn(w->box(5)->viewport(), &data);
    EXPECT_EQ(received, (QStringList{"/d/one.txt", "/d/two.txt"}));

    QMimeData text;
    text.setText(QStringLiteral("just text"));
    dropOn(w->box(5)->viewport(), &text);
    // Plain text still reaches the routine, as an empty list: two drops, no files.
    EXPECT_EQ(drops, 2);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(Components, TheWindowsBundleWiresButtonsPanelAndDrops)
{
    // A copy of the host without its buttons, so the bundle has to make its own; they are found in
    // bundle.host, while the fixture's host keeps the ones it had.
    CompareFilesHost bare = w->host;
    bare.cmdReLoadOriginal = bare.cmdLaunchOriginal = bare.cmdReLoadModified = bare.cmdLaunchModified = nullptr;
    bare.cmdOptionsForFileType = nullptr;
    CompareFilesLoading bundle(bare, nullptr, &w->widget);
    bundle.ReadIniFile(QStringLiteral("1_CompareFile"), true);
    bundle.installDropTargets(w->box(4), w->box(5));
    w->widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w->widget));

    auto* reload = qobject_cast<QPushButton*>(bundle.host.cmdReLoadOriginal);
    ASSERT_TRUE(reload);
    EXPECT_FALSE(reload->isEnabled());
    const QString doc = writeDoc(QStringLiteral("bundle.txt"), "from disk");
    w->cbSelectOriginal->setCurrentText(doc);
    EXPECT_TRUE(reload->isEnabled()) << "the file box's change logic runs";
    QTest::mouseClick(reload, Qt::LeftButton);
    EXPECT_EQ(w->box(4)->Text(), QStringLiteral("from disk"));

    // pickedPath is the answer the fixture gives to the file picker. Browse loads the file at
    // once, with no click on reload.
    pickedPath = writeDoc(QStringLiteral("browsed.txt"), "browsed");
    QTest::mouseClick(bundle.cmdBrowseModified, Qt::LeftButton);
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("browsed"));

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(doc)});
    dropOn(w->box(5)->viewport(), &data);
    EXPECT_EQ(w->box(5)->Text(), QStringLiteral("from disk"));

    // The formatting notice refreshes the bundle's panel.
    w->CFO->bRemoveFormatting = false;
    bundle.conversion.WarnIfPPTAndRetainingFormatting(QStringLiteral("a.ppt"), QString());
    EXPECT_TRUE(bundle.panel->cbRemoveFormatting->isChecked());

    bundle.SaveIniFile();
    // Two files went through the modified side, first browsed.txt and then the dropped one; the
    // entry that ends in 20 must hold the later of them.
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFilemruModified"),
                                        QStringLiteral("1_CompareFilemruModified20"), {}),
              doc);
}

#include "tst_componentconverters.moc"
