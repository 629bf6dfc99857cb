// The "Compare with Kestrane" menu as a value: which items a selection of
// one or two files or folders gets, their captions, check marks and picture
// roles, and the verb of every command identifier. No file-manager code
// here; each front end turns the tree into its own menu.
#pragma once

#include "kestranecontext/core/contextsettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestranecontext {

// Picture roles; a front end that shows pictures maps them to its icons.
enum class Picture {
    None,
    imgKestrane,
    imgCompareFiles,
    imgCompareFolders,
    imgSetFile,
    imgSetFolder,
    imgDelete,
    imgRecent,
    imgOptions,
};

// What a command item does. Recent compares keep their two paths as fields,
// never inside the text, because POSIX paths hold the "/" that separates them.
struct ContextVerb
{
    QString verb; // "Compare01", "Compare10", "Compare0S", "SET", "CLEAR", an option name, "Recent"
    QString path1;
    QString path2;

    bool isRecent() const { return verb == QLatin1String("Recent"); }
    // The verb as one text: "Recent/<path1>/<path2>" for a recent compare.
    QString text() const;
};

struct MenuNode
{
    enum class Kind { Item, Separator, Submenu };
    Kind kind = Kind::Item;
    QString caption;
    Picture picture = Picture::None;
    bool checked = false;
    int offset = -1; // command offset of an item (from the first identifier)
    QList<MenuNode> children;
};

// One built menu: the submenu and ContextMenuVerbs, where entry k is the verb
// of command offset k.
struct ContextMenuModel
{
    MenuNode root;
    QList<ContextVerb> ContextMenuVerbs;

    bool isEmpty() const { return ContextMenuVerbs.isEmpty(); }
    int idsUsed() const { return int(ContextMenuVerbs.size()); }
};

namespace ContextMenu {

// Classes of a pair of paths (exact, case-sensitive comparison).
enum PairClass {
    SameFolder = 2,
    TwoFolders = 3,
    FolderAndFile = 4,
    SameNameFiles = 5,
    TwoFiles = 6,
    SameFile = 7,
};

// False only when the path does not exist (or a part of it is not a
// folder) or names something that is not a folder; a path that cannot be
// looked up for any other reason (no permission) counts as a folder.
bool IsFolder(const QString& path);
int ClassifyPair(const QString& first, const QString& second);
// The shell's flags rule: build when no query bits are set, or for an
// explorer query that does not ask for verbs only.
bool shouldBuild(unsigned flags);
// Builds the submenu for the selection (full paths in the file manager's
// order). Reads the stored item, the options and the recent compares;
// writes only the normalised options. Empty for 0 or more than 2 items.
ContextMenuModel AddMenus(const QStringList& selection, const ContextSettings& settings);

} // namespace ContextMenu

} // namespace kestranecontext
