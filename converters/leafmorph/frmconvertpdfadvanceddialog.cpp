/*
 * Builds and runs a modal dialog that edits a converter control's output type, page range,
 * passwords, page-end string and layout numbers, together with the settings file they are kept in.
 * Values go from the control into the boxes through UpdateDialogFromControl and back through
 * ApplyDialogToControl; cmdApply_Click then saves them and reads the file again. Choosing or
 * reloading a file loads it into the control first and refills the boxes from there. mbFillingGUI
 * marks the dialog's own fills, so they do not count as edits. The recent files are read in the
 * constructor, and additions are written back in the destructor.
 */
#include "converters/leafmorph/frmconvertpdfadvanceddialog.h"

#include "converters/leafmorph/frmconvertpdfdialog.h"
#include "converters/leafmorph/leafmorphnumbers.h"
#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/mrulist.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace leafmorph {

namespace {

const QString kMruSection = QStringLiteral("mruStateFileUser");

// Where each layout value is edited: its tab, its group and its label.
struct ValueField
{
    int tab; // 1 Word, 2 Line, 3 Block
    const char* group;
    const char* label;
    LayoutValue value;
};
// The order matters: the constructor opens a new group box whenever the name differs from the row
// before, so rows of one group must stand together. A value also needs a row here to get a box, as
// the fill and apply loops use txtLayout for each value from 0 up to LayoutValueCount.
const ValueField kValueFields[] = {
    {1, "Inter-word spacing", "Minimum", TsWordMinSpaceWidth},
    {1, "Inter-word spacing", "Maximum", TsWordMaxSpaceWidth},
    {1, "Default Word Space Width", "Minimum", TsWordDefMinSpaceWidth},
    {1, "Default Word Space Width", "Maximum", TsWordDefMaxSpaceWidth},
    {1, "Duplicate Removal", "Max Delta X", TsSetDupMaxDeltaX},
    {1, "Duplicate Removal", "Max Delta Y", TsSetDupMaxDeltaY},
    {2, "LINE: Text Overlap Slack", "Slack", TsLineOverlapSlack},
    {2, "LINE: Maximum Baseline Delta", "Delta", TsLineMaxBaselineDelta},
    {2, "Line: Multiple Fonts on the same line", "Maximum Font Size Ratio", TsLineMaxFontSizeRatio},
    {2, "LINE: Minimum Delta X", "Delta", TsLineMinDeltaX},
    {2, "LINE: Minimum Subscript Overlap", "Subscript", TsLineMinSubscriptOverlap},
    {2, "LINE: Minimum Subscript Overlap", "Superscript", TsLineMinSuperscriptOverlap},
    {2, "LINE: Minimum Subscript Font Size Ratio", "Subscript Min", TsLineMinSubscriptFontSizeRatio},
    {2, "LINE: Minimum Subscript Font Size Ratio", "Subscript Max", TsLineMaxSubscriptFontSizeRatio},
    {2, "LINE: Minimum Subscript Font Size Ratio", "Superscript Min", TsLineMinSuperscriptFontSizeRatio},
    {2, "LINE: Minimum Subscript Font Size Ratio", "Superscript Max", TsLineMaxSuperscriptFontSizeRatio},
    {2, "LINE: Maximum Delta X", "Subscript", TsLineMaxSubscriptDeltaX},
    {2, "LINE: Maximum Delta X", "Superscript", TsLineMaxSuperscriptDeltaX},
    {3, "BLOCK: Max Spacing", "Max Spacing", TsBlockMaxSpacing},
    {3, "BLOCK: Maximum Font Size Ratio", "Ratio", TsBlockMaxFontSizeRatio},
    {3, "BLOCK: Overlap Slack", "Slack", TsBlockkOverlapSlack},
    {3, "BLOCK: Flow Maximum Delta Y", "Delta", TsFlowMaxDeltaY},
};

QLineEdit* passwordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QLabel* boldNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    QFont f = note->font();
    f.setBold(true);
    note->setFont(f);
    return note;
}

} // namespace

// control may be null: the dialog then shows its built-in texts, and the methods that load, apply
// or restore settings return without doing anything.
frmConvertPDFAdvancedDialog::frmConvertPDFAdvancedDialog(Leafmorph* control, QWidget* parent)
    : QDialog(parent)
    , leafmorph(control)
{
    setObjectName(QStringLiteral("frmConvertPDFAdvancedDialog"));
    setWindowTitle(QStringLiteral("Advanced Settings"));
    setModal(true);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    // General.
    auto* general = new QWidget;
    auto* generalGrid = new QGridLayout(general);
    auto* frameType = new QGroupBox(QStringLiteral("Convert to File Type"), general);
    auto* typeRow = new QHBoxLayout(frameType);
    rbTextOutput = new QRadioButton(QStringLiteral("&Text Output"), frameType);
    rbTextOutput->setObjectName(QStringLiteral("rbTextOutput"));
    rbTextOutput->setChecked(true);
    rbHTMLOutput = new QRadioButton(QStringLiteral("HTML Output"), frameType);
    rbHTMLOutput->setObjectName(QStringLiteral("rbHTMLOutput"));
    typeRow->addWidget(rbTextOutput);
    typeRow->addWidget(rbHTMLOutput);
    auto* framePages = new QGroupBox(QStringLiteral("Specify Pages"), general);
    auto* pages = new QVBoxLayout(framePages);
    cbSpecifyPageRange = new QCheckBox(QStringLiteral("Specify &Pages to convert"), framePages);
    cbSpecifyPageRange->setObjectName(QStringLiteral("cbSpecifyPageRange"));
    // One widget holds both page boxes and their labels, so the check box can show or hide them
    // together.
    framePageRange = new QWidget(framePages);
    framePageRange->setObjectName(QStringLiteral("framePageRange"));
    auto* range = new QGridLayout(framePageRange);
    txtPageFrom = new QLineEdit(QStringLiteral("1"), framePageRange);
    txtPageFrom->setObjectName(QStringLiteral("txtPageFrom"));
    txtPageTo = new QLineEdit(QStringLiteral("1"), framePageRange);
    txtPageTo->setObjectName(QStringLiteral("txtPageTo"));
    range->addWidget(new QLabel(QStringLiteral("From Page"), framePageRange), 0, 0);
    range->addWidget(new QLabel(QStringLiteral("To Page"), framePageRange), 0, 1);
    range->addWidget(txtPageFrom, 1, 0);
    range->addWidget(txtPageTo, 1, 1);
    framePageRange->hide();
    pages->addWidget(cbSpecifyPageRange);
    pages->addWidget(framePageRange);
    auto* framePasswords = new QGroupBox(QStringLiteral("Passwords"), general);
    auto* passwords = new QVBoxLayout(framePasswords);
    txtUserPW = passwordBox("txtUserPW", framePasswords);
    txtOwnerPW = passwordBox("txtOwnerPW", framePasswords);
    passwords->addWidget(new QLabel(QStringLiteral("User Password"), framePasswords));
    passwords->addWidget(txtUserPW);
    passwords->addWidget(new QLabel(QStringLiteral("Owner Password"), framePasswords));
    passwords->addWidget(txtOwnerPW);
    auto* framePageBreak = new QGroupBox(QStringLiteral("Insert String at End of Each Page"), general);
    auto* pageBreak = new QVBoxLayout(framePageBreak);
    txtEndOfPageString = new QLineEdit(framePageBreak);
    txtEndOfPageString->setObjectName(QStringLiteral("txtEndOfPageString"));
    pageBreak->addWidget(new QLabel(QStringLiteral("Place this string at the end of each page"), framePageBreak));
    pageBreak->addWidget(txtEndOfPageString);
    pageBreak->addWidget(new QLabel(QStringLiteral("NOTE: Maximum of 500 characters"), framePageBreak));
    generalGrid->addWidget(frameType, 0, 0);
    generalGrid->addWidget(framePages, 1, 0);
    generalGrid->addWidget(framePasswords, 2, 0);
    generalGrid->addWidget(framePageBreak, 2, 1);
    SSTab1->addTab(general, QStringLiteral("General"));

    // Word, Line and Block: one box per layout value, grouped.
    const char* const tabs[] = {"Word", "Line", "Block"};
    // Tabs count from 1, as in ValueField, so tabs[] is read with tab - 1. Each pass goes through
    // the whole table and picks the rows of its own tab.
    for (int tab = 1; tab <= 3; ++tab) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        QGroupBox* group = nullptr;
        QHBoxLayout* row = nullptr;
        QString groupName;
        int groups = 0;
        for (const ValueField& f : kValueFields) {
            if (f.tab != tab)
                continue;
            if (groupName != QLatin1String(f.group)) {
                groupName = QLatin1String(f.group);
                group = new QGroupBox(groupName, page);
                row = new QHBoxLayout(group);
                // Three groups to a grid row: the fourth, with groups at 3, goes to row 1, column
                // 0.
                grid->addWidget(group, groups / 3, groups % 3);
                // The final count also places the note: (groups + 2) / 3 rounds up to the number
                // of rows used, so the seven groups of the Line tab fill rows 0 to 2 and the note
                // takes row 3.
                ++groups;
            }
            auto* field = new QVBoxLayout;
            auto* box = new QLineEdit(group);
            box->setObjectName(QLatin1String(layoutValueInfo(f.value).property));
            txtLayout[f.value] = box;
            field->addWidget(new QLabel(QLatin1String(f.label), group));
            field->addWidget(box);
            row->addLayout(field);
        }
        // The note goes below the last row of groups.
        grid->addWidget(boldNote(tab == 3 ? QStringLiteral("NOTE: These settings should only be changed if the output "
                                                           "is not correct.  Please refer to the documentation for "
                                                           "details.")
                                          : QStringLiteral("NOTE: These settings should only be changed if your "
                                                           "output is not correct.  Please refer to the documentation "
                                                           "for details."),
                                 page),
                        (groups + 2) / 3, 0, 1, 3);
        SSTab1->addTab(page, QLatin1String(tabs[tab - 1]));
    }

    // The settings file.
    auto* frameFile = new QGroupBox(QStringLiteral("Current Settings File"), this);
    frameFile->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }"));
    auto* file = new QGridLayout(frameFile);
    cbStateFileUser = new QComboBox(frameFile);
    cbStateFileUser->setObjectName(QStringLiteral("cbStateFileUser"));
    cbStateFileUser->setEditable(true);
    // A typed path does not enter the list by itself; UpdateMRUs adds it once the file has been
    // loaded or saved.
    cbStateFileUser->setInsertPolicy(QComboBox::NoInsert);
    cmdSelectSettingsFile = new QToolButton(frameFile);
    cmdSelectSettingsFile->setObjectName(QStringLiteral("cmdSelectSettingsFile"));
    cmdSelectSettingsFile->setText(QStringLiteral("..."));
    cmdLoadSettings = new QPushButton(QStringLiteral("&Reload File"), frameFile);
    cmdLoadSettings->setObjectName(QStringLiteral("cmdLoadSettings"));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would take the Enter key from cmdDone.
    cmdLoadSettings->setAutoDefault(false);
    cmdApply = new QPushButton(QStringLiteral("Apply/&Save Settings"), frameFile);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setAutoDefault(false);
    cmdApply->setEnabled(false);
    cmdRestoreDefaultTextSettings = new QPushButton(QStringLiteral("Restor&e Defaults"), frameFile);
    cmdRestoreDefaultTextSettings->setObjectName(QStringLiteral("cmdRestoreDefaultTextSettings"));
    cmdRestoreDefaultTextSettings->setAutoDefault(false);
    cmdDone = new QPushButton(QStringLiteral("&Done"), frameFile);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    // Enter in a text box presses this button. No apply step is connected to it, so edits not yet
    // applied do not reach the control this way.
    cmdDone->setDefault(true);
    file->addWidget(cbStateFileUser, 0, 0, 1, 3);
    file->addWidget(cmdSelectSettingsFile, 0, 3);
    file->addWidget(cmdLoadSettings, 0, 4);
    file->addWidget(cmdApply, 1, 0);
    file->addWidget(cmdRestoreDefaultTextSettings, 1, 1);
    file->addWidget(cmdDone, 1, 4);
    file->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1);
    layout->addWidget(frameFile);

    // Edits enable Apply/Save; the dialog's own filling does not.
    for (QLineEdit* box : txtLayout)
        connect(box, &QLineEdit::textChanged, this, &frmConvertPDFAdvancedDialog::EnableApplyIfEdited);
    for (QLineEdit* box : {txtPageFrom, txtPageTo, txtUserPW, txtOwnerPW, txtEndOfPageString})
        connect(box, &QLineEdit::textChanged, this, &frmConvertPDFAdvancedDialog::EnableApplyIfEdited);
    // clicked, unlike toggled, is not emitted by setChecked, so filling the dialog does not reach
    // these handlers.
    connect(rbTextOutput, &QRadioButton::clicked, this, &frmConvertPDFAdvancedDialog::EnableApplyIfEdited);
    connect(rbHTMLOutput, &QRadioButton::clicked, this, &frmConvertPDFAdvancedDialog::EnableApplyIfEdited);
    connect(cbSpecifyPageRange, &QCheckBox::clicked, this, [this](bool on) {
        framePageRange->setVisible(on);
        EnableApplyIfEdited();
    });
    connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdApply, &QPushButton::clicked, this, &frmConvertPDFAdvancedDialog::cmdApply_Click);
    connect(cmdLoadSettings, &QPushButton::clicked, this, &frmConvertPDFAdvancedDialog::ReloadSettingsFile);
    connect(cmdSelectSettingsFile, &QToolButton::clicked, this, &frmConvertPDFAdvancedDialog::selectSettingsFile);
    connect(cmdRestoreDefaultTextSettings, &QPushButton::clicked, this, &frmConvertPDFAdvancedDialog::restoreDefaults);
    // activated comes from a user's choice, not from setCurrentIndex. An existing file is loaded
    // first, then applied and saved, so the dialog's old values do not overwrite the chosen file.
    connect(cbStateFileUser, &QComboBox::activated, this, [this] {
        if (mbFillingGUI)
            return;
        // A file that cannot be read is not written over with the dialog's values.
        if (ReloadSettingsFile())
            cmdApply_Click();
    });

    // Loading.
    mbFillingGUI = true;
    // An empty path means there is no place for the recent list: none is loaded here and the
    // destructor saves none.
    m_defaultSettingsFile = Leafmorph::defaultSettingsFile();
    if (!m_defaultSettingsFile.isEmpty())
        platform::mru::load(m_defaultSettingsFile, kMruSection, mruStateFileUser);
    fillStateFileList();
    mbFillingGUI = false;
    UpdateDialogFromControl();
    // Set again because mbFillingGUI is a plain flag, not a counter, and UpdateDialogFromControl
    // clears it at its end when there is a control.
    mbFillingGUI = true;
    cbStateFileUser->setEditText(leafmorph ? leafmorph->StateFileUser() : QString());
    mbFillingGUI = false;
}

// Runs however the dialog was closed. Just the paths added in this dialog are handed over, not the
// whole list read at the start.
frmConvertPDFAdvancedDialog::~frmConvertPDFAdvancedDialog()
{
    // The recent list lives in the default settings file: one that could
    // not be read is not written over for it.
    if (!m_defaultSettingsFile.isEmpty() && !(leafmorph && leafmorph->isUnreadableSettingsFile(m_defaultSettingsFile)))
        platform::mru::saveAdded(m_defaultSettingsFile, kMruSection, m_addedStateFiles);
}

void frmConvertPDFAdvancedDialog::EnableApplyIfEdited()
{
    // setText emits textChanged, so without this test the opening fill would enable Apply before
    // the user changed anything.
    if (!mbFillingGUI)
        cmdApply->setEnabled(true);
}

void frmConvertPDFAdvancedDialog::UpdateDialogFromControl()
{
    if (!leafmorph)
        return;
    mbFillingGUI = true;
    for (int v = 0; v < LayoutValueCount; ++v)
        txtLayout[v]->setText(doubleToText(leafmorph->layoutValue(LayoutValue(v))));
    cbStateFileUser->setEditText(leafmorph->StateFileUser());
    (leafmorph->TargetFileType() == PDF_TARGET_HTML ? rbHTMLOutput : rbTextOutput)->setChecked(true);
    txtPageFrom->setText(QString::number(leafmorph->FirstPage()));
    txtPageTo->setText(QString::number(leafmorph->LastPage()));
    // Two zeros mean no range; pages 0 and 5 still count as a range and show the boxes.
    const bool range = leafmorph->FirstPage() != 0 || leafmorph->LastPage() != 0;
    cbSpecifyPageRange->setChecked(range);
    framePageRange->setVisible(range);
    txtUserPW->setText(leafmorph->PasswordUser());
    txtOwnerPW->setText(leafmorph->PasswordOwner());
    txtEndOfPageString->setText(leafmorph->PageBreakString());
    mbFillingGUI = false;
}

// False when there is no control or a layout box holds no number; nothing has been changed in the
// control then. The page boxes do not cause a failure.
bool frmConvertPDFAdvancedDialog::ApplyDialogToControl()
{
    if (!leafmorph)
        return false;
    // Every value must be a number before any reaches the control.
    std::array<double, LayoutValueCount> values{};
    for (int v = 0; v < LayoutValueCount; ++v) {
        if (!textToDouble(txtLayout[v]->text().trimmed(), &values[v])) {
            // The box's parent is its group box, and that one's parent is the tab page, which is
            // what the tab widget must be given.
            SSTab1->setCurrentWidget(txtLayout[v]->parentWidget()->parentWidget());
            txtLayout[v]->setFocus();
            txtLayout[v]->selectAll();
            platform::ui::message(QStringLiteral("Please enter a number for ")
                                      + QLatin1String(layoutValueInfo(LayoutValue(v)).property) + QLatin1Char('.'),
                                  MessageTitle(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                                  platform::ui::Answer::Ok, this);
            return false;
        }
    }
    // Second pass, reached only when all layout texts were parsed, so a wrong last box cannot
    // leave the control half updated.
    for (int v = 0; v < LayoutValueCount; ++v)
        leafmorph->setLayoutValue(LayoutValue(v), values[v]);
    leafmorph->setTargetFileType(rbHTMLOutput->isChecked() ? PDF_TARGET_HTML : PDF_TARGET_TEXT);
    int first = 0;
    int last = 0;
    const bool numbers = textToLong(txtPageFrom->text(), &first) && textToLong(txtPageTo->text(), &last);
    mbFillingGUI = true;
    // One page above zero is enough: 3 and 0 are stored as they are, while 0 and 0, or a text that
    // is no number, set both pages to 0 and show that in the boxes.
    if (numbers && (first > 0 || last > 0)) {
        leafmorph->setFirstPage(first);
        leafmorph->setLastPage(last);
    } else {
        txtPageFrom->setText(QStringLiteral("0"));
        txtPageTo->setText(QStringLiteral("0"));
        leafmorph->setFirstPage(0);
        leafmorph->setLastPage(0);
    }
    const bool range = leafmorph->FirstPage() != 0 || leafmorph->LastPage() != 0;
    cbSpecifyPageRange->setChecked(range);
    framePageRange->setVisible(range);
    mbFillingGUI = false;
    leafmorph->setPasswordUser(txtUserPW->text());
    leafmorph->setPasswordOwner(txtOwnerPW->text());
    leafmorph->setPageBreakString(txtEndOfPageString->text());
    return true;
}

void frmConvertPDFAdvancedDialog::cmdApply_Click()
{
    if (!leafmorph)
        return;
    // Set before the values are checked, so the path stays changed even when ApplyDialogToControl
    // refuses them. SaveSettingsUser has no path argument, so the control must know the file by
    // then.
    leafmorph->setStateFileUser(cbStateFileUser->currentText());
    if (!ApplyDialogToControl())
        return;
    // The values are in the control by now and stay there; just the writing is refused.
    if (leafmorph->isUnreadableSettingsFile(leafmorph->StateFileUser())) {
        platform::ui::message(QStringLiteral("Unable to read the settings file ") + leafmorph->StateFileUser()
                                  + QStringLiteral(": it is not written over."),
                              MessageTitle(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                              platform::ui::Answer::Ok, this);
        return;
    }
    if (leafmorph->SaveSettingsUser()) {
        // The path is listed only after a successful save. The file is then read back and the
        // boxes refilled, so they show what the control holds afterwards; Apply is switched off
        // last and waits for the next edit.
        UpdateMRUs();
        loadSettingsUser();
        UpdateDialogFromControl();
        cmdApply->setEnabled(false);
        return;
    }
    platform::ui::message(QStringLiteral("Unable to save to file, check that folder exists and/or user rights."),
                          MessageTitle(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                          platform::ui::Answer::Ok, this);
}

// Callers check leafmorph first, since it is used here without a test. The message box comes with
// an exception; a plain false from LoadSettingsUser is passed on without one.
bool frmConvertPDFAdvancedDialog::loadSettingsUser()
{
    try {
        return leafmorph->LoadSettingsUser();
    } catch (const std::exception& e) {
        // The cast gives null for other exception types; those carry a narrow text from what(),
        // which is decoded in the local 8-bit encoding.
        const auto* automation = dynamic_cast<const platform::com::AutomationError*>(&e);
        const QString why = automation ? automation->description() : QString::fromLocal8Bit(e.what());
        // The keys read before the bad one are the control's now: shown as they are.
        UpdateDialogFromControl();
        platform::ui::message(QStringLiteral("Unable to read the settings file ") + leafmorph->StateFileUser()
                                  + QStringLiteral(": ") + why,
                              MessageTitle(), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                              platform::ui::Answer::Ok, this);
        return false;
    }
}

// Gives false when there is no control or the load fails, true when the file was loaded or does
// not exist. The handler of cbStateFileUser builds on this to decide whether to go on to
// cmdApply_Click.
bool frmConvertPDFAdvancedDialog::ReloadSettingsFile()
{
    if (!leafmorph)
        return false;
    const QString path = cbStateFileUser->currentText();
    if (!QFileInfo(path).isFile()) {
        platform::ui::message(QStringLiteral("Settings File does not exist: ") + path, MessageTitle(),
                              platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        // A missing file holds nothing that could be lost, so the list's handler may go on and
        // save the dialog's values under this path.
        return true;
    }
    leafmorph->setStateFileUser(path);
    if (!loadSettingsUser())
        return false;
    // In this order, as UpdateMRUs takes the combo box text, which this fill sets to the control's
    // path.
    UpdateDialogFromControl();
    UpdateMRUs();
    return true;
}

void frmConvertPDFAdvancedDialog::UpdateMRUs()
{
    // Two lists get the path: mruStateFileUser for display, m_addedStateFiles for the destructor.
    // Both are served before the refill, which replaces the combo box text.
    platform::mru::addItem(mruStateFileUser, cbStateFileUser->currentText());
    platform::mru::addItem(m_addedStateFiles, cbStateFileUser->currentText());
    mbFillingGUI = true;
    fillStateFileList();
    mbFillingGUI = false;
}

void frmConvertPDFAdvancedDialog::fillStateFileList()
{
    cbStateFileUser->clear();
    // Runs from the end, so the last entry of the list stands at the top: A, B, C is shown as C,
    // B, A.
    for (qsizetype i = mruStateFileUser.size() - 1; i >= 0; --i)
        cbStateFileUser->addItem(mruStateFileUser.at(i));
    cbStateFileUser->setCurrentIndex(mruStateFileUser.isEmpty() ? -1 : 0);
}

void frmConvertPDFAdvancedDialog::selectSettingsFile()
{
    int filterIndex = 0;
    const QString path = PickFile(this, QStringLiteral("Select Conversion Settings"),
                                  QStringLiteral("Brevant Conversion Settings (*.INI)|*.INI"), &filterIndex,
                                  cbStateFileUser->currentText());
    if (path.isEmpty() || !leafmorph)
        return;
    cbStateFileUser->setEditText(path);
    // The control takes the path before the load, because LoadSettingsUser has no path argument.
    // No save follows here, unlike after a choice from the list.
    leafmorph->setStateFileUser(path);
    // A file that could not be read is not listed as a settings file.
    if (!loadSettingsUser())
        return;
    UpdateDialogFromControl();
    UpdateMRUs();
}

void frmConvertPDFAdvancedDialog::restoreDefaults()
{
    if (!leafmorph)
        return;
    leafmorph->RestoreDefaultTextSettings();
    UpdateDialogFromControl();
    // Enabled by hand: the refill runs under mbFillingGUI, so EnableApplyIfEdited ignores it, yet
    // the restored values should be available for saving.
    cmdApply->setEnabled(true);
}

} // namespace leafmorph
