// The compare menu's core: layouts per selection, pair classes, options,
// recent compares, the command line and the chosen commands, with a
// recording launcher in place of Kestrane.
#include "kestranecontext/core/clscontextmenu.h"

#include "platform/core/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace kestranecontext;

namespace {

// A small tree: folders a, b, c; a/x.doc, a/X.doc, a/y.doc, b/x.doc, b/y.doc.
class ContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // a/x.doc and a/X.doc can exist side by side only where file names are case-sensitive, and
        // the cases about names that differ in case rely on that. The files stay empty, as the
        // tests need them to exist and not to hold anything.
        for (const char* folder : {"a", "b", "c"})
            QDir(m_dir.path()).mkpath(QLatin1String(folder));
        for (const char* file : {"a/x.doc", "a/X.doc", "a/y.doc", "b/x.doc", "b/y.doc"}) {
            QFile f(p(QLatin1String(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }

    QString p(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString p(const char* relative) const { return p(QLatin1String(relative)); }
    QString kestraneIni() const { return p("Kestrane.INI"); }
    // Options and recent compares are kept in the first file, the stored item in the second. Each
    // call makes a new object over the same two files, so what one object saves another must find
    // there.
    ContextSettings settings() const { return ContextSettings(kestraneIni(), p("KestraneContext.ini")); }

    // Gives a menu object ready for a choice, set up in the order the class is used: Initialize()
    // takes the selection, then QueryContextMenu() builds the menu that the verbs and offsets
    // refer to.
    clsContextMenu object(const QStringList& selection, bool startSucceeds = true)
    {
        // The launcher keeps a pointer to the fixture, so the object must not outlive the test.
        // startSucceeds is copied, because the returned object calls the launcher after this
        // function has ended.
        clsContextMenu o(settings(), p("bin"),
                         [this, startSucceeds](const QString& program, const QStringList& args, const QString& folder) {
                             // Recorded before the result is given, so a start that fails is in
                             // the list as well.
                             m_starts << (QStringList{program, folder} + args);
                             return startSucceeds;
                         });
        o.Initialize(selection);
        o.QueryContextMenu();
        return o;
    }

    // The menu's top level, one line per node; a submenu by its caption.
    QStringList topLevel(const ContextMenuModel& menu) const
    {
        QStringList lines;
        for (const MenuNode& node : menu.root.children)
            lines << describe(menu, node);
        return lines;
    }
    // Gives an empty list when no submenu has the caption.
    QStringList submenu(const ContextMenuModel& menu, const QString& caption) const
    {
        QStringList lines;
        for (const MenuNode& node : menu.root.children) {
            if (node.kind == MenuNode::Kind::Submenu && node.caption == caption) {
                for (const MenuNode& child : node.children)
                    lines << describe(menu, child);
            }
        }
        return lines;
    }
    // Writes an item as its offset, caption, verb and a star if it is checked, for example "[0]
    // Compare a to b {Compare01}". The offset is also the index into the list of verbs, so a wrong
    // pairing of the two shows in the text. A submenu shows its caption and a separator a dash, as
    // neither has an offset.
    QString describe(const ContextMenuModel& menu, const MenuNode& node) const
    {
        QString line;
        if (node.kind == MenuNode::Kind::Separator)
            return QStringLiteral("-");
        // Caption, verb and star are filled in by one call, so a percent sign in a file name is
        // not taken for a place to fill.
        if (node.kind == MenuNode::Kind::Submenu)
            line = QStringLiteral("> ") + node.caption;
        else
            line = QStringLiteral("[%1] %2 {%3}%4")
                       .arg(node.offset)
                       .arg(node.caption, menu.ContextMenuVerbs.at(node.offset).text(),
                            node.checked ? QStringLiteral(" *") : QString());
        // The temporary folder has another name in each run, so it is replaced in captions and
        // verbs alike before the comparison.
        return line.replace(m_dir.path(), QStringLiteral("$T"));
    }

    // The fallback tells a key that was not written from one that is empty.
    QString ini(const QString& section, const QString& key) const
    {
        return platform::ini::readString(kestraneIni(), section, key, QStringLiteral("(none)"));
    }

    QTemporaryDir m_dir;
    // One entry for each call of the launcher: the program at 0, the working folder at 1 and the
    // arguments from 2 on. The tests below count positions on this basis.
    QList<QStringList> m_starts;
};

TEST_F(ContextTest, layoutsForEachSelection)
{
    struct Case
    {
        const char* name;
        QStringList selection;
        // Item stored before the menu is built, relative to the tree; an empty text means none.
        const char* stored;
        QStringList expected;
        // Item stored afterwards. Building a menu must leave it alone, whatever is selected.
        const char* storedAfter;
    };
    // The tail that every menu for one or two items ends with, even when the selection offers
    // nothing to compare.
    const QStringList fileOptions{QStringLiteral("-"), QStringLiteral("> File Compare Options")};
    const QStringList folderOptions{QStringLiteral("-"), QStringLiteral("> Folder Compare Options")};
    // The digits in a verb give the order of the two sides: Compare01 takes the first selected
    // item first, Compare10 the second, and Compare0S sets the selected item against the stored
    // one. A stored item counts only for a selection of its own kind; a folder chosen while a file
    // is stored can just replace it. Offsets number the items that can be chosen, so separators
    // and submenus do not use one up.
    const QList<Case> cases = {
        {"two files",
         {p("a/x.doc"), p("a/y.doc")},
         "",
         QStringList{"[0] Compare x.doc to y.doc {Compare01}", "[1] Compare y.doc to x.doc {Compare10}"} + fileOptions,
         ""},
        {"two folders",
         {p("a"), p("b")},
         "",
         QStringList{"[0] Compare a to b {Compare01}", "[1] Compare b to a {Compare10}"} + folderOptions,
         ""},
        {"same names in two folders show full paths",
         {p("a/x.doc"), p("b/x.doc")},
         "",
         QStringList{"[0] Compare $T/a/x.doc to $T/b/x.doc {Compare01}",
                     "[1] Compare $T/b/x.doc to $T/a/x.doc {Compare10}"}
             + fileOptions,
         ""},
        {"names differing in case only are different names",
         {p("a/x.doc"), p("a/X.doc")},
         "",
         QStringList{"[0] Compare x.doc to X.doc {Compare01}", "[1] Compare X.doc to x.doc {Compare10}"} + fileOptions,
         ""},
        {"a folder and a file keep the stored item", {p("a"), p("a/x.doc")}, "a/y.doc", folderOptions, "a/y.doc"},
        {"the same path twice", {p("a/x.doc"), p("a/x.doc")}, "", fileOptions, ""},
        {"one file, nothing stored",
         {p("a/x.doc")},
         "",
         QStringList{"[0] Set as Original File {SET}"} + fileOptions,
         ""},
        {"one folder, nothing stored",
         {p("c")},
         "",
         QStringList{"[0] Set as Original Folder {SET}"} + folderOptions,
         ""},
        {"one file against the stored file",
         {p("b/y.doc")},
         "a/x.doc",
         QStringList{"[0] Compare x.doc to y.doc {Compare0S}", "-", "[1] Set y.doc as New Original File {SET}"}
             + fileOptions,
         "a/x.doc"},
        {"one folder against the stored folder",
         {p("b")},
         "a",
         QStringList{"[0] Compare a to b {Compare0S}", "-", "[1] Set b as New Original Folder {SET}"} + folderOptions,
         "a"},
        {"the stored file itself",
         {p("a/x.doc")},
         "a/x.doc",
         QStringList{"[0] Clear Original File {CLEAR}"} + fileOptions,
         "a/x.doc"},
        {"the stored folder itself",
         {p("a")},
         "a",
         QStringList{"[0] Clear Original Folder {CLEAR}"} + folderOptions,
         "a"},
        {"a folder while a file is stored",
         {p("c")},
         "a/x.doc",
         QStringList{"[0] Set c as New Original Folder {SET}"} + folderOptions,
         "a/x.doc"},
        {"three items", {p("a/x.doc"), p("a/y.doc"), p("b/x.doc")}, "a/x.doc", {}, "a/x.doc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text must stay empty: p("") would give the path of the tree itself, with a
        // slash at the end.
        const QString stored = *c.stored ? p(c.stored) : QString();
        // Written for every case, also when it is empty, so that no case inherits the item of the
        // one before.
        settings().setStoredItem(stored);
        const clsContextMenu o = object(c.selection);
        EXPECT_EQ(topLevel(o.menu()), c.expected);
        EXPECT_EQ(o.menu().root.caption, QStringLiteral("Compare with Kestrane"));
        // Read through a new settings object, so the value comes from what was saved and not from
        // the menu object.
        EXPECT_EQ(settings().storedItem(), *c.storedAfter ? p(c.storedAfter) : QString());
    }
}

TEST_F(ContextTest, pairClassesAndFolderTest)
{
    struct Case
    {
        const char* first;
        const char* second;
        int expected;
    };
    // Equal paths are told apart from equal names, and names are compared with their case: x.doc
    // and X.doc are two different files. The folder "gone" is not in the tree; a path that does
    // not exist is no folder, so that pair is still classed by its names.
    const Case cases[] = {
        {"a", "a", ContextMenu::SameFolder},
        {"a/x.doc", "a/x.doc", ContextMenu::SameFile},
        {"a", "b", ContextMenu::TwoFolders},
        {"a", "a/x.doc", ContextMenu::FolderAndFile},
        {"a/x.doc", "a", ContextMenu::FolderAndFile},
        {"a/x.doc", "b/x.doc", ContextMenu::SameNameFiles},
        {"a/x.doc", "a/X.doc", ContextMenu::TwoFiles},
        {"a/x.doc", "a/y.doc", ContextMenu::TwoFiles},
        {"gone/x.doc", "b/x.doc", ContextMenu::SameNameFiles},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContextMenu::ClassifyPair(p(c.first), p(c.second)), c.expected) << c.first << " " << c.second;
    EXPECT_TRUE(ContextMenu::IsFolder(p("a")));
    EXPECT_FALSE(ContextMenu::IsFolder(p("a/x.doc")));
    EXPECT_FALSE(ContextMenu::IsFolder(p("missing")));
    EXPECT_FALSE(ContextMenu::IsFolder(p("a/x.doc/below"))); // a file in the middle of the path
    // A path that cannot be looked up for another reason counts as a folder.
    ASSERT_TRUE(QFile::link(p("loop"), p("loop")));
    // The link points to itself, so the lookup fails although the name exists, which is another
    // outcome than a missing file.
    EXPECT_TRUE(ContextMenu::IsFolder(p("loop")));
}

TEST_F(ContextTest, shellFlagsDecideWhetherToBuild)
{
    const struct
    {
        // The value 1 alone stops the menu, but not together with 4, while 2 stops it with or
        // without 4. The value 8 stops it too, and 0x20 makes no difference.
        unsigned flags;
        bool build;
    } cases[] = {{0, true}, {1, false}, {2, false}, {4 | 1, true}, {4 | 2, false}, {8, false}, {0x20, true}};
    for (const auto& c : cases) {
        // No launcher is passed, as nothing is chosen here. Each value gets a new object, so a
        // menu built for one row cannot be taken for the result of the next.
        clsContextMenu o(settings(), p("bin"));
        o.Initialize({p("a/x.doc"), p("a/y.doc")});
        EXPECT_EQ(!o.QueryContextMenu(c.flags).isEmpty(), c.build) << c.flags;
    }
}

TEST_F(ContextTest, optionsAreNormalisedCheckedAndToggled)
{
    // First use: All In One set, the section written with 8 and five 0.
    clsContextMenu o = object({p("a/x.doc"), p("a/y.doc")});
    // The two compare items hold offsets 0 and 1. In this submenu the numbers run from the bottom
    // up, so the last line has 2 and the first 6; code that maps an offset to an option must not
    // assume the order on the screen.
    EXPECT_EQ(submenu(o.menu(), QStringLiteral("File Compare Options")),
              (QStringList{"[6] Compare All in One {CompareAllInOne} *", "[5] Compare Side by Side {CompareSideBySide}",
                           "[4] Ignore Case {CompareIgnoreCase}", "[3] Ignore White Space {CompareIgnoreWhiteSpace}",
                           "[2] Ignore Empty Lines {CompareIgnoreEmptyLines}"}));
    EXPECT_EQ(platform::ini::keys(kestraneIni(), QStringLiteral("KestraneContext")),
              (QStringList{"CompareAllInOne", "CompareSideBySide", "CompareIgnoreCase", "CompareIgnoreWhiteSpace",
                           "CompareIgnoreEmptyLines", "CompareSubFolders"}));
    // An option that is on is stored as 8 and one that is off as 0. CompareSubFolders is written
    // as well, although the menu for files does not show it.
    EXPECT_EQ(ini("KestraneContext", "CompareAllInOne"), "8");
    EXPECT_EQ(ini("KestraneContext", "CompareSubFolders"), "0");

    // An option item starts nothing and flips its value between 8 and 0.
    EXPECT_EQ(o.InvokeVerb(QStringLiteral("CompareIgnoreCase")).action, InvokeResult::Action::OptionToggled);
    EXPECT_EQ(ini("KestraneContext", "CompareIgnoreCase"), "8");
    o.QueryContextMenu();
    // The verb is given in small letters and must find the same item. The value goes back from 8
    // to 0.
    EXPECT_EQ(o.InvokeVerb(QStringLiteral("compareignorecase")).action, InvokeResult::Action::OptionToggled);
    EXPECT_EQ(ini("KestraneContext", "CompareIgnoreCase"), "0");

    // Choosing the checked view still swaps the two views.
    o.QueryContextMenu();
    o.InvokeVerb(QStringLiteral("CompareAllInOne"));
    EXPECT_EQ(ini("KestraneContext", "CompareAllInOne"), "0");
    EXPECT_EQ(ini("KestraneContext", "CompareSideBySide"), "8");
    EXPECT_TRUE(m_starts.isEmpty());

    // Both views set: Side By Side is written back off. Odd values count by
    // their bit of 8, text counts as 0.
    platform::ini::writeString(kestraneIni(), QStringLiteral("KestraneContext"), QStringLiteral("CompareSideBySide"),
                               QStringLiteral("8"));
    platform::ini::writeString(kestraneIni(), QStringLiteral("KestraneContext"), QStringLiteral("CompareAllInOne"),
                               QStringLiteral("8"));
    // 12 is 8 + 4, so the bit of 8 is set and the option loads as a plain 8.
    platform::ini::writeString(kestraneIni(), QStringLiteral("KestraneContext"), QStringLiteral("CompareIgnoreCase"),
                               QStringLiteral("12"));
    platform::ini::writeString(kestraneIni(), QStringLiteral("KestraneContext"), QStringLiteral("CompareSubFolders"),
                               QStringLiteral("yes"));
    // Loading does more than read: it settles the conflict between the two views and writes the
    // result back, which the last check of this group looks for in the file.
    const ContextOptions loaded = settings().LoadContextOptions();
    EXPECT_EQ(loaded.CompareAllInOne, 8);
    EXPECT_EQ(loaded.CompareSideBySide, 0);
    EXPECT_EQ(loaded.CompareIgnoreCase, 8);
    EXPECT_EQ(loaded.CompareSubFolders, 0);
    EXPECT_EQ(ini("KestraneContext", "CompareSideBySide"), "0");

    // Folders get the one folder option.
    const clsContextMenu folders = object({p("a"), p("b")});
    // Offset 2, because the two compare items come first.
    EXPECT_EQ(submenu(folders.menu(), QStringLiteral("Folder Compare Options")),
              QStringList{"[2] Compare Sub Folders {CompareSubFolders}"});
}

TEST_F(ContextTest, commandLinePiecesInOrder)
{
    ContextOptions o;
    o.CompareAllInOne = 8;
    o.CompareIgnoreCase = 8;
    // In the single string both paths stand in quotes wherever they appear. The first path is also
    // the one after /M and the second the one after /S.
    EXPECT_EQ(KestraneContextCommandLine(QStringLiteral("/a/x.txt"), QStringLiteral("/b/x.txt"), false, o),
              QStringLiteral("\"/a/x.txt\" to \"/b/x.txt\" /M \"/a/x.txt\" /S \"/b/x.txt\" /F1 /I"));
    // In the list form the quotes belong to the first and third arguments themselves, while the
    // paths after /M and /S are bare. Seven entries come before the options.
    EXPECT_EQ(KestraneContextArguments(QStringLiteral("/a/x.txt"), QStringLiteral("/b/x.txt"), false, o),
              (QStringList{"\"/a/x.txt\"", "to", "\"/b/x.txt\"", "/M", "/a/x.txt", "/S", "/b/x.txt", "/F1", "/I"}));

    // All six options set at once, to fix the order of the switches. Both views come out here, /F2
    // before /F1: this function does not choose between them, LoadContextOptions() does.
    ContextOptions all{8, 8, 8, 8, 8, 8};
    // Skips the seven entries that name the two paths. /D is there because the third argument says
    // folders.
    EXPECT_EQ(KestraneContextArguments(QStringLiteral("/a b"), QStringLiteral("/c"), true, all).mid(7),
              (QStringList{"/D", "/F2", "/F1", "/I", "/W", "/E", "/C"}));
    ContextOptions folders;
    folders.CompareSideBySide = 8;
    folders.CompareSubFolders = 8;
    EXPECT_TRUE(KestraneContextCommandLine(QStringLiteral("/a"), QStringLiteral("/b"), true, folders)
                    .endsWith(QStringLiteral("\"/b\" /D /F2 /C")));
}

TEST_F(ContextTest, compareStartsKestraneAndRecordsTheCompare)
{
    clsContextMenu o = object({p("a/x.doc"), p("a/y.doc")});
    // Offset 1 is Compare10, so y.doc becomes the first side. The time is passed in, which makes
    // the recorded date predictable.
    InvokeResult r = o.InvokeCommand(1, QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0)));
    EXPECT_EQ(r.action, InvokeResult::Action::Started);
    ASSERT_EQ(m_starts.size(), 1);
    // /F1 comes from the view that is switched on at first use.
    EXPECT_EQ(m_starts.at(0), (QStringList{p("bin/kestrane"), p("bin"), '"' + p("a/y.doc") + '"', "to",
                                           '"' + p("a/x.doc") + '"', "/M", p("a/y.doc"), "/S", p("a/x.doc"), "/F1"}));
    // The first digit of the key is the place in the list and the second the side: File11 is the
    // first name of entry 1, Path12 its second path.
    EXPECT_EQ(ini("KestraneContextRecentCompares", "File11"), "y.doc");
    EXPECT_EQ(ini("KestraneContextRecentCompares", "Path12"), p("a/x.doc"));
    EXPECT_EQ(ini("KestraneContextRecentCompares", "Date1"), "2026-03-01 10:00:00");

    // Two folders: /D; a stored-item compare takes the stored item as master.
    m_starts.clear();
    object({p("a"), p("b")}).InvokeVerb(QStringLiteral("Compare01"));
    ASSERT_EQ(m_starts.size(), 1);
    // Skips 9 entries: the program, the folder and the seven arguments for the paths.
    EXPECT_EQ(m_starts.at(0).mid(9), (QStringList{"/D", "/F1"}));
    settings().setStoredItem(p("b/x.doc"));
    m_starts.clear();
    object({p("a/x.doc")}).InvokeVerb(QStringLiteral("Compare0S"));
    ASSERT_EQ(m_starts.size(), 1);
    // Position 6 is the path after /M, since the arguments begin at 2 and that path is the fifth
    // of them. The stored item stands there and the selected one after /S.
    EXPECT_EQ(m_starts.at(0).mid(6, 3), (QStringList{p("b/x.doc"), "/S", p("a/x.doc")}));
}

TEST_F(ContextTest, failedOrRefusedStartsAreReportedAndNotRecorded)
{
    clsContextMenu failing = object({p("a/x.doc"), p("a/y.doc")}, false);
    InvokeResult r = failing.InvokeVerb(QStringLiteral("Compare01"));
    EXPECT_EQ(r.action, InvokeResult::Action::NotStarted);
    EXPECT_EQ(r.message, QStringLiteral("Kestrane could not be started: ") + p("bin/kestrane"));
    // A compare is recorded once the start has succeeded, so a failed one leaves no entry to
    // choose again.
    EXPECT_EQ(ini("KestraneContextRecentCompares", "File11"), "(none)");

    // A double quote in a name would close the quoted value and let the rest
    // of the name be read as options: such a path is never handed over.
    const QString crafted = p("c/x\" \\T evil \"");
    // Creates the file, so that the selection is a real one and the refusal is due to its name.
    QFile(crafted).open(QIODevice::WriteOnly);
    m_starts.clear();
    r = object({crafted, p("a/y.doc")}).InvokeVerb(QStringLiteral("Compare01"));
    EXPECT_EQ(r.action, InvokeResult::Action::NotStarted);
    EXPECT_TRUE(r.message.contains(QStringLiteral("double quote"))) << r.message.toStdString();
    // The launcher records failed starts too, so an empty list shows that the path was refused
    // before the launcher was called.
    EXPECT_TRUE(m_starts.isEmpty());

    // Offsets outside the built menu do nothing; so does a verb it lacks.
    clsContextMenu o = object({p("a/x.doc")});
    EXPECT_EQ(o.InvokeCommand(-1).action, InvokeResult::Action::Nothing);
    // Offsets run from 0 to idsUsed() - 1, which makes this the first one outside.
    EXPECT_EQ(o.InvokeCommand(o.menu().idsUsed()).action, InvokeResult::Action::Nothing);
    EXPECT_EQ(o.InvokeVerb(QStringLiteral("CLEAR")).action, InvokeResult::Action::Nothing);
    EXPECT_EQ(settings().storedItem(), QString());
}

TEST_F(ContextTest, setAndClearTheStoredItem)
{
    // Each step works on a new object, so the stored item has to pass from one to the next through
    // the settings file.
    EXPECT_EQ(object({p("a/x.doc")}).InvokeCommand(0).action, InvokeResult::Action::StoredItemSet);
    EXPECT_EQ(settings().storedItem(), p("a/x.doc"));
    // There is one place for the stored item, for files and folders alike: the folder replaces the
    // file.
    EXPECT_EQ(object({p("c")}).InvokeVerb(QStringLiteral("SET")).action, InvokeResult::Action::StoredItemSet);
    EXPECT_EQ(settings().storedItem(), p("c"));
    EXPECT_EQ(object({p("c")}).InvokeVerb(QStringLiteral("CLEAR")).action, InvokeResult::Action::StoredItemCleared);
    EXPECT_EQ(settings().storedItem(), QString());
    // Clearing empties the value and leaves the key in its section.
    EXPECT_EQ(platform::ini::keys(p("KestraneContext.ini"), QStringLiteral("Files")), QStringList{"Source"});
    EXPECT_TRUE(m_starts.isEmpty());
}

TEST_F(ContextTest, recentComparesRefreshByNamesAndKeepNewestFirst)
{
    const QDateTime t0(QDate(2026, 3, 1), QTime(10, 0, 0));
    const ContextSettings s = settings();
    s.SaveRecentCompare(p("a/x.doc"), p("a/y.doc"), t0);
    // The same names in other folders refresh the entry; its paths stay.
    s.SaveRecentCompare(p("b/x.doc"), p("b/y.doc"), t0.addSecs(60));
    QList<RecentCompare> list = s.recentCompares();
    // Still one entry: the match goes by the two names, without their folders, and only the date
    // moves on by the 60 seconds.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.at(0).path1, p("a/x.doc"));
    EXPECT_EQ(list.at(0).date, "2026-03-01 10:01:00");

    // Six distinct compares within one second: the first has left, the
    // newest is entry 1, and the others follow newest first.
    for (int i = 1; i <= 6; ++i)
        s.SaveRecentCompare(p("a/") + QString::number(i), p("b/") + QString::number(i), t0.addSecs(120));
    list = s.recentCompares();
    QStringList names;
    for (const RecentCompare& r : list)
        names << r.name1;
    // The list holds five entries, so x.doc and 1 have gone. All six saves have the same date, so
    // the date cannot order them by itself; a later save must come first among equals.
    EXPECT_EQ(names, (QStringList{"6", "5", "4", "3", "2"}));

    // Choosing entry 3 again, in the same second, makes it entry 1.
    s.SaveRecentCompare(p("a/4"), p("b/4"), t0.addSecs(120));
    names.clear();
    for (const RecentCompare& r : s.recentCompares())
        names << r.name1;
    // The other four keep their order among themselves.
    EXPECT_EQ(names, (QStringList{"4", "6", "5", "3", "2"}));

    // Dates written by older versions in a locale form still order; a date
    // that cannot be read goes last.
    const QString section = QStringLiteral("KestraneContextRecentCompares");
    // At this point the entries are 4, 6, 5, 3 and 2. The three writes give 6 a date that cannot
    // be read, 5 the time 9:00 and 3 the time 11:00; 4 and 2 keep 10:02.
    platform::ini::writeString(kestraneIni(), section, QStringLiteral("Date2"), QStringLiteral("not a date"));
    platform::ini::writeString(kestraneIni(), section, QStringLiteral("Date3"), QStringLiteral("3/1/2026 9:00:00 AM"));
    platform::ini::writeString(kestraneIni(), section, QStringLiteral("Date4"), QStringLiteral("2026-03-01 11:00:00"));
    s.SaveRecentCompare(p("c/new"), p("c/other"), t0.addSecs(7200));
    names.clear();
    for (const RecentCompare& r : s.recentCompares())
        names << r.name1;
    // The new compare has the time 12:00. Behind it come 3 with 11:00, then 4 and 2 with 10:02 in
    // the order they had, then 5 with 9:00. Entry 6 was last for want of a readable date and fell
    // out as the sixth.
    EXPECT_EQ(names, (QStringList{"new", "3", "4", "2", "5"}));
}

TEST_F(ContextTest, recentCompareMenu)
{
    // The three lines are the item that sets the original file, a separator and the options
    // submenu.
    EXPECT_EQ(topLevel(object({p("a/x.doc")}).menu()).size(), 3); // no Recent separator or submenu

    const ContextSettings s = settings();
    s.SaveRecentCompare(p("a"), p("b"), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    s.SaveRecentCompare(p("a/x.doc"), p("b/x.doc"), QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    clsContextMenu o = object({p("a/x.doc"), p("a/y.doc")});
    EXPECT_EQ(topLevel(o.menu()),
              (QStringList{"[0] Compare x.doc to y.doc {Compare01}", "[1] Compare y.doc to x.doc {Compare10}", "-",
                           "> Recent Compares", "-", "> File Compare Options"}));
    // Newest first, with the offsets carrying on from the compare items. Two equal names are shown
    // with their full paths here too. The verb holds both paths, so an entry is identified by what
    // it compares and not by its place in the list, which changes.
    EXPECT_EQ(submenu(o.menu(), QStringLiteral("Recent Compares")),
              (QStringList{"[2] Compare $T/a/x.doc to $T/b/x.doc {Recent/$T/a/x.doc/$T/b/x.doc}",
                           "[3] Compare a to b {Recent/$T/a/$T/b}"}));

    // A recent compare of two folders from a one-file menu: a folder compare,
    // recorded again as entry 1.
    clsContextMenu chosen = object({p("a/x.doc")});
    const InvokeResult r = chosen.InvokeVerb(QStringLiteral("Recent/") + p("a") + QLatin1Char('/') + p("b"));
    ASSERT_EQ(r.action, InvokeResult::Action::Started);
    // Skips the two quoted paths and the "to" between them; these are the arguments alone, without
    // program and folder. /D shows that the kind of compare follows the recorded paths and not the
    // file that is selected.
    EXPECT_EQ(r.arguments.mid(3), (QStringList{"/M", p("a"), "/S", p("b"), "/D", "/F1"}));
    EXPECT_EQ(s.recentCompares().value(0).path1, p("a"));
}

} // namespace
