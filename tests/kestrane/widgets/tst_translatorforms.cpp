// TranslateForm over a window with one control of each kind, the notice
// prompt driven by clicks and keys, and the About box.
#include "tst_translatorfixture.h"

#include "kestrane/app/modmain.h"
#include "kestrane/common/versioninfo.h"
#include "kestrane/widgets/frmlanguage.h"
#include "kestrane/widgets/frmpleasewait.h"
#include "kestrane/widgets/frmpromptwithdisableoption.h"
#include "kestrane/widgets/translateform.h"
#include "platform/ui/frmabout.h"
#include "platform/ui/titlewidth.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Dynamic property that marks a control whose text is to stay as it is. The table below shows its
// reach: labels, line edits and menu items keep their text, command buttons do not, and tool tips
// are translated regardless.
const char* const kTag = "Tag";
const QString kTranslateFalse = QStringLiteral("TranslateFalse");

// Every text T of the form maps to "T#", and "T#" maps to "T##": a control
// translated twice shows "##".
QStringList chainedEntries(const QStringList& texts)
{
    // The text Label gives the entries "Label","Label#" and "Label#","Label##". The second entry
    // is what makes a repeated translation visible; without it the second lookup would find
    // nothing and the fault would go unseen.
    QStringList entries;
    for (const QString& t : texts) {
        entries << QStringLiteral("\"%1\",\"%1#\"").arg(t);
        entries << QStringLiteral("\"%1#\",\"%1##\"").arg(t);
    }
    return entries;
}

class TranslateFormTest : public TranslatorTest
{};

// Builds one window, translates it once and compares every control with a table. The language file
// is read before and after, so a text the translator did not know shows up as added bytes.
TEST_F(TranslateFormTest, TranslatesEachKindOfControlOnceAndKeepsTaggedTexts)
{
    // The texts that must stay unchanged are listed too. "Tagged label" has an entry of its own,
    // so it can keep its text only because of the tag and not because a translation was lacking. A
    // new control in this test needs its texts here, or the check of the language file at the end
    // may fail.
    const QStringList texts = {
        "Window",        "Label",     "Tagged label", "Label tip", "Button",      "Tagged button", "Button tip",
        "Check",         "Option",    "Group",        "Line",      "Tagged line", "Line tip",      "Plain",
        "Rich",          "Rich tip",  "Item",         "Combo tip", "Editable",    "Tab one",       "Tab two",
        "Tabs tip",      "Strip one", "Strip tip",    "Panel",     "&File",       "&Open...",      "Open tip",
        "Tagged action", "Tools",     "Tool",         "Tool tip",  "Drop",        "Drop item",     "List item",
    };
    startWithEntries(QStringLiteral("Testish"), chainedEntries(texts));
    ASSERT_TRUE(m_messages.empty());
    // Need not be an installed family: QFont keeps the name it was asked for, and that name is
    // what the last loop reads.
    gsLanguageFont = QStringLiteral("Translator Test Font");

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Window"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    // Returns the pointer with its own type, so the caller can go on to set it up. The layout
    // makes the widget a child of the central widget, and the window destroys it with the rest.
    auto add = [&](auto* w) {
        layout->addWidget(w);
        return w;
    };
    auto* label = add(new QLabel(QStringLiteral("Label")));
    label->setToolTip(QStringLiteral("Label tip"));
    auto* taggedLabel = add(new QLabel(QStringLiteral("Tagged label")));
    taggedLabel->setProperty(kTag, kTranslateFalse);
    // Same tip as the untagged label, to show that the tag holds back the text and not the tip.
    taggedLabel->setToolTip(QStringLiteral("Label tip"));
    auto* button = add(new QPushButton(QStringLiteral("Button")));
    button->setToolTip(QStringLiteral("Button tip"));
    auto* taggedButton = add(new QPushButton(QStringLiteral("Tagged button")));
    taggedButton->setProperty(kTag, kTranslateFalse);
    auto* check = add(new QCheckBox(QStringLiteral("Check")));
    auto* option = add(new QRadioButton(QStringLiteral("Option")));
    auto* group = add(new QGroupBox(QStringLiteral("Group")));
    auto* line = add(new QLineEdit(QStringLiteral("Line")));
    line->setToolTip(QStringLiteral("Line tip"));
    auto* taggedLine = add(new QLineEdit(QStringLiteral("Tagged line")));
    taggedLine->setProperty(kTag, kTranslateFalse);
    taggedLine->setToolTip(QStringLiteral("Line tip"));
    auto* plain = add(new QPlainTextEdit(QStringLiteral("Plain")));
    auto* rich = add(new QTextEdit(QStringLiteral("Rich")));
    rich->setToolTip(QStringLiteral("Rich tip"));
    auto* combo = add(new QComboBox);
    combo->addItem(QStringLiteral("Item"));
    combo->setToolTip(QStringLiteral("Combo tip"));
    // An editable combo box has a line edit inside it. A walk over the child widgets can meet that
    // editor and must not treat it as a line edit of the form.
    auto* editable = add(new QComboBox);
    editable->setEditable(true);
    editable->setEditText(QStringLiteral("Editable"));
    auto* list = add(new QListWidget);
    list->addItem(QStringLiteral("List item"));
    // A QTabWidget has a QTabBar of its own, so its tabs can be reached through either of them.
    // Translating by both ways would show "Tab one##".
    auto* tabs = add(new QTabWidget);
    tabs->addTab(new QWidget, QStringLiteral("Tab one"));
    tabs->addTab(new QWidget, QStringLiteral("Tab two"));
    tabs->setToolTip(QStringLiteral("Tabs tip"));
    auto* strip = add(new QTabBar);
    strip->addTab(QStringLiteral("Strip one"));
    strip->setTabToolTip(0, QStringLiteral("Strip tip"));
    auto* panel = new QLabel(QStringLiteral("Panel"));
    window.statusBar()->addWidget(panel);

    QMenu* fileMenu = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* open = fileMenu->addAction(QStringLiteral("&Open..."));
    fileMenu->addSeparator();
    QAction* recent = fileMenu->addAction(QStringLiteral("Tagged action"));
    recent->setProperty(kTag, kTranslateFalse);
    QToolBar* toolBar = window.addToolBar(QStringLiteral("Tools"));
    toolBar->setObjectName(QStringLiteral("toolBar"));
    // The same action now sits in the menu and on the tool bar. It must still be translated once:
    // "&Open...#" and not "&Open...##".
    toolBar->addAction(open);
    QAction* tool = toolBar->addAction(QStringLiteral("Tool"));
    // Set explicitly, because QAction otherwise derives a tip from the text, and a derived tip
    // must not reach the translator.
    tool->setToolTip(QStringLiteral("Tool tip"));
    auto* drop = new QToolButton;
    // A widget placed on the bar, with a menu that hangs from the button and not from the menu
    // bar. Its text and its items are therefore reached by another way than those of the actions
    // above.
    drop->setText(QStringLiteral("Drop"));
    auto* dropMenu = new QMenu(drop);
    dropMenu->addAction(QStringLiteral("Drop item"));
    drop->setMenu(dropMenu);
    toolBar->addWidget(drop);

    // Kept for its length: whatever lies beyond it after the call was added by the translation.
    const QByteArray fileBefore = readBytes(gsLanguageFile);
    TranslateForm(&window);

    // Each row has a name for the failure message, a way to read the control and the text it must
    // show. One "#" means translated once, two would mean translated twice, and none means kept
    // although the file has an entry for it.
    const struct
    {
        const char* what;
        std::function<QString()> shown;
        QString expected;
    } cases[] = {
        {"caption", [&] { return window.windowTitle(); }, "Window#"},
        {"label", [&] { return label->text(); }, "Label#"},
        {"label tip", [&] { return label->toolTip(); }, "Label tip#"},
        {"tagged label keeps text", [&] { return taggedLabel->text(); }, "Tagged label"},
        {"tagged label tip", [&] { return taggedLabel->toolTip(); }, "Label tip#"},
        {"button", [&] { return button->text(); }, "Button#"},
        {"button tip", [&] { return button->toolTip(); }, "Button tip#"},
        {"command buttons ignore the tag", [&] { return taggedButton->text(); }, "Tagged button#"},
        {"check box", [&] { return check->text(); }, "Check#"},
        {"option button", [&] { return option->text(); }, "Option#"},
        {"group", [&] { return group->title(); }, "Group#"},
        {"line edit", [&] { return line->text(); }, "Line#"},
        {"tagged line edit", [&] { return taggedLine->text(); }, "Tagged line"},
        {"tagged line edit tip", [&] { return taggedLine->toolTip(); }, "Line tip#"},
        {"plain text edit", [&] { return plain->toPlainText(); }, "Plain#"},
        {"rich text keeps its document", [&] { return rich->toPlainText(); }, "Rich"},
        {"rich text tip", [&] { return rich->toolTip(); }, "Rich tip#"},
        {"combo keeps items", [&] { return combo->itemText(0); }, "Item"},
        {"combo tip", [&] { return combo->toolTip(); }, "Combo tip#"},
        {"editable combo keeps its text", [&] { return editable->currentText(); }, "Editable"},
        {"list keeps items", [&] { return list->item(0)->text(); }, "List item"},
        {"tab one", [&] { return tabs->tabText(0); }, "Tab one#"},
        {"tab two", [&] { return tabs->tabText(1); }, "Tab two#"},
        {"tabs tip", [&] { return tabs->toolTip(); }, "Tabs tip#"},
        {"tab strip", [&] { return strip->tabText(0); }, "Strip one#"},
        {"tab strip tip", [&] { return strip->tabToolTip(0); }, "Strip tip#"},
        {"status panel", [&] { return panel->text(); }, "Panel#"},
        {"menu", [&] { return fileMenu->title(); }, "&File#"},
        {"menu item", [&] { return open->text(); }, "&Open...#"},
        {"tagged menu item", [&] { return recent->text(); }, "Tagged action"},
        {"tool-bar button", [&] { return tool->text(); }, "Tool#"},
        {"tool-bar button tip", [&] { return tool->toolTip(); }, "Tool tip#"},
        {"drop-down button", [&] { return drop->text(); }, "Drop#"},
        {"drop-down item", [&] { return dropMenu->actions().at(0)->text(); }, "Drop item#"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.shown(), c.expected) << c.what;

    // Every text was in the file: nothing derived (default tool tips, inner
    // editors of combo boxes) reached the translator.
    EXPECT_EQ(QString::fromUtf8(readBytes(gsLanguageFile).mid(fileBefore.size())).toStdString(), std::string());
    // The casts give the list a single element type. The tagged label is among the widgets, so the
    // tag does not hold back the font. A widget with no family set yields an empty string and
    // fails the comparison.
    for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(taggedLabel), static_cast<QWidget*>(line),
                       static_cast<QWidget*>(tabs), static_cast<QWidget*>(panel)})
        EXPECT_EQ(w->font().families().value(0), gsLanguageFont) << w->metaObject()->className();
}

TEST_F(TranslateFormTest, LeavesOtherWindowsToTranslateThemselves)
{
    startWithEntries(QStringLiteral("Testish"), chainedEntries({"Main", "Dialog label"}));
    QWidget main;
    main.setWindowTitle(QStringLiteral("Main"));
    // A child in the object tree, yet a window of its own.
    QDialog child(&main);
    auto* inner = new QLabel(QStringLiteral("Dialog label"), &child);

    // The order matters: had the first call gone down into the dialog, the second would turn its
    // label into "Dialog label##".
    TranslateForm(&main);
    TranslateForm(&child);
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Main#"));
    EXPECT_EQ(inner->text(), QStringLiteral("Dialog label#"));
}

TEST_F(TranslatorTest, LanguageDialogEnablesEditingForLanguagesOnly)
{
    writeBytes(languagePath(QStringLiteral("Deutsch-'Kestrane'.txt")), "\"Save\",\"Speichern\"\r\n");
    frmLanguage dialog;
    // The file written above is listed at row 1, as the accepted dialog shows below. Until that
    // row is chosen there is no language to edit.
    FillLanguageList(dialog.List1);
    EXPECT_FALSE(dialog.cmdEditLanguage->isEnabled());
    dialog.List1->setCurrentRow(1);
    EXPECT_TRUE(dialog.cmdEditLanguage->isEnabled());
    // The name is given in small letters and the path comes back with the spelling of the file on
    // disk, which matters where file names are case-sensitive.
    EXPECT_EQ(frmLanguage::editPathFor(QStringLiteral("deutsch")),
              languagePath(QStringLiteral("Deutsch-'Kestrane'.txt")));

    dialog.show();
    QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    EXPECT_EQ(dialog.Language, QStringLiteral("Deutsch"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Language still holds "Deutsch" from the first showing, and the font name is filled in here,
    // so Escape has something to clear in both. A caller that reads them after a cancel must find
    // neither.
    dialog.sFontName = QStringLiteral("Serif");
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.Language.isEmpty());
    EXPECT_TRUE(dialog.sFontName.isEmpty());
}

// The program's own small dialogs and the About box are shown wide enough
// for their whole titles.
TEST_F(TranslatorTest, SmallDialogsShowTheirWholeTitles)
{
    frmLanguage language;
    frmPromptWithDisableOption prompt;
    prompt.setWindowTitle(QStringLiteral("Conversion Failed"));
    frmPleaseWait wait;
    frmAbout about;
    // The element type is spelled out because the four addresses have different types and none
    // could be deduced.
    for (QDialog* d : std::initializer_list<QDialog*>{&language, &prompt, &wait, &about}) {
        // Measured while shown, since a dialog that has not been shown need not have its final
        // width yet.
        d->show();
        EXPECT_GE(d->width(), platform::ui::titleBarWidth(d)) << d->windowTitle().toStdString();
        d->hide();
    }
}

TEST_F(TranslatorTest, FontExistsIgnoresCaseAndRejectsUnknownFamilies)
{
    // The known names come from the machine the test runs on. The list must not be empty, because
    // first() needs an element.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const struct
    {
        QString name;
        bool exists;
    } cases[] = {
        {families.first(), true},
        {families.first().toUpper(), true},
        {families.first().toLower(), true},
        {QStringLiteral("No Such Font Family 7f3a"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontExists(c.name), c.exists) << c.name.toStdString();
}

// Waits for a recorder program (started detached) to have written its file.
QByteArray waitForRecord(const QString& path)
{
    // Ends as soon as the file is there and gives up after 500 waits of 10 ms, about five seconds.
    // QFileInfo is made anew on each turn, so it does not answer from an earlier look.
    for (int i = 0; i < 500 && !QFileInfo(path).exists(); ++i)
        QTest::qWait(10);
    QTest::qWait(20);
    QFile file(path);
    // A record that did not arrive comes back empty, so the caller's comparison fails with the
    // expected text in view.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(TranslatorTest, ButtonsStartTheEditorAndTheMailerWithOneArgument)
{
    // The About box mails the program's address, which start-up gives it.
    InstallTranslatorWidgets();
    // A recorder in place of the desktop: it writes its arguments, one a line.
    const QString recorder = m_home.filePath(QStringLiteral("recorder.sh"));
    // The script writes to a temporary name and renames it when done, so a record that exists is
    // complete. Each argument ends with a line break, hence a path cut into two arguments would
    // show as two lines.
    writeBytes(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out.tmp\" && mv "
                         "\"$0.out.tmp\" \"$0.out\"\n");
    // The script is started as a program, so its owner needs the right to execute it.
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString record = recorder + QStringLiteral(".out");
    // The space and the semicolon would break the name apart if it passed through a shell or were
    // split into words. The record must hold the whole path on one line.
    const QString language = QStringLiteral("Deutsch; touch pwned");
    const QString languageFile = languagePath(language + QStringLiteral("-'Kestrane'.txt"));
    writeBytes(languageFile, "\"Save\",\"Speichern\"\r\n");

    const struct
    {
        const char* what;
        // Environment variable naming the program that takes the place of the usual one for this
        // button; the loop points it at the recorder.
        const char* variable;
        std::function<void()> click;
        QByteArray expected;
    } cases[] = {
        {"edit language", "KESTRANE_TEXT_VIEWER",
         [&] {
             // The dialog is gone when the lambda returns, before the record is waited for, so the
             // started program must not depend on it.
             frmLanguage dialog;
             FillLanguageList(dialog.List1);
             dialog.List1->setCurrentRow(1);
             QTest::mouseClick(dialog.cmdEditLanguage, Qt::LeftButton);
         },
         languageFile.toUtf8() + "\n"},
        {"help key of the language dialog", "KESTRANE_OPENER",
         [&] {
             frmLanguage dialog;
             QTest::keyClick(&dialog, Qt::Key_F1);
         },
         HelpAddress(kHelpContextNone).toUtf8() + "\n"},
        {"mail", "KESTRANE_OPENER",
         [&] {
             frmAbout about;
             QTest::mouseClick(about.cmdMailToProductName, Qt::LeftButton);
         },
         "mailto:" + programVersionRecord().supportMail.toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A record left by the previous row would satisfy waitForRecord at once, with the wrong
        // content.
        QFile::remove(record);
        qputenv(c.variable, QFile::encodeName(recorder));
        c.click();
        EXPECT_EQ(waitForRecord(record), c.expected);
        // Cleared again so that the recorder does not stay in place for the next row or for later
        // tests.
        qunsetenv(c.variable);
    }
}

// A program that cannot open what a button hands it (it ends at once with
// a failure) is told, once, naming what was not opened; nothing is
// opened silently.
TEST_F(TranslatorTest, AFailedOpenIsToldOnce)
{
    InstallTranslatorWidgets();
    const QString failing = m_home.filePath(QStringLiteral("failing.sh"));
    // Ends at once with a status other than 0, which is how the opener reports that it could not
    // open what it was given.
    writeBytes(failing, "#!/bin/sh\nexit 4\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString languageFile = languagePath(QStringLiteral("Deutsch-'Kestrane'.txt"));
    writeBytes(languageFile, "\"Save\",\"Speichern\"\r\n");
    const struct
    {
        const char* what;
        const char* variable;
        std::function<void()> click;
        // What the message must name: the file for the editor, the address for the other two.
        QString named;
    } cases[] = {
        {"edit language", "KESTRANE_TEXT_VIEWER",
         [&] {
             frmLanguage dialog;
             FillLanguageList(dialog.List1);
             dialog.List1->setCurrentRow(1);
             QTest::mouseClick(dialog.cmdEditLanguage, Qt::LeftButton);
         },
         languageFile},
        {"help key", "KESTRANE_OPENER",
         [&] {
             frmLanguage dialog;
             QTest::keyClick(&dialog, Qt::Key_F1);
         },
         HelpAddress(kHelpContextNone)},
        {"mail", "KESTRANE_OPENER",
         [&] {
             frmAbout about;
             QTest::mouseClick(about.cmdMailToProductName, Qt::LeftButton);
         },
         QStringLiteral("mailto:") + programVersionRecord().supportMail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages gather in the fixture, so each row starts from none and its count stands for
        // its own click.
        m_messages.clear();
        qputenv(c.variable, QFile::encodeName(failing));
        c.click();
        // Done before the assertion below, which leaves the test when it fails and would leave the
        // variable set.
        qunsetenv(c.variable);
        // The message is expected by the time the click returns, as nothing waits here. The
        // assertion also guards front(), which needs an element, and a count of 2 would mean the
        // failure was told twice.
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_TRUE(m_messages.front().text.contains(QStringLiteral("could not be opened")))
            << m_messages.front().text.toStdString();
        EXPECT_TRUE(m_messages.front().text.contains(c.named)) << m_messages.front().text.toStdString();
    }
}

// Prompt: a sequence of user steps and what the caller reads afterwards.
struct PromptCase
{
    const char* name;
    // Runs on a prompt that is already shown and must end by closing it.
    std::function<void(frmPromptWithDisableOption&)> steps;
    // Expected state of the box at the end. It is reported even when the prompt is left by Escape,
    // so a caller must look at both flags.
    bool checkBox;
    bool continued;
};

// GoogleTest finds this by the namespace of its argument and uses it to name the case in failures;
// without it the raw bytes of the struct would be printed.
void PrintTo(const PromptCase& promptCase, std::ostream* os)
{
    *os << promptCase.name;
}

// The fixture already brings in ::testing::Test, so the interface class is all that is needed to
// add GetParam().
class PromptTest : public TranslatorTest, public ::testing::WithParamInterface<PromptCase>
{};

TEST_P(PromptTest, ReportsTheNeverAgainBoxAndTheButton)
{
    auto prompt = std::make_unique<frmPromptWithDisableOption>();
    prompt->setWindowTitle(Translate(QStringLiteral("Conversion Failed")));
    prompt->lblNotification->setText(Translate(QStringLiteral("The document could not be converted.")));
    prompt->cmdCancel->hide();
    // Shown and not run with exec(), which returns at once in a headless run and would leave the
    // steps no open prompt to act on.
    prompt->show();
    GetParam().steps(*prompt);
    EXPECT_EQ(prompt->bClickedCheckBox, GetParam().checkBox);
    EXPECT_EQ(prompt->bClickedContinue, GetParam().continued);
    EXPECT_FALSE(prompt->isVisible());

    // The next showing starts fresh.
    prompt = std::make_unique<frmPromptWithDisableOption>();
    // A new prompt must not take over the answer to the last one, even after a case that ended
    // with the box ticked.
    EXPECT_FALSE(prompt->bClickedCheckBox);
    EXPECT_FALSE(prompt->bClickedContinue);
    EXPECT_FALSE(prompt->chkDontShowAgain->isChecked());
}

void clickBox(frmPromptWithDisableOption& p)
{
    QTest::mouseClick(p.chkDontShowAgain, Qt::LeftButton);
}
void clickContinue(frmPromptWithDisableOption& p)
{
    QTest::mouseClick(p.cmdContinue, Qt::LeftButton);
}

// The function at the end makes the case name part of the test name, so each name must be unique
// and made of letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(Steps, PromptTest,
                         ::testing::Values(PromptCase{"TickThenContinue",
                                                      [](auto& p) {
                                                          clickBox(p);
                                                          clickContinue(p);
                                                      },
                                                      true, true},
                                           PromptCase{"TickClearThenContinue",
                                                      [](auto& p) {
                                                          clickBox(p);
                                                          // The second click clears the box, so the flag has
                                                          // to follow the box's last state and not the fact
                                                          // that it was clicked.
                                                          clickBox(p);
                                                          clickContinue(p);
                                                      },
                                                      false, true},
                                           PromptCase{"TickThenEsc",
                                                      [](auto& p) {
                                                          // Escape keeps the tick but does not count as
                                                          // continuing.
                                                          clickBox(p);
                                                          QTest::keyClick(&p, Qt::Key_Escape);
                                                      },
                                                      true, false},
                                           PromptCase{"EscOnTheCheckBox",
                                                      [](auto& p) {
                                                          // The key goes to the check box and not to the
                                                          // prompt, so the prompt closes only if the key is
                                                          // passed on from the child that has the focus.
                                                          p.chkDontShowAgain->setFocus();
                                                          QTest::keyClick(p.chkDontShowAgain, Qt::Key_Escape);
                                                      },
                                                      false, false},
                                           PromptCase{"Cancel",
                                                      [](auto& p) {
                                                          // The test body hides this button, and it must be
                                                          // visible before it can be clicked.
                                                          p.cmdCancel->show();
                                                          QTest::mouseClick(p.cmdCancel, Qt::LeftButton);
                                                      },
                                                      false, false}),
                         [](const ::testing::TestParamInfo<PromptCase>& p) { return std::string(p.param.name); });

TEST_F(TranslatorTest, NoticesDoNotWaitInAHeadlessRun)
{
    // The rest of the test depends on this: in an interactive run exec() would wait for a user and
    // the test would hang.
    ASSERT_TRUE(platform::ui::isNonInteractive());
    frmPromptWithDisableOption prompt;
    prompt.setWindowTitle(QStringLiteral("Create Report"));
    prompt.lblNotification->setText(QStringLiteral("Reports are written to the folder."));
    // The notice counts as continued, with the box left unticked, and its text and title go to the
    // message list so that the run still shows them.
    EXPECT_EQ(prompt.exec(), QDialog::Accepted);
    EXPECT_TRUE(prompt.bClickedContinue);
    EXPECT_FALSE(prompt.bClickedCheckBox);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("Reports are written to the folder."));
    EXPECT_EQ(m_messages[0].title, QStringLiteral("Create Report"));

    // The About box has no answer to give; it must not wait either, and it comes back as rejected.
    frmAbout about;
    EXPECT_EQ(about.exec(), QDialog::Rejected);
}

TEST_F(TranslatorTest, AboutBoxShowsTheVersionRecordTranslatedOnce)
{
    InstallTranslatorWidgets();
    startWithEntries(QStringLiteral("Testish"), chainedEntries({"'Kestrane'", "Version:"}));
    VersionRecord record = programVersionRecord();
    record.major = 2;
    record.minor = 3;
    record.revision = 6;

    frmAbout about(record, true);
    // Major and minor are parted by a dot and the revision follows with nothing between: 2, 3 and
    // 6 give "2.36". Three different digits show that each stands in its place.
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("2.36"));
    EXPECT_EQ(about.lblProductName->text(), QStringLiteral("'Kestrane'#"));
    EXPECT_EQ(about.Label4->text(), QStringLiteral("Version:#"));
    EXPECT_EQ(about.cmdMailToProductName->text(), record.supportMail);

    // The same entries are still loaded, so the plain texts come from the second argument and not
    // from a lack of translations.
    frmAbout untranslated(record, false);
    EXPECT_EQ(untranslated.lblProductName->text(), QStringLiteral("'Kestrane'"));
    EXPECT_EQ(untranslated.Label4->text(), QStringLiteral("Version:"));

    frmAbout missing(std::nullopt, true);
    EXPECT_EQ(missing.lblProductName->text(), QStringLiteral("?"));
    EXPECT_EQ(missing.lblFileDescription->text(), QStringLiteral("?"));
    EXPECT_TRUE(missing.lblCopyRightInfo->text().isEmpty());
}

TEST_F(TranslatorTest, AboutAnimationRunsSixteenFramesThenPauses)
{
    frmAbout about;
    // One more than the sixteen frames: the frames are at 1 to 16, and the loops below leave out
    // index 0.
    ASSERT_EQ(about.ImageArray.size(), 17);
    EXPECT_TRUE(about.Timer1->isActive());
    EXPECT_EQ(about.Timer1->interval(), 200);
    auto visibleFrames = [&] {
        QList<int> shown;
        for (int i = 1; i <= 16; ++i) {
            // The box is not shown in this test, so isVisible() would be false for every frame.
            // isHidden() tells whether the frame itself was hidden.
            if (!about.ImageArray.at(i)->isHidden())
                shown << i;
        }
        return shown;
    };
    EXPECT_TRUE(visibleFrames().isEmpty());
    for (int tick = 1; tick <= 16; ++tick) {
        // The handler is called directly, so the test takes no real time. No event loop runs here,
        // so the active timer adds no ticks of its own.
        about.Timer1_Timer();
        EXPECT_EQ(visibleFrames(), QList<int>{tick}) << tick;
        // After frame 16 the next tick is put off to 10000 ms, which makes the pause between two
        // runs.
        EXPECT_EQ(about.Timer1->interval(), tick == 16 ? 10000 : 200) << tick;
    }
    // The seventeenth tick starts again at frame 1 and must bring back the short interval, or the
    // second run would crawl.
    about.Timer1_Timer();
    EXPECT_EQ(visibleFrames(), QList<int>{1});
    EXPECT_EQ(about.Timer1->interval(), 200);

    int tips = 0;
    for (int i = 1; i <= 16; ++i)
        tips += about.ImageArray.at(i)->toolTip() == QStringLiteral("Click Me") ? 1 : 0;
    // 16 frames less the two without a tip, 1 and 7.
    EXPECT_EQ(tips, 14);
    EXPECT_TRUE(about.ImageArray.at(1)->toolTip().isEmpty());
    EXPECT_TRUE(about.ImageArray.at(7)->toolTip().isEmpty());
}

} // namespace
