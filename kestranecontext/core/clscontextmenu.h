// The compare-menu object for one selection: it builds the menu and carries
// out the item the user chose, starting Kestrane with a command line that
// names the two items and the chosen options.
#pragma once

#include "kestranecontext/core/contextmenu.h"
#include "kestranecontext/core/contextsettings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace kestranecontext {

// Starts a program detached with an argument vector; true when it started.
using Launcher =
    std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;
// The platform's detached start.
Launcher platformLauncher();

// The Kestrane program the menu starts: $KESTRANE_PROGRAM when set (tests
// and scripted checks put a recording program there), else "kestrane" in
// Kestrane's folder.
QString kestraneProgram(const QString& kestraneFolder);

// Kestrane's command line for a compare of master M and source S as an
// argument vector: "M" and "S" in literal quotes around "to" (text Kestrane
// reads nothing of), then /M M /S S and the letters of the options in a
// fixed order. Kestrane joins its arguments with blanks and quotes the
// value after /M and /S, so it reads back exactly KestraneContextCommandLine.
QStringList KestraneContextArguments(const QString& master, const QString& source, bool folders,
                                     const ContextOptions& options);
// The command line as Kestrane reads it (for messages and tests).
QString KestraneContextCommandLine(const QString& master, const QString& source, bool folders,
                                   const ContextOptions& options);
// Empty when the path can be handed over in the command-line grammar;
// otherwise why not (a double quote would end the quoted value and let the
// rest of a file name be read as options; a "\" would be read as "/").
QString unsafePathReason(const QString& path);

struct InvokeResult
{
    enum class Action {
        Nothing, // unknown offset or verb, or nothing to do
        StoredItemSet,
        StoredItemCleared,
        OptionToggled,
        Started,    // Kestrane started, the compare recorded as recent
        NotStarted, // the start failed or was refused; message says why
    };
    Action action = Action::Nothing;
    QString message;
    QString program;
    QStringList arguments;
};

class clsContextMenu
{
public:
    // kestraneFolder: the folder of the kestrane program, which is also the
    // working folder it starts in.
    clsContextMenu(ContextSettings settings, QString kestraneFolder, Launcher launcher = platformLauncher());

    // The selection, full paths in the file manager's order.
    void Initialize(const QStringList& paths);
    int FileCount() const { return int(m_files.size()); }
    QString FileName(int index) const { return m_files.value(index); }
    QString FileNameShort(int index) const { return shortName(FileName(index)); }

    // Builds the menu (when the flags rule allows it) and keeps its verbs for
    // InvokeCommand; returns the menu, empty when nothing was added.
    const ContextMenuModel& QueryContextMenu(unsigned flags = 0);
    const ContextMenuModel& menu() const { return m_menu; }

    // Carries out the item with this command offset of the menu last built.
    // An offset outside the built items does nothing.
    InvokeResult InvokeCommand(int offset, const QDateTime& now = QDateTime::currentDateTime());
    // The same for the first item whose verb text matches (any case), for
    // front ends with fixed menus. Nothing when the menu has no such item.
    InvokeResult InvokeVerb(const QString& verb, const QDateTime& now = QDateTime::currentDateTime());

private:
    InvokeResult compare(const QString& master, const QString& source, bool folders, const QDateTime& now);

    ContextSettings m_settings;
    QString m_kestraneFolder;
    Launcher m_launcher;
    QStringList m_files;
    ContextMenuModel m_menu;
};

} // namespace kestranecontext
