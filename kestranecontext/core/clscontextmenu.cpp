// The compare-menu object: selection, menu and the chosen command.
#include "kestranecontext/core/clscontextmenu.h"

#include "platform/core/folders.h"
#include "platform/core/launcher.h"

namespace kestranecontext {

namespace {

// Holds one selection and its menu, and carries out a chosen item. The order of calls is
// Initialize, QueryContextMenu, then InvokeCommand or InvokeVerb, because both look up the verbs
// of the menu last built. InvokeVerb finds an offset and passes it on, so InvokeCommand is the one
// place where verbs are acted on: it changes the stored item, flips an option or goes to compare.
// Compare checks both paths, builds the arguments, starts the program and then records the pair.
const QChar kQuote = QLatin1Char('"');

// Nothing is escaped, so the path must hold no double quote; compare makes sure of that through
// unsafePathReason.
QString quoted(const QString& path)
{
    return kQuote + path + kQuote;
}

// Shared by the argument vector and the one-line text so that both list the same letters in the
// same order. A folder compare with ignore case and sub folders set gives /D /I /C; the file
// options are passed on for folders too.
QStringList optionLetters(bool folders, const ContextOptions& o)
{
    QStringList letters;
    if (folders)
        letters << QStringLiteral("/D");
    if (ContextOptions::isSet(o.CompareSideBySide))
        letters << QStringLiteral("/F2");
    if (ContextOptions::isSet(o.CompareAllInOne))
        letters << QStringLiteral("/F1");
    if (ContextOptions::isSet(o.CompareIgnoreCase))
        letters << QStringLiteral("/I");
    if (ContextOptions::isSet(o.CompareIgnoreWhiteSpace))
        letters << QStringLiteral("/W");
    if (ContextOptions::isSet(o.CompareIgnoreEmptyLines))
        letters << QStringLiteral("/E");
    if (ContextOptions::isSet(o.CompareSubFolders))
        letters << QStringLiteral("/C");
    return letters;
}

InvokeResult result(InvokeResult::Action action, const QString& message = QString())
{
    InvokeResult r;
    r.action = action;
    r.message = message;
    return r;
}

} // namespace

Launcher platformLauncher()
{
    return [](const QString& program, const QStringList& arguments, const QString& workingFolder) {
        return platform::startProgram(program, arguments, workingFolder);
    };
}

QString kestraneProgram(const QString& kestraneFolder)
{
    const QString override = qEnvironmentVariable("KESTRANE_PROGRAM");
    // The variable's value is used as it stands, not joined to the folder; one that is set but
    // empty counts as unset.
    if (!override.isEmpty())
        return override;
    return platform::joinPath(kestraneFolder, QStringLiteral("kestrane"));
}

QStringList KestraneContextArguments(const QString& master, const QString& source, bool folders,
                                     const ContextOptions& options)
{
    // Each path goes in twice, quoted around "to" and bare after its switch. For /a/x and /b/y
    // without options the vector has seven entries: "/a/x", to, "/b/y", /M, /a/x, /S, /b/y.
    QStringList args{quoted(master), QStringLiteral("to"), quoted(source), QStringLiteral("/M"),
                     master,         QStringLiteral("/S"), source};
    return args + optionLetters(folders, options);
}

QString KestraneContextCommandLine(const QString& master, const QString& source, bool folders,
                                   const ContextOptions& options)
{
    // Must change together with KestraneContextArguments. Here the values after /M and /S carry
    // their quotes, as this is the text after Kestrane has joined its arguments.
    QString text = quoted(master) + QStringLiteral(" to ") + quoted(source) + QStringLiteral(" /M ") + quoted(master)
                   + QStringLiteral(" /S ") + quoted(source);
    for (const QString& letter : optionLetters(folders, options))
        text += QLatin1Char(' ') + letter;
    return text;
}

QString unsafePathReason(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("The path is empty.");
    if (path.contains(kQuote))
        return QStringLiteral("Kestrane cannot be given a path that holds a double quote: %1").arg(path);
    if (path.contains(QLatin1Char('\\')))
        return QStringLiteral("Kestrane cannot be given a path that holds a backslash: %1").arg(path);
    return QString();
}

clsContextMenu::clsContextMenu(ContextSettings settings, QString kestraneFolder, Launcher launcher)
    : m_settings(std::move(settings))
    , m_kestraneFolder(std::move(kestraneFolder))
    , m_launcher(std::move(launcher))
{}

void clsContextMenu::Initialize(const QStringList& paths)
{
    m_files = paths;
    // Drops the menu of the former selection, so an old offset cannot be applied to the new files.
    // Until QueryContextMenu runs again, each offset is out of range.
    m_menu = ContextMenuModel();
}

const ContextMenuModel& clsContextMenu::QueryContextMenu(unsigned flags)
{
    // Cleared first so that flags which forbid a menu leave no earlier verbs behind. The returned
    // reference shows this member, so the next build or Initialize changes what the caller sees.
    m_menu = ContextMenuModel();
    if (ContextMenu::shouldBuild(flags))
        m_menu = ContextMenu::AddMenus(m_files, m_settings);
    return m_menu;
}

InvokeResult clsContextMenu::InvokeVerb(const QString& verb, const QDateTime& now)
{
    const QList<ContextVerb>& verbs = m_menu.ContextMenuVerbs;
    for (int i = 0; i < verbs.size(); ++i) {
        // A recent compare matches by its joined text: /a and /b give "Recent//a//b". The text is
        // never split again, as the index leads to the entry with its two separate paths.
        if (verbs.at(i).text().compare(verb, Qt::CaseInsensitive) == 0)
            return InvokeCommand(i, now);
    }
    return result(InvokeResult::Action::Nothing,
                  QStringLiteral("The menu for this selection has no item \"%1\".").arg(verb));
}

InvokeResult clsContextMenu::InvokeCommand(int offset, const QDateTime& now)
{
    if (offset < 0 || offset >= m_menu.ContextMenuVerbs.size())
        return result(InvokeResult::Action::Nothing, QStringLiteral("No menu item has the offset %1.").arg(offset));
    const ContextVerb entry = m_menu.ContextMenuVerbs.at(offset);
    // The builder writes verbs in mixed case, such as "Compare01", so the literals below must be
    // all capitals. isRecent tests the entry's own verb, not this copy.
    const QString verb = entry.verb.toUpper();

    if (verb == QLatin1String("CLEAR")) {
        m_settings.setStoredItem(QString());
        return result(InvokeResult::Action::StoredItemCleared);
    }
    if (verb == QLatin1String("SET")) {
        m_settings.setStoredItem(FileName(0));
        return result(InvokeResult::Action::StoredItemSet);
    }
    if (verb == QLatin1String("COMPARE01"))
        return compare(FileName(0), FileName(1), ContextMenu::IsFolder(FileName(0)), now);
    // Master and source change places, but testing the first file is still enough: the builder
    // offers this verb only when both items are folders or both are files.
    if (verb == QLatin1String("COMPARE10"))
        return compare(FileName(1), FileName(0), ContextMenu::IsFolder(FileName(0)), now);
    // The stored item is the master, in keeping with the caption, which names it first.
    if (verb == QLatin1String("COMPARE0S"))
        return compare(m_settings.storedItem(), FileName(0), ContextMenu::IsFolder(FileName(0)), now);
    if (entry.isRecent())
        return compare(entry.path1, entry.path2, ContextMenu::IsFolder(entry.path1), now);

    ContextOptions o = m_settings.LoadContextOptions();
    // The two layouts exclude each other, so either verb flips both fields: 8 and 0 become 0 and
    // 8. Choosing the layout that is already checked therefore switches to the other one.
    if (verb == QLatin1String("COMPAREALLINONE") || verb == QLatin1String("COMPARESIDEBYSIDE")) {
        o.CompareAllInOne ^= 8;
        o.CompareSideBySide ^= 8;
    } else if (verb == QLatin1String("COMPAREIGNORECASE")) {
        o.CompareIgnoreCase ^= 8;
    } else if (verb == QLatin1String("COMPAREIGNOREWHITESPACE")) {
        o.CompareIgnoreWhiteSpace ^= 8;
    } else if (verb == QLatin1String("COMPAREIGNOREEMPTYLINES")) {
        o.CompareIgnoreEmptyLines ^= 8;
    } else if (verb == QLatin1String("COMPARESUBFOLDERS")) {
        o.CompareSubFolders ^= 8;
    } else {
        // Leaves before SaveContextOptions, so an unknown verb writes nothing.
        return result(InvokeResult::Action::Nothing);
    }
    m_settings.SaveContextOptions(o);
    return result(InvokeResult::Action::OptionToggled);
}

// A compare is recorded as recent only once Kestrane has started, and a
// start that fails is reported, not dropped.
InvokeResult clsContextMenu::compare(const QString& master, const QString& source, bool folders, const QDateTime& now)
{
    // Both paths are checked before anything starts or is recorded. FileName gives an empty string
    // for an index that does not exist, and that is refused here as well.
    for (const QString& path : {master, source}) {
        const QString reason = unsafePathReason(path);
        if (!reason.isEmpty())
            return result(InvokeResult::Action::NotStarted, reason);
    }
    InvokeResult r;
    r.program = kestraneProgram(m_kestraneFolder);
    r.arguments = KestraneContextArguments(master, source, folders, m_settings.LoadContextOptions());
    // Program and arguments are already in the result, so a caller can see what was tried even
    // when the start fails. After a refused path they stay empty.
    if (!m_launcher(r.program, r.arguments, m_kestraneFolder)) {
        r.action = InvokeResult::Action::NotStarted;
        r.message = QStringLiteral("Kestrane could not be started: %1").arg(r.program);
        return r;
    }
    m_settings.SaveRecentCompare(master, source, now);
    r.action = InvokeResult::Action::Started;
    return r;
}

} // namespace kestranecontext
