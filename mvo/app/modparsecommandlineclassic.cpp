#include "mvo/app/modparsecommandlineclassic.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "platform/core/commandline.h"
#include "platform/core/folders.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace {

QString g_processCommandLine;

const QChar kSlash = QLatin1Char('/');

QString withoutQuotes(QString text)
{
    text.remove(QLatin1Char('"'));
    return text;
}

// M, S, T and L: a bare name is taken in the program folder; quotes are
// removed from all four (a quoted report or log path with blanks is a
// path like any other).
QString pathValue(const QString& value)
{
    return platform::resolveProgramPath(withoutQuotes(value).trimmed());
}

// T and L name files to write: a bare name goes where the settings go when
// the program folder cannot be written.
QString outputPathValue(const QString& value)
{
    return platform::resolveProgramOutputPath(withoutQuotes(value).trimmed());
}

// R and F: a whole number; any other text leaves the value as it was.
void setWholeNumber(const QString& value, long& target)
{
    bool ok = false;
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(number))
        return;
    const double rounded = std::nearbyint(number);
    if (rounded < -2147483648.0 || rounded > 2147483647.0)
        return;
    target = long(rounded);
}

void applyOption(CommandLineOptionsClassic& o, QChar letter, const QString& value)
{
    switch (letter.unicode()) {
    case 'M': o.M = pathValue(value); break;
    case 'S': o.S = pathValue(value); break;
    case 'T': o.T = outputPathValue(value); break;
    case 'L': o.L = outputPathValue(value); break;
    case 'R': setWholeNumber(value, o.R); break;
    case 'F': setWholeNumber(value, o.F); break;
    case 'I': o.I = true; break;
    case 'W': o.W = true; break;
    case 'Q': o.Q = true; break;
    case 'B': o.B = true; break;
    case 'X': o.X = true; break;
    case 'O': o.O = true; break;
    case 'E': o.E = true; break;
    case 'A': o.A = true; break;
    case 'H': o.H = true; break;
    case 'V': o.V = true; break;
    case 'Y': o.Y = value; break;
    case 'Z': o.Z = value; break;
    case '1': o.rowsMaster = value; break;
    case '2': o.columnsMaster = value; break;
    case '3': o.rowsSource = value; break;
    case '4': o.columnsSource = value; break;
    default: break; // any other letter is ignored
    }
}

// A problem with a path names the path that was tried, so a bare name
// shows that it was looked for in the program folder.
QString naming(const QString& problem, const QString& path)
{
    return path.trimmed().isEmpty() ? problem : problem + QStringLiteral(": ") + path.trimmed();
}

} // namespace

void SetProcessCommandLineClassic(const QString& text)
{
    g_processCommandLine = text;
}

QString ProcessCommandLineClassic()
{
    return g_processCommandLine;
}

CommandLineOptionsClassic ParseCommandLineOptions(const QString& commandLine)
{
    CommandLineOptionsClassic o;
    const QString text = commandLine.isEmpty() ? ProcessCommandLineClassic() : commandLine;
    const std::vector<qsizetype> separators = platform::commandLineSeparators(text, kSlash);
    const qsizetype count = qsizetype(separators.size()) + 1;
    for (qsizetype i = 2; i <= count; ++i) {
        QString letter;
        const QString value = platform::commandLineTokenAt(i, text, separators, letter);
        if (letter.isEmpty() || letter.at(0).isSpace())
            continue;
        applyOption(o, letter.at(0), value);
    }

    bool found = !o.M.trimmed().isEmpty() && !o.S.trimmed().isEmpty();
    if (!found) {
        // The two-path form: the free text before the first option names
        // master and source.
        QString letter;
        QString master;
        QString source;
        found = platform::splitTwoPaths(platform::commandLineToken(1, text, kSlash, letter), master, source);
        if (found) {
            o.M = master;
            o.S = source;
        }
    }

    bool usable = found;
    if (!FileExists(o.S)) {
        o.problems << naming(QStringLiteral("Invalid Source file specified"), o.S);
        usable = false;
    }
    if (!FileExists(o.M)) {
        o.problems << naming(QStringLiteral("Invalid Master file specified"), o.M);
        usable = false;
    }
    // The log replaces its file's contents: a log named like a compared
    // document would destroy it.
    if (IsSameFileClassic(o.L, o.M) || IsSameFileClassic(o.L, o.S)) {
        o.problems << QStringLiteral("Invalid Log file specified");
        o.refusedLog = o.L;
        o.L.clear();
        usable = false;
    }
    o.bUsable = usable;
    return o;
}

bool ParseCommandLine(const QString& text, CommandLineOptionsClassic& options)
{
    options = ParseCommandLineOptions(text);
    gsLogFileClassic = options.L;
    gbShowMessageBoxesClassic = options.V;
    for (const QString& problem : options.problems)
        LogMessage(problem, gsLogFileClassic, gbShowMessageBoxesClassic);
    // No log holds the reason of a refused log: a script learns it here.
    if (!options.refusedLog.isEmpty() && !gbShowMessageBoxesClassic) {
        std::fprintf(stderr, "%s\n",
                     (QStringLiteral("Invalid Log file specified: ") + options.refusedLog
                      + QStringLiteral(": it is one of the compared files"))
                         .toLocal8Bit()
                         .constData());
        std::fflush(stderr);
    }
    return options.bUsable;
}
