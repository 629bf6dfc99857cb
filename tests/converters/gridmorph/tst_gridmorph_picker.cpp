// The sheet picker, offscreen: a scripted selection in both lists, cancel,
// and a missing file, which shows no window.
#include "converters/gridmorph/frmselectsheet.h"
#include "converters/gridmorph/gridmorphctrl.h"
#include "fakecalc.h"

#include "platform/com/com.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::com;
using gridmorph::frmSelectSheet;
using gridmorph::GridmorphCtrl;

namespace {

// Uses a fake spreadsheet layer, so no office is needed. The script is shared with the instances
// the factory makes: a test sets sheets and failures in it and reads back how many instances were
// created and quit.
class GridmorphPickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_script = std::make_shared<CalcScript>();
        m_book = m_dir.filePath(QStringLiteral("book.xls"));
        QFile f(m_book);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("fake");
        f.close();
        // The entry is keyed by the path of the file just written, which exists on disk because a
        // missing source is reported as an error. One sheet name holds a comma and the name of
        // another sheet, so a result without quotes would be ambiguous.
        m_script->files.insert(
            m_book,
            {{QStringLiteral("Alpha"), {}}, {QStringLiteral("Beta, Gamma"), {}}, {QStringLiteral("Gamma"), {}}});
        m_ctl.setCalcFactory(FakeCalc::factory(m_script));
        connectAllSignals(&m_ctl, [this](const QString&, const QVariantList& args) {
            m_events << QStringLiteral("%1 %2").arg(args.value(0).toString(), args.value(1).toString());
        });
    }
    // The form's script is static and holds references to a test's local variables, so it must not
    // outlive the test.
    void TearDown() override { frmSelectSheet::setScript({}); }

    QTemporaryDir m_dir;
    std::shared_ptr<CalcScript> m_script;
    QString m_book;
    GridmorphCtrl m_ctl;
    QStringList m_events;
};

TEST_F(GridmorphPickerTest, ReturnsTheScriptedChoice)
{
    struct Case
    {
        bool multiple;
        QList<int> rows;
        bool cancel;
        const char* result;
    };
    // Rows are picked as 2, then 0, yet the result follows the list's order, Alpha before Gamma.
    // Selecting nothing and cancelling after a selection both give an empty text.
    const Case cases[] = {
        {true, {2, 0}, false, "\"Alpha\",\"Gamma\""},
        {true, {1}, false, "\"Beta, Gamma\""},
        {false, {2}, false, "\"Gamma\""},
        {true, {}, false, ""},
        {true, {0, 1}, true, ""},
    };
    for (const auto& c : cases) {
        QStringList listed;
        bool singleList = false;
        // The script runs while the dialog call below is in progress, so it may refer to the
        // variables of this round. It ends by clicking a button, which closes the form.
        frmSelectSheet::setScript([&](frmSelectSheet& form) {
            QListWidget* list = form.listInUse();
            singleList = list == form.listSheet;
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            for (const int row : c.rows)
                list->item(row)->setSelected(true);
            (c.cancel ? form.cmdCancel : form.cmdSelect)->click();
        });
        QVariantList args{m_book, c.multiple};
        EXPECT_EQ(invoke(&m_ctl, QStringLiteral("ShowSheetSelectionDialog"), args).toString(),
                  QString::fromUtf8(c.result));
        EXPECT_EQ(listed, (QStringList{"Alpha", "Beta, Gamma", "Gamma"}));
        // The form has two lists, and the argument decides which one is in use: listSheet serves
        // the single choice only.
        EXPECT_EQ(singleList, !c.multiple);
    }
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_script->quits, m_script->created) << "the picker's own instance ends before the window shows";
}

TEST_F(GridmorphPickerTest, FailuresShowNoWindow)
{
    bool shown = false;
    frmSelectSheet::setScript([&](frmSelectSheet&) { shown = true; });
    const QString missing = m_dir.filePath(QStringLiteral("none.xls"));
    EXPECT_EQ(m_ctl.ShowSheetSelectionDialog(missing, true), QString());
    // The recorder in SetUp joins the code and the message with a space. Both failures in this
    // test carry -10, so only the text tells them apart.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("-10 Source file does not exist: ") + missing});

    m_events.clear();
    // Makes the fake's Open fail although the file exists, which takes the call past the check for
    // a missing file.
    m_script->failures.insert(QStringLiteral("Open"), 1004);
    EXPECT_EQ(m_ctl.ShowSheetSelectionDialog(m_book, true), QString());
    EXPECT_EQ(m_events, QStringList{QStringLiteral("-10 Open failed")});
    EXPECT_FALSE(shown);
    // An instance whose open failed must be ended as well, or a real office would stay running.
    EXPECT_EQ(m_script->quits, m_script->created);

    // Without a script, offscreen counts as headless: nothing is shown.
    m_script->failures.clear();
    frmSelectSheet::setScript({});
    EXPECT_EQ(m_ctl.ShowSheetSelectionDialog(m_book, true), QString());
}

// The language file lacks the text &Select on purpose, to show that a missing text is displayed in
// English and also added to the file.
TEST_F(GridmorphPickerTest, SpeaksTheHostsLanguage)
{
    const QString ini = m_dir.filePath(QStringLiteral("host.ini"));
    const QString language = m_dir.filePath(QStringLiteral("Deutsch-Gridmorph.txt"));
    QFile f(language);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\"! Gridmorph\"\r\n\"Select Sheet\",\"Blatt w\xC3\xA4hlen\"\r\n\"&Cancel\",\"&Abbrechen\"\r\n");
    f.close();
    QFile i(ini);
    ASSERT_TRUE(i.open(QIODevice::WriteOnly));
    i.write("[Language]\r\nLanguage_Code=Deutsch\r\n");
    i.close();

    // The result is false here even though the captions below come out translated, so false does
    // not mean that loading failed.
    EXPECT_FALSE(m_ctl.InitTranslator(ini, language));
    QStringList captions;
    // The captions are read while the form is open, and cancel then closes it, which is why the
    // call returns an empty text.
    frmSelectSheet::setScript([&](frmSelectSheet& form) {
        captions << form.windowTitle() << form.cmdSelect->text() << form.cmdCancel->text();
        form.cmdCancel->click();
    });
    EXPECT_EQ(m_ctl.ShowSheetSelectionDialog(m_book, false), QString());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Blatt w\u00e4hlen"), "&Select", "&Abbrechen"}));
    QFile back(language);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll().endsWith("\"&Select\"\r\n")) << "a missing text is added to the file";

    // No choice in the INI means English, written back.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh.ini"));
    EXPECT_FALSE(m_ctl.InitTranslator(fresh, QString()));
    QFile written(fresh);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Language_Code=English"));
}

} // namespace
