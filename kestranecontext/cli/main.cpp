// kestranecontext: the compare menu for any file manager's custom actions
// and for scripts. "menu" prints the menu a selection gets; "invoke" and
// "invoke-verb" carry out one of its items, as a click in the menu would.
#include "kestranecontext/core/clscontextmenu.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace kestranecontext;

namespace {

// Turns a command line into one menu request: the paths are made absolute, handed to a
// clsContextMenu, and the menu is built before anything else happens. "menu" then prints that tree
// to standard output, while the two invoke commands look their item up in the menu just built. No
// menu is kept between runs, so an offset refers to the state at the time of the call. The outcome
// of an invoke becomes an exit code, with errors on standard error.
constexpr int kExitOk = 0;
constexpr int kExitNotStarted = 1;
constexpr int kExitUsage = 2;

const char kUsage[] = "Usage: kestranecontext menu [--flags N] PATH...\n"
                      "       kestranecontext invoke OFFSET PATH...\n"
                      "       kestranecontext invoke-verb VERB PATH...\n"
                      "\n"
                      "menu         prints the \"Compare with Kestrane\" menu for the selected files\n"
                      "             or folders: \"> caption\" for a submenu, \"[offset] caption {verb}\"\n"
                      "             for an item (\" *\" when checked), \"-\" for a separator, then ids=N.\n"
                      "invoke       carries out the item with that offset, as choosing it would.\n"
                      "invoke-verb  carries out the first item with that verb (Compare01, Compare10,\n"
                      "             Compare0S, SET, CLEAR, an option name or Recent/<path>/<path>).\n";

// Relative paths are resolved against the current folder, then "." and ".." are removed as text:
// in /home/u, "a/../b" gives "/home/u/b". The menu compares paths as exact strings, so without
// this "./b" and "b" would pass for two items. Symbolic links are not resolved.
QString absolute(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void printMenu(QTextStream& out, const ContextMenuModel& menu)
{
    // Items need their verbs, which live in the model; walk with it at hand.
    const std::function<void(const MenuNode&, int)> walk = [&](const MenuNode& node, int depth) {
        // Two blanks per level: the root caption stands at the margin, its items at two and the
        // items of its submenus at four.
        const QString indent(depth * 2, QLatin1Char(' '));
        if (node.kind == MenuNode::Kind::Item) {
            out << indent << '[' << node.offset << "] " << node.caption << " {"
                << menu.ContextMenuVerbs.at(node.offset).text() << '}' << (node.checked ? " *" : "") << '\n';
            return;
        }
        if (node.kind == MenuNode::Kind::Separator) {
            out << indent << "-\n";
            return;
        }
        out << indent << "> " << node.caption << '\n';
        for (const MenuNode& child : node.children)
            walk(child, depth + 1);
    };
    // The root carries its caption even when no item was added, so emptiness is judged by the verb
    // list; an empty menu prints just "ids=0".
    if (!menu.isEmpty())
        walk(menu.root, 0);
    out << "ids=" << menu.idsUsed() << '\n';
}

// Hands back the exit code so that a caller can print and leave in one return statement. The text
// goes to standard error, which keeps standard output for the menu.
int usage(const QString& error = QString())
{
    if (!error.isEmpty())
        std::fprintf(stderr, "kestranecontext: %s\n", qUtf8Printable(error));
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

// A file manager's custom action shows nobody the error output, so a compare
// that did not start is also announced through the desktop's notifications
// when a session bus is there. The call does not wait for an answer.
void notifyDesktop(const QString& message)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // D-Bus checks argument types, so the order and the C++ types matter: 0u must stay unsigned
    // and -1 signed. 0 replaces no earlier notification, and -1 leaves the display time to the
    // desktop.
    call << QStringLiteral("kestranecontext") << 0u << QString() << QStringLiteral("Compare with Kestrane") << message
         << QStringList() << QVariantMap() << -1;
    bus.call(call, QDBus::NoBlock);
}

int report(const InvokeResult& r)
{
    switch (r.action) {
    case InvokeResult::Action::NotStarted:
        std::fprintf(stderr, "kestranecontext: %s\n", qUtf8Printable(r.message));
        notifyDesktop(r.message);
        return kExitNotStarted;
    case InvokeResult::Action::Nothing:
        // A message tells a request that matched no item (exit code 2) from one that merely had
        // nothing to do (0).
        if (!r.message.isEmpty()) {
            std::fprintf(stderr, "kestranecontext: %s\n", qUtf8Printable(r.message));
            return kExitUsage;
        }
        return kExitOk;
    default: return kExitOk;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();

    unsigned flags = 0;
    // value() yields an empty string past the end of the list, so a bare "menu" or a missing
    // number needs no length check here: the empty text fails to convert and ends in the usage
    // text.
    if (command == QLatin1String("menu") && args.value(0) == QLatin1String("--flags")) {
        bool ok = false;
        // Base 0 takes the base from the prefix, so "4" and "0x4" both give 4.
        flags = args.value(1).toUInt(&ok, 0);
        if (!ok)
            return usage(QStringLiteral("--flags needs a number"));
        args = args.mid(2);
    }
    QString target;
    if (command == QLatin1String("invoke") || command == QLatin1String("invoke-verb")) {
        if (args.isEmpty())
            return usage(QStringLiteral("%1 needs an item").arg(command));
        target = args.takeFirst();
    } else if (command != QLatin1String("menu")) {
        return usage(QStringLiteral("unknown command \"%1\"").arg(command));
    }
    // Looked for after the item has been taken, so it belongs between item and paths, as in
    // "invoke 0 -- -old.txt". One "--" is dropped; a second would count as a path.
    if (!args.isEmpty() && args.first() == QLatin1String("--"))
        args.removeFirst();

    QStringList paths;
    for (const QString& path : args)
        paths << absolute(path);

    // Kestrane lies in the same folder as this program.
    clsContextMenu object(ContextSettings::standard(), QCoreApplication::applicationDirPath());
    object.Initialize(paths);
    // Needed for the invoke commands too, since they search the verbs this call stores. They run
    // with flags 0, which lets the menu be built.
    const ContextMenuModel& menu = object.QueryContextMenu(flags);

    if (command == QLatin1String("menu")) {
        QTextStream out(stdout);
        printMenu(out, menu);
        return kExitOk;
    }
    if (command == QLatin1String("invoke")) {
        bool ok = false;
        const int offset = target.toInt(&ok);
        if (!ok)
            return usage(QStringLiteral("\"%1\" is not an item offset").arg(target));
        return report(object.InvokeCommand(offset));
    }
    return report(object.InvokeVerb(target));
}
