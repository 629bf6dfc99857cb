/*
 * Builds the search dialog in code and leaves the user's answer in its public widgets and in
 * bCancelled, which starts as true and turns false only through "&Search". The constructor calls
 * build(), which makes the controls, lays them out and connects them; nothing here starts a search
 * or stores a history. The pattern help list stays hidden until Command1 shows it. Picking an
 * entry edits the search text and hides the list again, and the event filter hides it when it
 * loses the focus or gets Escape.
 */
#include "mvo/foldertools/frmfindtextinfilesoptions.h"

#include "mvo/widgets/modutilityform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The boxes are made without a parent and pass to the dialog when build() puts its layout on it.
// NoInsert keeps Enter from adding the typed text to the drop-down list, so the entries are just
// those put in by code.
QComboBox* comboBox(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The history is offered as the user types, never filled in, and only
    // an entry of the same case stands for the text: what is typed is what
    // is searched unless a suggestion is taken.
    box->completer()->setCompletionMode(QCompleter::PopupCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return box;
}

QCheckBox* checkBox(const char* name, const char* caption)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption));
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

frmFindTextInFilesOptions::frmFindTextInFilesOptions(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFindTextInFilesOptions"));
    setWindowTitle(QStringLiteral("Find In Files"));
    build();
}

void frmFindTextInFilesOptions::build()
{
    cbSearchFor = comboBox("cbSearchFor");
    Command1 = new QPushButton(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion), QString());
    Command1->setObjectName(QStringLiteral("Command1"));
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Enter. Turning that off here and on the other side buttons leaves Enter to
    // "&Search".
    Command1->setAutoDefault(false);
    lbRegular = new QListWidget;
    lbRegular->setObjectName(QStringLiteral("lbRegular"));
    lbRegular->addItems({QStringLiteral("? - Match 0 or 1 character"), QStringLiteral("* - Match 0 or more characters"),
                         QStringLiteral("[] - Match any 1 character included with the brackets"),
                         QStringLiteral("^ - Match must be at the beginning of the string"),
                         QStringLiteral("$ - Match must be at the end of the string"),
                         QStringLiteral("\\ - Literal character to match the character followng \\")});
    // The layout gives a hidden widget no room, so the row of the list takes space only while the
    // help is open.
    lbRegular->setVisible(false);
    // Needed for eventFilter() to see the list's loss of focus and its Escape key; without it the
    // list would stay open until an entry is picked.
    lbRegular->installEventFilter(this);
    cbFileExt = comboBox("cbFileExt");
    cbFileExt->setToolTip(QStringLiteral("Type the file types to search, for example \"*.DOC\" or \"*.TXT *.CSV\""));
    cbDirectory = comboBox("cbDirectory");
    cbSelectFolder = new QPushButton(QStringLiteral("&..."));
    cbSelectFolder->setObjectName(QStringLiteral("cbSelectFolder"));
    cbSelectFolder->setAutoDefault(false);
    cbSearch = new QPushButton(QStringLiteral("&Search"));
    cbSearch->setObjectName(QStringLiteral("cbSearch"));
    cbSearch->setDefault(true);
    cbCancel = new QPushButton(QStringLiteral("Cancel"));
    cbCancel->setObjectName(QStringLiteral("cbCancel"));
    cbCancel->setAutoDefault(false);
    cbCaseSensitive = checkBox("cbCaseSensitive", "&Case Sensitive");
    cbWholeWordOnly = checkBox("cbWholeWordOnly", "&Whole word only");
    cbLookInSubfolders = checkBox("cbLookInSubfolders", "&Look in subfolders");
    cbBeepWhenDone = checkBox("cbBeepWhenDone", "&Beep When Done");
    cbRegularExpression = checkBox("cbRegularExpression", "R&egular Expression");
    cbDontStreamResults = checkBox("cbDontStreamResults", "Show &all findings at end of search (Faster)");
    cbSupportOfficeDocs = checkBox("cbSupportOfficeDocs", "&Support MS Word and Excel");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Search For:")), 0, 0);
    grid->addWidget(cbSearchFor, 0, 1);
    grid->addWidget(Command1, 0, 2);
    grid->addWidget(lbRegular, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("File Types:")), 2, 0);
    grid->addWidget(cbFileExt, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Directory:")), 3, 0);
    grid->addWidget(cbDirectory, 3, 1);
    grid->addWidget(cbSelectFolder, 3, 2);
    grid->setColumnStretch(1, 1);
    auto* options = new QGridLayout;
    QCheckBox* const boxes[] = {cbCaseSensitive,     cbWholeWordOnly,     cbLookInSubfolders, cbBeepWhenDone,
                                cbRegularExpression, cbDontStreamResults, cbSupportOfficeDocs};
    // Fills two columns row by row: box 1 goes to row 0, column 1, and box 6 stands alone in row
    // 3, column 0. The bound must follow the length of the array.
    for (int i = 0; i < 7; ++i)
        options->addWidget(boxes[i], i / 2, i % 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cbSearch);
    buttons->addWidget(cbCancel);
    // Constructed on the dialog itself, this layout makes the dialog the parent of all widgets in
    // the nested layouts, which settles their ownership.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(cbSearch, &QPushButton::clicked, this, [this] {
        cbSearchFor->setFocus();
        // Must be set before accept(), which ends the modal loop and hands control back to the
        // caller. Leaving by the title bar passes neither button and keeps the initial true.
        bCancelled = false;
        accept();
    });
    connect(cbCancel, &QPushButton::clicked, this, [this] {
        bCancelled = true;
        reject();
    });
    connect(cbSelectFolder, &QPushButton::clicked, this, [this] {
        const QString chosen = PickDirectory(this);
        // A cancelled picker keeps the folder typed.
        if (!chosen.isEmpty())
            cbDirectory->setEditText(chosen);
        cbSearch->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, &frmFindTextInFilesOptions::ShowPatternHelp);
    // Rows count from 0 and entries from 1, so the first row is passed on as entry 1. The second
    // connection serves a choice made with the keyboard.
    connect(lbRegular, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ChoosePattern(lbRegular->row(item) + 1); });
    connect(lbRegular, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ChoosePattern(lbRegular->row(item) + 1); });
}

// The list needs the focus as well as being visible: it is the later FocusOut that makes
// eventFilter() hide it when the user goes elsewhere.
void frmFindTextInFilesOptions::ShowPatternHelp()
{
    lbRegular->setVisible(true);
    lbRegular->setFocus();
}

// Also turns on the regular expression option, since the character is meant as a pattern. With
// "abc" typed, entry 5 gives "abc$" and entry 4 gives "^abc". An entry outside 1 to 6 changes
// nothing.
void frmFindTextInFilesOptions::ChoosePattern(int entry)
{
    // Indexed by entry - 1. The fourth slot only keeps the positions in step, because entry 4 is
    // put in front of the text by the branch below.
    static const char* appended[] = {"?", "*", "[]", "", "$", "\\"};
    if (entry < 1 || entry > 6)
        return;
    cbRegularExpression->setChecked(true);
    QString text = cbSearchFor->currentText();
    if (entry == 4)
        text.prepend(QLatin1Char('^'));
    else
        text += QString::fromLatin1(appended[entry - 1]);
    cbSearchFor->setEditText(text);
    lbRegular->setVisible(false);
    if (QLineEdit* edit = cbSearchFor->lineEdit()) {
        edit->deselect();
        // The cursor goes behind the last character with nothing selected, so that further typing
        // adds to the pattern instead of replacing it.
        edit->setCursorPosition(int(text.size()));
    }
    cbSearchFor->setFocus();
}

void frmFindTextInFilesOptions::keyPressEvent(QKeyEvent* event)
{
    // The flag is set here too, because it may still be false from an earlier "&Search" on the
    // same dialog object.
    if (event->key() == Qt::Key_Escape) {
        bCancelled = true;
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmFindTextInFilesOptions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lbRegular) {
        if (event->type() == QEvent::FocusOut) {
            lbRegular->setVisible(false);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            lbRegular->setVisible(false);
            // The key is consumed here. Passed on, it could reach keyPressEvent() and cancel the
            // whole dialog instead of just closing the list.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
