/*
 * Ties the five editors of a compare window to the commands that act on them. Codes 1 to 5 are the
 * common key: editorOf and documentOf turn a code into the widget or its document object, and
 * codeOf goes back. Focus arriving at an editor stores its code in the window's lActiveEditor,
 * which RefreshStatusBarItems reads to choose whose caret to show. The window's editors must exist
 * before this object is built, because the constructor hooks each of them.
 */
#include "kestrane/comparefiles/editorcommands.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/spinscrollbox.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "platform/ui/richedit.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

EditorCommands::EditorCommands(frmCompareFiles* window, QMenu* viewMenu, QWidget* spinRow)
    : QObject(window)
    , w(window)
{
    // of() finds this object by this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("EditorCommands"));
    const QString caption = Translate(QStringLiteral("&Compare Selected Text"));
    mnuCompareSelectedText = new QAction(caption, this);
    mnuCompareSelectedText->setObjectName(QStringLiteral("mnuCompareSelectedText"));
    if (viewMenu) {
        viewMenu->addAction(mnuCompareSelectedText);
        // The item tells the truth whenever it can be chosen.
        connect(viewMenu, &QMenu::aboutToShow, this, &EditorCommands::RefreshMenuItems);
    }
    // The right-click menu has no aboutToShow hook of its own; showPopup refreshes its item before
    // opening it.
    mnuPopup = new QMenu(w);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    mnuPopupCompareSelectedText = mnuPopup->addAction(caption);
    mnuPopupCompareSelectedText->setObjectName(QStringLiteral("mnuPopupCompareSelectedText"));
    // Whatever the menu's command focused, the editor clicked stays the
    // active one.
    connect(mnuPopup, &QMenu::aboutToHide, this, [this] {
        if (m_popupEditor)
            w->lActiveEditor = m_popupEditor;
    });
    for (QAction* item : {mnuCompareSelectedText, mnuPopupCompareSelectedText})
        connect(item, &QAction::triggered, this, [this] { CompareSelectedText(); });

    for (qint32 code = 1; code <= 5; ++code) {
        RichEdit* editor = editorOf(code);
        editor->installEventFilter(this);
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [this, editor](const QPoint& position) { showPopup(editor, position); });
    }

    SpinScroll = new SpinScrollBox(spinRow ? spinRow : static_cast<QWidget*>(w));
    SpinScroll->setToolTip(Translate(QStringLiteral("Move the current line of all editors")));
    if (spinRow && spinRow->layout())
        spinRow->layout()->addWidget(SpinScroll);
    connect(SpinScroll, &SpinScrollBox::ChangeCurrentLine, this, &EditorCommands::ChangeCurrentLine);
    RefreshMenuItems();
}

// Looks among the window's direct children only, and gives null when no EditorCommands was built
// for it.
EditorCommands* EditorCommands::of(const frmCompareFiles* window)
{
    return window->findChild<EditorCommands*>(QStringLiteral("EditorCommands"), Qt::FindDirectChildrenOnly);
}

RichEdit* EditorCommands::editorOf(qint32 code) const
{
    switch (code) {
    case 1: return w->rtbAIODiff;
    case 2: return w->rtbOriginalDiffFinal;
    case 3: return w->rtbModifiedDiffFinal;
    case 4: return w->rtbOriginal;
    case 5: return w->rtbModified;
    default: return nullptr;
    }
}

clsRTBDocument* EditorCommands::documentOf(qint32 code) const
{
    switch (code) {
    case 1: return &w->crtbAIODiff;
    case 2: return &w->crtbOriginalDiffFinal;
    case 3: return &w->crtbModifiedDiffFinal;
    case 4: return &w->crtbOriginal;
    case 5: return &w->crtbModified;
    default: return nullptr;
    }
}

// Answers 0 for an object that is none of the five editors; callers take 0 as no editor.
qint32 EditorCommands::codeOf(const QObject* editor) const
{
    for (qint32 code = 1; code <= 5; ++code) {
        if (editorOf(code) == editor)
            return code;
    }
    return 0;
}

bool EditorCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Only arriving focus is noted, so moving on to a button leaves the last editor active. The
    // event itself still reaches the editor.
    if (event->type() == QEvent::FocusIn) {
        if (const qint32 code = codeOf(watched))
            w->lActiveEditor = code;
    }
    return QObject::eventFilter(watched, event);
}

void EditorCommands::showPopup(RichEdit* editor, const QPoint& position)
{
    // The code is kept because popup() returns at once: the aboutToHide handler needs it later to
    // make this editor active again.
    m_popupEditor = codeOf(editor);
    editor->setFocus();
    RefreshMenuItems();
    mnuPopup->popup(editor->viewport()->mapToGlobal(position));
}

void EditorCommands::RefreshMenuItems()
{
    // One selection is not enough: with 12 characters selected in the original and none in the
    // modified document, both items are disabled.
    const bool both = w->rtbOriginal->SelLength() > 0 && w->rtbModified->SelLength() > 0;
    mnuCompareSelectedText->setEnabled(both);
    mnuPopupCompareSelectedText->setEnabled(both);
}

frmCompareFiles* EditorCommands::CompareSelectedText()
{
    QWidget* created = frmMainMDI::instance()->CreateNewCompareFilesForm();
    auto* other = qobject_cast<frmCompareFiles*>(created);
    if (!other)
        return nullptr;
    other->rtbOriginal->setTextRTF(w->rtbOriginal->SelRTF());
    other->rtbModified->setTextRTF(w->rtbModified->SelRTF());
    // The same record: a later option change in either window holds for both.
    other->CFO = w->CFO;
    // A window inside an MDI area has a QMdiSubWindow as parent, and that frame is what must be
    // raised and activated; otherwise the window itself is raised.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(other->parentWidget())) {
        sub->raise();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        other->raise();
    }
    // Comes last, when both texts and the shared options are in place for the comparison.
    other->RefreshDisplay(false, false);
    return other;
}

void EditorCommands::ChangeCurrentLine(bool bUp)
{
    w->crtbOriginal.ScrollRTB(bUp);
    w->crtbModified.ScrollRTB(bUp);
    if (!w->allInOneShown()) {
        w->crtbOriginalDiffFinal.ScrollRTB(bUp);
        w->crtbModifiedDiffFinal.ScrollRTB(bUp);
    } else {
        w->crtbAIODiff.ScrollRTB(bUp);
    }
}

void EditorCommands::RefreshStatusBarItems()
{
    // A code outside 1 to 5 gives no document, and the panel is emptied rather than left showing
    // an old position.
    const clsRTBDocument* document = documentOf(w->lActiveEditor);
    if (!document) {
        w->setPanelText(1, QString());
        return;
    }
    qint32 column = 0;
    qint32 row = 0;
    // The column is filled first and the row second, the reverse of the order shown: row 3 and
    // column 7 read "Row: 3  Column: 7".
    document->GetEditStatus(column, row);
    if (row < 0 || column < 0) {
        w->setPanelText(1, QString());
        return;
    }
    w->setPanelText(1, Translate(QStringLiteral("Row")) + QStringLiteral(": ") + QString::number(row)
                           + QStringLiteral("  ") + Translate(QStringLiteral("Column")) + QStringLiteral(": ")
                           + QString::number(column));
}
