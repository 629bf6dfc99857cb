// The language dialog. Programs are started with argument vectors through
// the platform launcher, never through a command string: language file names
// carry apostrophes.
#include "kestrane/widgets/frmlanguage.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/versioninfo.h"
#include "kestrane/widgets/modutilityform.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"
#include "platform/core/twips.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// 1440 twips make an inch, so at 96 dots per inch 90 twips come to 6 pixels. The horizontal
// resolution serves for heights and tops as well.
int px(const QWidget* w, int twips)
{
    return platform::twipsToPixels(twips, w->logicalDpiX());
}

QRect twipsRect(const QWidget* w, int left, int top, int width, int height)
{
    return QRect(px(w, left), px(w, top), px(w, width), px(w, height));
}

} // namespace

frmLanguage::frmLanguage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLanguage"));
    setWindowTitle(QStringLiteral("Language"));
    setFixedSize(px(this, 5445), px(this, 3705));

    lblSelect = new QLabel(QStringLiteral("Select a Language:"), this);
    lblSelect->setObjectName(QStringLiteral("Label1"));
    QFont bold = lblSelect->font();
    bold.setBold(true);
    lblSelect->setFont(bold);
    lblSelect->move(px(this, 90), px(this, 75));
    lblSelect->adjustSize();

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(twipsRect(this, 90, 375, 3630, 3180));

    auto makeButton = [this](const char* name, const QString& caption, int top) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(twipsRect(this, 3855, top, 1512, 396));
        // Dialog buttons are auto-default unless told otherwise, and Enter would press the one
        // with the focus. With this off, Enter presses Done wherever the focus is among the other
        // buttons.
        button->setAutoDefault(false);
        return button;
    };
    cmdDone = makeButton("cmdDone", QStringLiteral("&Done"), 375);
    cmdCancel = makeButton("cmdCancel", QStringLiteral("&Cancel"), 865);
    cmdFont = makeButton("cmdFont", QStringLiteral("&Font"), 1355);
    cmdHelp = makeButton("cmdHelp", QStringLiteral("&Help"), 2670);
    cmdEditLanguage = makeButton("cmdEditLanguage", QStringLiteral("&Edit Language"), 3135);
    cmdDone->setDefault(true);
    // Stays off until List1_Click sees a current entry that can be edited.
    cmdEditLanguage->setEnabled(false);

    connect(cmdDone, &QPushButton::clicked, this, &frmLanguage::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLanguage::reject);
    connect(cmdFont, &QPushButton::clicked, this, &frmLanguage::cmdFont_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmLanguage::cmdHelp_Click);
    connect(cmdEditLanguage, &QPushButton::clicked, this, &frmLanguage::cmdEditLanguage_Click);
    // Selecting an entry from code counts as a click, as the list filler relies on.
    connect(List1, &QListWidget::currentRowChanged, this, &frmLanguage::List1_Click);

    CenterForm(this);
    // Runs after the controls are made, because it finds them by walking the children; one added
    // later would keep its English caption.
    TranslateForm(this);
}

QString frmLanguage::editPathFor(const QString& language)
{
    return LanguageFilePath(language);
}

// The Cancel button, Esc and closing the window all end here. Both answers are cleared, so a font
// picked before cancelling is dropped too: ChooseLanguage reads the two fields without looking at
// the result of exec().
void frmLanguage::reject()
{
    Language.clear();
    sFontName.clear();
    QDialog::reject();
}

void frmLanguage::cmdDone_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    // With no current entry the language stays empty, as after Cancel, but a font chosen earlier
    // is kept.
    Language = item ? item->text() : QString();
    accept();
}

void frmLanguage::cmdFont_Click()
{
    bool ok = false;
    // The font dialog starts from the font the button shows now. Only the family is taken from the
    // answer, not size or style; cancelling keeps an earlier choice.
    const QFont font = QFontDialog::getFont(&ok, cmdFont->font(), this, QString(), QFontDialog::ScalableFonts);
    if (ok)
        sFontName = font.family();
}

void frmLanguage::cmdHelp_Click()
{
    QString page = programVersionRecord().languageHelpPage;
    // A page holding "://" is a web address and an absolute path is complete, so both go on
    // unchanged. A bare name such as "help.html" is looked for in the program folder, not in the
    // current directory.
    if (!page.contains(QStringLiteral("://")) && !QFileInfo(page).isAbsolute())
        page = platform::joinPath(platform::programFolder(), page);
    OpenOrTell(page, this);
}

void frmLanguage::cmdEditLanguage_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    OpenInTextEditorOrTell(editPathFor(item->text()), this);
}

void frmLanguage::List1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    // Runs on each change of the current row, also when the list is cleared and there is none;
    // then, and on "English", the button is off.
    cmdEditLanguage->setEnabled(item && item->text() != QStringLiteral("English"));
}

void frmLanguage::keyPressEvent(QKeyEvent* event)
{
    // Only F1 without modifiers is taken. The rest must reach QDialog, which handles Esc and
    // Enter.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        ShowHelp(this, kHelpContextNone, 1);
        return;
    }
    QDialog::keyPressEvent(event);
}
