// The keys of the commands that several windows offer: the main window and
// every document window bind a command of this table to the same key, and
// their menus show it. Commands are named by their menu items' object names.
#pragma once

#include <QKeySequence>
#include <QStringView>

// The command's key, or an empty sequence for a command without one.
QKeySequence CommandKey(QStringView commandName);
