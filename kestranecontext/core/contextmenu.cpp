// Building the compare menu for one or two selected items.
#include "kestranecontext/core/contextmenu.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace kestranecontext {

// Builds the menu tree and, in step with it, the list of verbs that gives each item its number.
// AddMenus picks the items by the size of the selection and the stored item, then adds the recent
// compares and the options through one Builder. An item's offset is its verb's place in the list,
// so the order of the calls fixes the numbers, whatever the order on screen. ClassifyPair and
// IsFolder decide which compares make sense, and IsFolder asks the file system on each call.
QString ContextVerb::text() const
{
    if (isRecent())
        return QStringLiteral("Recent/") + path1 + QLatin1Char('/') + path2;
    return verb;
}

namespace ContextMenu {

namespace {

// Counters of one build: the verb list doubles as the identifier counter.
struct Builder
{
    ContextMenuModel model;

    void AddMenu(MenuNode& menu, const QString& caption, Picture picture, ContextVerb verb, bool checked = false)
    {
        MenuNode item;
        item.caption = caption;
        item.picture = picture;
        item.checked = checked;
        // Read before the verb is appended, so the size is the index the verb is about to get: the
        // first item has offset 0. Adding a node or a verb in any other way would break that
        // match.
        item.offset = int(model.ContextMenuVerbs.size());
        model.ContextMenuVerbs << std::move(verb);
        menu.children << item;
    }

    // Takes no verb and keeps offset -1, so separators leave no gaps in the numbering.
    static void AddSep(MenuNode& menu)
    {
        MenuNode sep;
        sep.kind = MenuNode::Kind::Separator;
        menu.children << sep;
    }

    static MenuNode submenu(const QString& caption, Picture picture)
    {
        MenuNode node;
        node.kind = MenuNode::Kind::Submenu;
        node.caption = caption;
        node.picture = picture;
        return node;
    }

    // Returns 2 when the two paths are the same item, else 0. Unlike the
    // menu this grew from, a folder paired with a file does not erase the
    // stored item: merely opening a menu must not lose what the user set.
    int AddCompareMenu(MenuNode& menu, const QString& first, const QString& second, bool againstStored)
    {
        const int pairClass = ClassifyPair(first, second);
        // For a stored item this tells AddMenus to offer clearing it. For two selected paths the
        // result is ignored, and no compare item appears.
        if (pairClass == SameFolder || pairClass == SameFile)
            return 2;
        if (pairClass == FolderAndFile)
            return 0;
        // Files of the same name are shown with full paths, as "Compare x.txt to x.txt" would not
        // tell them apart: /a/x.txt and /b/x.txt appear in full, /a/x.txt and /b/y.txt as x.txt
        // and y.txt.
        const QString a = pairClass == SameNameFiles ? first : shortName(first);
        const QString b = pairClass == SameNameFiles ? second : shortName(second);
        // Mixed pairs have returned above, so the kind of the first item holds for both.
        const Picture picture = IsFolder(first) ? Picture::imgCompareFolders : Picture::imgCompareFiles;
        // Both names go into one arg call, which fills the places in a single pass; chained calls
        // would also replace a "%2" that is part of a file name.
        AddMenu(menu, QStringLiteral("Compare %1 to %2").arg(a, b), picture,
                ContextVerb{againstStored ? QStringLiteral("Compare0S") : QStringLiteral("Compare01"), {}, {}});
        // A stored item is compared in one direction only. The separator sets that compare apart
        // from the "Set ... as New Original" item that AddMenus puts after it.
        if (againstStored) {
            AddSep(menu);
            return 0;
        }
        AddMenu(menu, QStringLiteral("Compare %1 to %2").arg(b, a), picture,
                ContextVerb{QStringLiteral("Compare10"), {}, {}});
        return 0;
    }

    void AddRecentMenu(MenuNode& menu, const ContextSettings& settings)
    {
        const QList<RecentCompare> recents = settings.recentCompares();
        // Leaves before the separator, so without recent compares there is neither a stray line
        // nor an empty submenu.
        if (recents.isEmpty())
            return;
        AddSep(menu);
        MenuNode recent = submenu(QStringLiteral("Recent Compares"), Picture::imgRecent);
        for (const RecentCompare& r : recents) {
            const QString caption = r.name1 == r.name2 ? QStringLiteral("Compare %1 to %2").arg(r.path1, r.path2)
                                                       : QStringLiteral("Compare %1 to %2").arg(r.name1, r.name2);
            AddMenu(recent, caption, IsFolder(r.path1) ? Picture::imgCompareFolders : Picture::imgCompareFiles,
                    ContextVerb{QStringLiteral("Recent"), r.path1, r.path2});
        }
        // The list stores a copy, so the submenu has to be filled before it is appended; items
        // added to the local node later would not show.
        menu.children << recent;
    }

    // Identifiers are taken in insertion order, and each item goes to the
    // top of the submenu, so the file options read in reverse order of their
    // identifiers.
    void AddOptionsMenu(MenuNode& menu, const ContextSettings& settings, bool folders)
    {
        const ContextOptions o = settings.LoadContextOptions();
        AddSep(menu);
        MenuNode options =
            submenu(folders ? QStringLiteral("Folder Compare Options") : QStringLiteral("File Compare Options"),
                    Picture::imgOptions);
        const auto add = [&](const char* caption, const char* verb, int flag) {
            AddMenu(options, QLatin1String(caption), Picture::None, ContextVerb{QLatin1String(verb), {}, {}},
                    ContextOptions::isSet(flag));
            // Moves the node just added to the top; its offset was fixed in AddMenu and moves with
            // it. If the file options get offsets 1 to 5, "Compare All in One" stands first with 5
            // and "Ignore Empty Lines" last with 1.
            options.children.prepend(options.children.takeLast());
        };
        if (folders) {
            add("Compare Sub Folders", "CompareSubFolders", o.CompareSubFolders);
        } else {
            add("Ignore Empty Lines", "CompareIgnoreEmptyLines", o.CompareIgnoreEmptyLines);
            add("Ignore White Space", "CompareIgnoreWhiteSpace", o.CompareIgnoreWhiteSpace);
            add("Ignore Case", "CompareIgnoreCase", o.CompareIgnoreCase);
            add("Compare Side by Side", "CompareSideBySide", o.CompareSideBySide);
            add("Compare All in One", "CompareAllInOne", o.CompareAllInOne);
        }
        menu.children << options;
    }
};

} // namespace

bool IsFolder(const QString& path)
{
    struct stat st
    {};
    // stat follows symbolic links, so a link to a folder counts as a folder. errno has a meaning
    // only after the failed call, so nothing may come between the call and the test below.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return errno != ENOENT && errno != ENOTDIR;
}

int ClassifyPair(const QString& first, const QString& second)
{
    // Equality is tested first, as equal paths would otherwise end up as TwoFolders or
    // SameNameFiles. Only the text counts: a link and its target are two items.
    if (first == second)
        return IsFolder(first) ? SameFolder : SameFile;
    if (IsFolder(first))
        return IsFolder(second) ? TwoFolders : FolderAndFile;
    if (IsFolder(second))
        return FolderAndFile;
    return shortName(first) == shortName(second) ? SameNameFiles : TwoFiles;
}

bool shouldBuild(unsigned flags)
{
    constexpr unsigned kExplore = 4;
    constexpr unsigned kVerbsOnly = 2;
    // The first test looks at the low four bits alone, so 0 and 16 both build. 4 and 5 build
    // through the explore bit, 6 does not because the verbs-only bit is set too, and neither does
    // 1.
    return (flags & 15u) == 0 || ((flags & kExplore) && !(flags & kVerbsOnly));
}

ContextMenuModel AddMenus(const QStringList& selection, const ContextSettings& settings)
{
    Builder b;
    b.model.root = Builder::submenu(QStringLiteral("Compare with Kestrane"), Picture::imgKestrane);
    // Returns the root with its caption but without verbs, which isEmpty reports as an empty menu.
    if (selection.size() != 1 && selection.size() != 2)
        return b.model;
    MenuNode& menu = b.model.root;
    if (selection.size() == 2) {
        // A folder paired with a file, or the same path twice, adds nothing here; the recent
        // compares and options still follow.
        b.AddCompareMenu(menu, selection.at(0), selection.at(1), false);
    } else {
        const QString selected = selection.at(0);
        const QString stored = settings.storedItem();
        const bool selectedFolder = IsFolder(selected);
        const QString kind = selectedFolder ? QStringLiteral("Folder") : QStringLiteral("File");
        const Picture setPicture = selectedFolder ? Picture::imgSetFolder : Picture::imgSetFile;
        if (stored.isEmpty()) {
            // SET stores the first selected path, so it is offered for a single selection only.
            b.AddMenu(menu, QStringLiteral("Set as Original ") + kind, setPicture,
                      ContextVerb{QStringLiteral("SET"), {}, {}});
        } else if (b.AddCompareMenu(menu, stored, selected, true) == 2) {
            b.AddMenu(menu,
                      IsFolder(stored) ? QStringLiteral("Clear Original Folder")
                                       : QStringLiteral("Clear Original File"),
                      Picture::imgDelete, ContextVerb{QStringLiteral("CLEAR"), {}, {}});
        } else {
            // Also reached when one of stored and selected is a folder and the other a file: then
            // there is no compare item, but the original can still be replaced.
            b.AddMenu(menu, QStringLiteral("Set %1 as New Original %2").arg(shortName(selected), kind), setPicture,
                      ContextVerb{QStringLiteral("SET"), {}, {}});
        }
    }
    // These calls come last, so their offsets depend on what precedes them. With another file
    // stored and two recent compares, Compare0S is 0, SET 1, the recents 2 and 3 and the file
    // options 4 to 8, nine identifiers in all.
    b.AddRecentMenu(menu, settings);
    b.AddOptionsMenu(menu, settings, IsFolder(selection.at(0)));
    return b.model;
}

} // namespace ContextMenu

} // namespace kestranecontext
