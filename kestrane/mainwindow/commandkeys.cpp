/*
 * Finds a command's shortcut by scanning a small constant table for an exact, case-sensitive match
 * on the menu item's object name.
 */
#include "kestrane/mainwindow/commandkeys.h"

#include <QtGlobal>

namespace {

struct CommandKeyEntry
{
    const char16_t* name;
    QKeyCombination key;
};

const CommandKeyEntry kCommandKeys[] = {
    {u"mnuCompareFiles", Qt::CTRL | Qt::Key_F},    {u"mnuCompareFolders", Qt::CTRL | Qt::Key_D},
    {u"mnuFindTextInFiles", Qt::CTRL | Qt::Key_I}, {u"mnuHelpFile", QKeyCombination(Qt::Key_F1)},
    {u"mnuReport", QKeyCombination(Qt::Key_F2)},   {u"mnuRefresh", QKeyCombination(Qt::Key_F5)},
    {u"mnuSwap", QKeyCombination(Qt::Key_F9)},
};

} // namespace

QKeySequence CommandKey(QStringView commandName)
{
    for (const CommandKeyEntry& entry : kCommandKeys) {
        if (commandName == QStringView(entry.name))
            return QKeySequence(entry.key);
    }
    // An unknown name ends here; the main window tests the result with isEmpty() and then sets no
    // shortcut.
    return QKeySequence();
}
