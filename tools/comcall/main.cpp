// comcall: creates a component by ProgID or class id, puts and gets its
// properties, calls its methods late-bound and prints the events it fires.
// See docs/components.md for the grammar; `comcall --help` prints it too.
#include "platform/com/com.h"
#include "tools/common/toolprint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace platform::com;
using tools::printLine;
using tools::quoted;

namespace {

// Printed to stdout for --help and to stderr after a bad command line. The grammar and the default
// times are implemented separately in parseTyped, parseActions and Driver, so a change there has
// to be repeated in this text.
const char kUsage[] = "usage: comcall [--wait MS] [--max-wait MS] [--no-events] <ProgID|ClassId> [action]...\n"
                      "\n"
                      "Actions, run from left to right:\n"
                      "  set Prop=Value         put a property\n"
                      "  get Prop               read a property; prints  Prop = value\n"
                      "  call Member [arg]...   call a method; its arguments run up to the next action word;\n"
                      "                         prints  Member => result  and  out[N] = value  per out-parameter\n"
                      "  wait MS                run the event loop for MS milliseconds\n"
                      "A member or property may be named by dispatch id as id:<number>, e.g. get id:14.\n"
                      "\n"
                      "Values and arguments:\n"
                      "  123  -5                int\n"
                      "  1.5                    double\n"
                      "  true  false            bool\n"
                      "  anything else          string\n"
                      "  int:V long:V double:V bool:V str:V   the type given (str:get passes the word get)\n"
                      "  empty:                 an empty value (the parameter type's default)\n"
                      "  &  &V                  out-parameter (initial value V); printed after the call\n"
                      "\n"
                      "Events print as  event Name(value, ...)  while the event loop runs: after each\n"
                      "action for posted events already due, in wait, and after the last action until no\n"
                      "event has come for --wait MS (default 300), at most --max-wait MS (default 60000).\n"
                      "\n"
                      "Exit status: 0 success, 2 automation error (printed to stderr), 1 bad command line\n"
                      "(checked before the component is created, so nothing runs).\n";

// Thrown while the action words are parsed and caught in main, which turns it into exit status 1.
// At that point no component has been created.
struct UsageError
{
    QString message;
};

// These words start an action and also end the argument list of a preceding call, so a string
// argument spelled like one needs a prefix: call Find str:get.
bool isActionWord(const QString& word)
{
    return word == QLatin1String("set") || word == QLatin1String("get") || word == QLatin1String("call")
           || word == QLatin1String("wait");
}

// Converts text to exactly the named type or throws UsageError. The numeric branches report
// failure through ok; str and empty leave it true, so they accept whatever follows the colon, and
// empty drops it.
QVariant parseTyped(const QString& type, const QString& text)
{
    bool ok = true;
    QVariant v;
    if (type == QLatin1String("int"))
        v = text.toInt(&ok);
    else if (type == QLatin1String("long"))
        v = QVariant::fromValue(long(text.toLongLong(&ok)));
    else if (type == QLatin1String("double"))
        v = text.toDouble(&ok);
    else if (type == QLatin1String("bool")) {
        // Only these two lower-case spellings pass: bool:True and bool:1 are rejected by the check
        // below.
        ok = text == QLatin1String("true") || text == QLatin1String("false");
        v = text == QLatin1String("true");
    } else if (type == QLatin1String("str"))
        v = text;
    else if (type == QLatin1String("empty"))
        v = QVariant();
    else
        throw UsageError{QStringLiteral("unknown type \"%1\"").arg(type)};
    if (!ok)
        throw UsageError{QStringLiteral("\"%1\" is not a valid %2").arg(text, type)};
    return v;
}

// Tries the readings in a fixed order: known type prefix, int, double, bool, then string. So 5
// becomes an int, 1.5 a double, and 3000000000, which does not fit an int, a double as well.
QVariant parseValue(const QString& text)
{
    static const QStringList types{QStringLiteral("int"),  QStringLiteral("long"), QStringLiteral("double"),
                                   QStringLiteral("bool"), QStringLiteral("str"),  QStringLiteral("empty")};
    // Only the first colon counts, and only after a known type word: str:a:b gives the string a:b,
    // while C:/data/a.txt matches no type and stays a string as a whole.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon > 0 && types.contains(text.left(colon)))
        return parseTyped(text.left(colon), text.mid(colon + 1));
    // Int has to come before double, since whole numbers parse as doubles too and 5 would
    // otherwise reach the component as a double.
    bool ok = false;
    const int i = text.toInt(&ok);
    if (ok)
        return i;
    const double d = text.toDouble(&ok);
    if (ok)
        return d;
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    return text;
}

QString format(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("(empty)");
    // Strings are quoted, so the string "5" and the number 5 look different in the output.
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QChar: return quoted(v.toString());
    // Fifteen significant digits hide binary rounding: 0.1 prints as 0.1, not as
    // 0.10000000000000001.
    case QMetaType::Double:
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    // toList turns a string list into a variant list, so both kinds share one loop. Each item goes
    // through format again, which also handles nested lists.
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& item : v.toList())
            parts << format(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    default:
        // Enumerations read as their numbers, as automation clients see them.
        if (v.metaType().flags().testFlag(QMetaType::IsEnumeration))
            return QString::number(v.toLongLong());
        if (v.canConvert<QString>())
            return v.toString();
        return QStringLiteral("(%1)").arg(QString::fromLatin1(v.typeName()));
    }
}

// One action of the command line, checked completely before any runs so
// a bad command line does nothing.
struct Action
{
    // Decides which of the fields below mean something; the others keep their defaults.
    enum Kind { Set, Get, Call, Wait } kind;
    // Keeps the id: form too, so the output of get id:14 starts with id:14.
    QString name; // property or member as written
    // Valid only when byId is set. A separate flag is needed because 0 is itself a usable dispatch
    // id, that of the default member.
    int dispId = 0;
    bool byId = false;
    QVariant value;    // set
    // Run prints the out-parameters from this same list after the call.
    QVariantList args; // call
    // Zero-based here; the printed out[N] counts from 1.
    QList<int> outs;   // call: indexes of out-parameters
    int ms = 0;        // wait
};

// A member written as id:<number> is addressed by its dispatch id.
void parseMember(const QString& word, Action* action)
{
    action->name = word;
    if (!word.startsWith(QLatin1String("id:")))
        return;
    // A bare id: fails here because its number is empty, while negative ids such as id:-4 parse.
    bool ok = false;
    action->dispId = word.mid(3).toInt(&ok);
    if (!ok)
        throw UsageError{QStringLiteral("\"%1\" is not a dispatch id").arg(word)};
    action->byId = true;
}

// Walks the words once, with i at the next unread word. For example, set A=1 call F 2 & get B
// gives three actions: a Set of A to 1, a Call of F with arguments 2 and empty and outs holding
// index 1, and a Get of B.
QList<Action> parseActions(const QStringList& words)
{
    QList<Action> actions;
    qsizetype i = 0;
    while (i < words.size()) {
        const QString word = words.at(i++);
        if (!isActionWord(word))
            throw UsageError{QStringLiteral("expected set, get, call or wait, found \"%1\"").arg(word)};
        if (i >= words.size())
            throw UsageError{QStringLiteral("%1 needs an operand").arg(word)};
        // The operand is taken without asking whether it is an action word, so get get reads a
        // property named get.
        const QString operand = words.at(i++);
        // Starts as a Get, which is why the get branch below only parses the member.
        Action action{Action::Get, {}, 0, false, {}, {}, {}, 0};
        if (word == QLatin1String("set")) {
            action.kind = Action::Set;
            // The first equals sign splits: set Filter=a=b puts a=b. The test below rejects a
            // missing sign and an empty name alike, but an empty value is allowed, and set Name=
            // puts an empty string.
            const qsizetype eq = operand.indexOf(QLatin1Char('='));
            if (eq <= 0)
                throw UsageError{QStringLiteral("set needs Prop=Value, found \"%1\"").arg(operand)};
            parseMember(operand.left(eq), &action);
            action.value = parseValue(operand.mid(eq + 1));
        } else if (word == QLatin1String("get")) {
            parseMember(operand, &action);
        } else if (word == QLatin1String("wait")) {
            action.kind = Action::Wait;
            bool ok = false;
            action.ms = operand.toInt(&ok);
            // Zero is accepted and just gives the event loop a brief turn.
            if (!ok || action.ms < 0)
                throw UsageError{QStringLiteral("wait needs milliseconds, found \"%1\"").arg(operand)};
        } else {
            action.kind = Action::Call;
            parseMember(operand, &action);
            // The word is tested before i moves on, so the action word that ends the arguments is
            // still there for the outer loop.
            while (i < words.size() && !isActionWord(words.at(i))) {
                const QString arg = words.at(i++);
                // A leading ampersand marks an out-parameter, so a literal string that begins with
                // one has to be written with str:.
                if (arg.startsWith(QLatin1Char('&'))) {
                    // Taken before the argument is appended, so the current size is the position
                    // it is about to get.
                    action.outs << int(action.args.size());
                    action.args << (arg.size() > 1 ? parseValue(arg.mid(1)) : QVariant());
                } else {
                    action.args << parseValue(arg);
                }
            }
        }
        actions << action;
    }
    return actions;
}

// Runs the parsed actions against one object. connectEvents has to come before run, or events
// fired by the first actions would go unseen, and drainEvents comes last. The event handler and
// drainEvents work together through m_lastEvent.
class Driver
{
public:
    int idleWaitMs = 300;
    int maxWaitMs = 60000;
    bool showEvents = true;

    // The handler captures this, so the Driver has to outlive the connected object; main declares
    // it first for that reason to hold.
    void connectEvents(QObject* obj)
    {
        connectAllSignals(obj, [this](const QString& name, const QVariantList& args) {
            // Restarted before showEvents is looked at, so events hidden by --no-events still
            // prolong the final wait.
            m_lastEvent.start();
            if (!showEvents)
                return;
            QStringList parts;
            for (const QVariant& a : args)
                parts << format(a);
            printLine(QStringLiteral("event %1(%2)").arg(name, parts.join(QStringLiteral(", "))));
        });
    }

    // Throws AutomationError when a member fails; the actions before it
    // have run and printed.
    void run(QObject* obj, QList<Action>& actions)
    {
        for (Action& action : actions) {
            switch (action.kind) {
            case Action::Set:
                if (action.byId)
                    setPropertyById(obj, action.dispId, action.value);
                else
                    setProperty(obj, action.name, action.value);
                break;
            case Action::Get: {
                const QVariant value =
                    action.byId ? getPropertyById(obj, action.dispId) : getProperty(obj, action.name);
                printLine(QStringLiteral("%1 = %2").arg(action.name, format(value)));
                break;
            }
            case Action::Wait: {
                // The timer is armed before the loop starts and uses the loop as its context
                // object, so it cannot fire into a loop that is gone. Events that arrive meanwhile
                // are printed by the handler.
                QEventLoop loop;
                QTimer::singleShot(action.ms, &loop, &QEventLoop::quit);
                loop.exec();
                break;
            }
            case Action::Call: {
                const QVariant result =
                    action.byId ? invokeById(obj, action.dispId, action.args) : invoke(obj, action.name, action.args);
                printLine(QStringLiteral("%1 => %2")
                              .arg(action.name, result.isValid() ? format(result) : QStringLiteral("(nothing)")));
                // The numbers count all arguments, so in call F 2 & the out-parameter prints as
                // out[2].
                for (int index : action.outs)
                    printLine(QStringLiteral("out[%1] = %2").arg(index + 1).arg(format(action.args.at(index))));
                break;
            }
            }
            // Reached after each kind of action, since the breaks above leave only the switch.
            // Events already queued are printed here, before the next action's output.
            QCoreApplication::processEvents();
        }
    }

    // Runs the event loop until no event has come for idleWaitMs.
    void drainEvents()
    {
        QElapsedTimer total;
        total.start();
        // Starts the quiet period now, so a component that fires nothing still gets the full
        // idleWaitMs.
        m_lastEvent.start();
        // Each event restarts the first clock but not the second. With the defaults, events at 100
        // and 350 ms end the loop at about 650 ms, while a component firing every 200 ms is cut
        // off at 60000 ms. The 20 ms limit brings control back to these tests when events keep
        // coming.
        while (m_lastEvent.elapsed() < idleWaitMs && total.elapsed() < maxWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

private:
    QElapsedTimer m_lastEvent;
};

int usageError(const QString& message)
{
    std::fprintf(stderr, "comcall: %s\n\n%s", message.toUtf8().constData(), kUsage);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Controls may build widgets; without a display they get the offscreen
    // platform rather than failing to start.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it.
    // Qt also removes the options it recognises itself, which is why the words are read from app.
    QApplication app(argc, argv);
    QStringList words = app.arguments().mid(1);

    Driver driver;
    // Options count only before the ProgID; from there on, the words belong to the actions.
    while (!words.isEmpty() && words.first().startsWith(QLatin1String("--"))) {
        const QString option = words.takeFirst();
        if (option == QLatin1String("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == QLatin1String("--no-events")) {
            driver.showEvents = false;
            continue;
        }
        if (option != QLatin1String("--wait") && option != QLatin1String("--max-wait"))
            return usageError(QStringLiteral("unknown option \"%1\"").arg(option));
        bool ok = false;
        // A missing number leaves ok false, so it is reported like a malformed one. Zero is
        // allowed.
        const int ms = words.isEmpty() ? -1 : words.takeFirst().toInt(&ok);
        if (!ok || ms < 0)
            return usageError(QStringLiteral("%1 needs milliseconds").arg(option));
        (option == QLatin1String("--wait") ? driver.idleWaitMs : driver.maxWaitMs) = ms;
    }
    if (words.isEmpty())
        return usageError(QStringLiteral("no ProgID given"));
    const QString progId = words.takeFirst();

    QList<Action> actions;
    try {
        actions = parseActions(words);
    } catch (const UsageError& e) {
        return usageError(e.message);
    }
    try {
        // Owned inside the try block, so the component is destroyed before driver and app on
        // success and on error alike.
        std::unique_ptr<QObject> obj(createObject(progId));
        driver.connectEvents(obj.get());
        driver.run(obj.get(), actions);
        driver.drainEvents();
    } catch (const AutomationError& e) {
        std::fprintf(stderr, "comcall: error %d: %s\n", e.number(), e.what());
        return 2;
    }
    return 0;
}
