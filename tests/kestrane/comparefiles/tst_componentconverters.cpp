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
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

} // namespace

class Components : public LoadingTest
{};

TEST_F(Components, WordProcessorResultsAndTheirMessages)
{
    struct Case
    {
        int result;
        bool ok;
        QString logged;
    } const cases[] = {
        {0, true, {}},
        {-2, false, QStringLiteral("Source file is invalid \n  /d/in.doc")},
        {-3, false, QStringLiteral("Failed to Convert.  Check that LibreOffice is installed")},
        {-8, false, QStringLiteral("Source or Target file path is empty")},
        {-9, false, QStringLiteral("File is password protected")},
        {-10, false, QStringLiteral("Automation error: disk full")},
        {-4, false, {}},
    };
    FakeTextmorph tm;
    ComponentConverters converters(&tm);
    for (const Case& c : cases) {
        tm.result = c.result;
        messages.clear();
        EXPECT_EQ(converters.ConverterWordDoc(QStringLiteral("/d/in.doc"), QStringLiteral("/d/out.DOC"), 6,
                                              {"a", "b", "c", "d"}),
                  c.ok)
            << c.result;
        EXPECT_EQ(messages, c.logged.isEmpty() ? QStringList() : QStringList{c.logged}) << c.result;
    }
    EXPECT_EQ(tm.calls.last(), QStringLiteral("/d/in.doc|/d/out.DOC|6"));
    EXPECT_EQ((QStringList{tm.pw1, tm.pw2, tm.pw3, tm.pw4}), (QStringList{"a", "b", "c", "d"}));
}

TEST_F(Components, MissingComponentsMakeOnlyTheirDocumentsUnavailable)
{
    qputenv("KESTRANE_COMPONENT_PATH", docPath(QStringLiteral("no-components")).toUtf8());
    ComponentConverters converters;
    FileConversion realConversion(w->host, w->settings, converters);
    struct Case
    {
        const char* name;
        const char* logged; // start of the first message shown
    } const cases[] = {
        {"letter.doc", "Failed to Convert.  Check that LibreOffice is installed"},
        {"book.xls", "LoadFileIntoEditor(): Unable to convert spreadsheet."},
        {"deck.ppt", "LoadFileIntoEditor(): Unable to convert PPT file.  "},
        {"paper.pdf", "LoadFileIntoEditor(): Unable to convert PDF file."},
        // OpenDocument files are never compared as their ZIP bytes.
        {"letter.odt", "Failed to Convert.  Check that LibreOffice is installed"},
        {"book.ods", "LoadFileIntoEditor(): Unable to convert spreadsheet. This kind of workbook is read only "
                     "through the spreadsheet application"},
        {"book.xlsx", "LoadFileIntoEditor(): Unable to convert spreadsheet. This kind of workbook is read only "
                      "through the spreadsheet application"},
        {"deck.odp", "LoadFileIntoEditor(): Unable to convert PPT file.  "},
    };
    realConversion.showPdfFallbackNotice = [](const QString&) { return false; };
    for (const Case& c : cases) {
        messages.clear();
        const QString path = writeDoc(QString::fromUtf8(c.name), "x");
        EXPECT_FALSE(realConversion.ConvertFileIfNecessary(path, docPath(QStringLiteral("copy.DOC")), *w->CFO, true))
            << c.name;
        ASSERT_FALSE(messages.isEmpty()) << c.name;
        EXPECT_TRUE(messages.first().startsWith(QString::fromUtf8(c.logged))) << messages.first().toStdString();
    }
    // Text still loads.
    EXPECT_TRUE(realConversion.ConvertFileIfNecessary(writeDoc(QStringLiteral("a.txt"), "x"),
                                                      docPath(QStringLiteral("copy.DOC")), *w->CFO, true));
}

TEST_F(Components, DroppedFilesReachTheDropRoutine)
{
    QStringList received;
    int drops = 0;
    new EditorDropFilter(w->box(5), [&](const QStringList& files) {
        received = files;
        ++drops;
    });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/d/one.txt")), QUrl(QStringLiteral("https://example.org/x")),
                  QUrl::fromLocalFile(QStringLiteral("/d/two.txt"))});
    dropOn(w->box(5)->viewport(), &data);
    EXPECT_EQ(received, (QStringList{"/d/one.txt", "/d/two.txt"}));

    QMimeData text;
    text.setText(QStringLiteral("just text"));
    dropOn(w->box(5)->viewport(), &text);
    EXPECT_EQ(drops, 2);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(Components, TheWindowsBundleWiresButtonsPanelAndDrops)
{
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
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFilemruModified"),
                                        QStringLiteral("1_CompareFilemruModified20"), {}),
              doc);
}

#include "tst_componentconverters.moc"
