#include "kestrane/app/modparsecommandline.h"

#include "kestrane/app/modmain.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "platform/core/commandline.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <regex.h>
#include <vector>

namespace {

QString g_processCommandLine;

const QChar kSlash = QLatin1Char('/');
const QChar kQuote = QLatin1Char('"');

struct PasswordOption
{
    const char* name;
    QString CommandLine::*value;
};

// Cut in this order; the order matters only for overlapping names.
const std::vector<PasswordOption>& passwordOptions()
{
    static const std::vector<PasswordOption> options{
        {"XPOO", &CommandLine::sCmdXPOO},   {"XPWO", &CommandLine::sCmdXPWO},     {"XPOM", &CommandLine::sCmdXPOM},
        {"XPWM", &CommandLine::sCmdXPWM},   {"WPOO", &CommandLine::sCmdWPOO},     {"WPWO", &CommandLine::sCmdWPWO},
        {"WPOTO", &CommandLine::sCmdWPOTO}, {"WPOTWO", &CommandLine::sCmdWPOTWO}, {"WPOM", &CommandLine::sCmdWPOM},
        {"WPWM", &CommandLine::sCmdWPWM},   {"WPOTM", &CommandLine::sCmdWPOTM},   {"WPOTWM", &CommandLine::sCmdWPOTWM},
    };
    return options;
}

qsizetype unquotedIndexOf(const QString& text, const std::vector<bool>& mask, const QString& needle, qsizetype from)
{
    for (qsizetype at = text.indexOf(needle, from); at >= 0; at = text.indexOf(needle, at + 1)) {
        if (!mask[size_t(at)])
            return at;
    }
    return -1;
}

qsizetype lastUnquotedIndexOf(const QString& text, const QString& needle)
{
    const std::vector<bool> mask = platform::quotedMask(text);
    for (qsizetype at = text.lastIndexOf(needle); at >= 0; at = at > 0 ? text.lastIndexOf(needle, at - 1) : -1) {
        if (!mask[size_t(at)])
            return at;
    }
    return -1;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// M, S, T and L: quotes removed, "\" made "/", a bare name taken in the
// program folder. An empty value stays empty (for T that means no report).
QString pathValue(const QString& value)
{
    return platform::resolveProgramPath(RemoveQuotes(value).trimmed());
}

// T and L name files to write: a bare name goes where the settings go when
// the program folder cannot be written.
QString outputPathValue(const QString& value)
{
    return platform::resolveProgramOutputPath(RemoveQuotes(value).trimmed());
}

// R and F: a whole number, rounded half to even as the settings are; any
// other text leaves the option as it was.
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

void applyOption(CommandLine& o, QChar letter, const QString& value)
{
    switch (letter.unicode()) {
    case 'M': o.sCmdMaster = pathValue(value); break;
    case 'S': o.sCmdSource = pathValue(value); break;
    case 'T': o.sCmdReportFile = outputPathValue(value); break;
    case 'L': o.sLogFile = outputPathValue(value); break;
    case 'D': o.bCmdCompareFolders = true; break;
    case 'C': o.bCmdSubFolders = true; break;
    case 'R': setWholeNumber(value, o.lCmdReportFormat); break;
    case 'F': setWholeNumber(value, o.lCmdViewFormat); break;
    case 'I': o.bCmdIgnoreCase = true; break;
    case 'W': o.bCmdIgnoreWhiteSpace = true; break;
    case 'Q': o.bCmdCompareFaster = true; break;
    case 'B': o.bCmdBeepWhenDone = true; break;
    case 'X': o.bExitWhenDone = true; break;
    case 'O': o.bCmdOpenReport = true; break;
    case 'K': o.bCmdNoReportWhenSame = true; break;
    case 'E': o.bCmdRemoveBlankLines = true; break;
    case 'P': o.bCmdRemoveBlankLinesP = true; break;
    case 'N': o.bCmdRemoveFormatting = true; break;
    case 'A': o.bCmdCompareFormulas = true; break;
    case 'H': o.bCmdCompareHtmlSource = true; break;
    case 'Y': o.sCmdSheetsMaster = value; break;
    case 'Z': o.sCmdSheetsSource = value; break;
    case '1': o.sCmdRowsMaster = value; break;
    case '2': o.sCmdColumnsMaster = value; break;
    case '3': o.sCmdRowsSource = value; break;
    case '4': o.sCmdColumnsSource = value; break;
    case 'G': o.bCmdExitCode = true; break;
    case 'V': o.bShowMessageBoxes = true; break;
    case '5': o.sCmdReportNameMaster = RemoveQuotes(value); break;
    case '6': o.sCmdReportNameSource = RemoveQuotes(value); break;
    case '7': o.sReportTitle = RemoveQuotes(value); break;
    case '8': o.sCmdPdfPasswordUser = RemoveQuotes(value); break;
    case '9': o.sCmdPdfPasswordOwner = RemoveQuotes(value); break;
    case '?': ShowHelp(nullptr, 22, 1); break;
    default: break; // U and unknown letters change nothing
    }
}

QString twoPathValue(const QString& text)
{
    QString path = RemoveQuotes(text).trimmed();
    path.replace(QLatin1Char('\\'), kSlash);
    return path;
}

// The two-path form, read from the free text before the first option: two
// quoted stretches are master and source; otherwise the text splits at its
// last blank followed by "/" (an absolute second path, as the drive letter
// marked the second path on the system the grammar comes from).
bool readTwoPathForm(CommandLine& o, const QString& freeText)
{
    QStringList quoted;
    for (qsizetype open = freeText.indexOf(kQuote); open >= 0 && quoted.size() < 2;) {
        const qsizetype close = freeText.indexOf(kQuote, open + 1);
        if (close < 0)
            break;
        quoted << freeText.mid(open + 1, close - open - 1);
        open = freeText.indexOf(kQuote, close + 1);
    }
    if (quoted.size() == 2) {
        o.sCmdMaster = twoPathValue(quoted.at(0));
        o.sCmdSource = twoPathValue(quoted.at(1));
        return !isBlank(o.sCmdMaster) && !isBlank(o.sCmdSource);
    }
    const QString plain = RemoveQuotes(freeText);
    const qsizetype blank = plain.lastIndexOf(QStringLiteral(" /"));
    if (blank < 0)
        return false;
    o.sCmdSource = twoPathValue(plain.mid(blank));
    o.sCmdMaster = twoPathValue(plain.left(blank));
    return !isBlank(o.sCmdMaster) && !isBlank(o.sCmdSource);
}

// A problem with a path names the path that was tried, so a bare name
// shows that it was looked for in the program folder.
QString naming(const QString& problem, const QString& path)
{
    return isBlank(path) ? problem : problem + QStringLiteral(": ") + path.trimmed();
}

// The text without the tokens of the PDF passwords (/8 and /9, any value):
// what the parser hands back must not carry a password.
QString withoutPdfPasswords(const QString& text)
{
    const std::vector<qsizetype> at = platform::commandLineSeparators(text, kSlash);
    QString kept = at.empty() ? text : text.left(at.front());
    for (size_t i = 0; i < at.size(); ++i) {
        const qsizetype begin = at[i];
        const qsizetype end = i + 1 < at.size() ? at[i + 1] : text.size();
        const QChar letter = begin + 1 < end ? text.at(begin + 1) : QChar();
        if (letter == QLatin1Char('8') || letter == QLatin1Char('9'))
            continue;
        kept += QStringView(text).mid(begin, end - begin);
    }
    return kept;
}

// Whether the comparison engine can compile a pattern of /J: a GNU regular
// expression in the library's default syntax, in the C locale, as the
// engine compiles it.
bool isIgnorePatternValid(const QString& pattern)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = cLocale != locale_t(nullptr) ? uselocale(cLocale) : locale_t(nullptr);
    const QByteArray text = pattern.toUtf8();
    re_pattern_buffer buffer;
    std::memset(&buffer, 0, sizeof buffer);
    re_syntax_options = 0;
    const char* error = re_compile_pattern(text.constData(), size_t(text.size()), &buffer);
    regfree(&buffer);
    if (previous != locale_t(nullptr))
        uselocale(previous);
    return error == nullptr;
}

// The patterns of /J, separated by "@@", as the engine receives them.
bool isIgnoreListValid(const QString& list)
{
    for (const QString& pattern : list.split(QStringLiteral("@@"), Qt::SkipEmptyParts)) {
        if (!isIgnorePatternValid(pattern))
            return false;
    }
    return true;
}

// R: the report formats there are.
bool isReportFormat(long format)
{
    return format >= 1 && format <= 4;
}

// /M, /S, /T or /L standing alone: the next argument is its path.
bool isBarePathOption(const QString& argument)
{
    const QString upper = argument.toUpper();
    return upper == QLatin1String("/M") || upper == QLatin1String("/S") || upper == QLatin1String("/T")
           || upper == QLatin1String("/L");
}

// An argument made of options only ("/X", "/G", "/R4", "/X/G", "/XPOO")
// that names nothing on disk.
bool isOptionArgument(const QString& argument)
{
    if (!argument.startsWith(kSlash) || QFileInfo::exists(argument))
        return false;
    static const QRegularExpression letterOption(QStringLiteral("^[A-Za-z0-9?][0-9]*$"));
    const auto isPasswordOption = [](const QString& piece) {
        const auto& options = passwordOptions();
        return std::any_of(options.begin(), options.end(),
                           [&piece](const PasswordOption& option) { return piece == QLatin1String(option.name); });
    };
    const QStringList pieces = argument.mid(1).split(kSlash);
    for (const QString& piece : pieces) {
        if (!letterOption.match(piece).hasMatch() && !isPasswordOption(piece))
            return false;
    }
    return true;
}

} // namespace

void SetProcessCommandLine(const QString& text)
{
    g_processCommandLine = text;
}

QString ProcessCommandLine()
{
    return g_processCommandLine;
}

QString JoinCommandLineArguments(const QStringList& arguments, QString* problem)
{
    // "/T /X /G" leaves /T without a value: the next argument is an option,
    // not the path. Quoted as a path it would name a file "/X" in the root
    // folder and the run would lose /X (never end) and /G. Such a path
    // option gets an empty value instead, as it has in the line.
    //
    // Quotes pair up from the start of the line, so one unpaired quote in a
    // word (a title 'The 12" ruler') would take the "/" of every later
    // option for a quoted character. Every value but /J loses its quotes in
    // the parse anyway: such a word goes in without them. The ignore
    // pattern, all after the last /J, goes in as it is.
    qsizetype patternStart = arguments.size();
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        if (arguments.at(i).startsWith(QLatin1String("/J"))) {
            patternStart = i;
            break;
        }
    }
    QStringList kept;
    kept.reserve(arguments.size());
    bool afterPathOption = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments.at(i);
        if (afterPathOption && isOptionArgument(argument)) {
            kept << QString();
            afterPathOption = false;
        }
        const bool path = afterPathOption || (!argument.isEmpty() && QFileInfo::exists(argument));
        if (!path && i < patternStart && argument.count(kQuote) % 2 != 0)
            argument.remove(kQuote);
        kept << argument;
        afterPathOption = isBarePathOption(argument);
    }
    return platform::joinCommandLineArguments(kept, problem);
}

qsizetype CountCommandLineTokens(const QString& text, QChar separator)
{
    return platform::countCommandLineTokens(text, separator);
}

QString GetCommandLineToken(qsizetype index, const QString& text, QChar separator, QString& letter)
{
    return platform::commandLineToken(index, text, separator, letter);
}

bool ExtractLongOption(QString& text, const QString& name, QString& value)
{
    // Every occurrence goes, the last one giving the value: a copy left in
    // the text would be read as one-letter options and handed back in clear.
    const std::vector<bool> mask = platform::quotedMask(text);
    const QString needle = kSlash + name;
    QString kept;
    qsizetype copied = 0;
    bool found = false;
    for (qsizetype at = unquotedIndexOf(text, mask, needle, 0); at >= 0;) {
        const qsizetype valueStart = at + needle.size();
        const qsizetype next = unquotedIndexOf(text, mask, QString(kSlash), valueStart);
        const qsizetype end = next < 0 ? text.size() : next;
        value = RemoveQuotes(text.mid(valueStart, end - valueStart).trimmed()).trimmed();
        found = true;
        kept += QStringView(text).mid(copied, at - copied);
        copied = end;
        at = next < 0 ? -1 : unquotedIndexOf(text, mask, needle, next);
    }
    if (!found)
        return false;
    kept += QStringView(text).mid(copied);
    text = kept;
    return true;
}

QString ExtractLongOptions(const QString& input, CommandLine& o)
{
    QString text = input;
    const QString optionJ = QStringLiteral("/J");
    const qsizetype last = lastUnquotedIndexOf(text, optionJ);
    if (last >= 0) {
        o.sCmdIgnorePattern = text.mid(last + optionJ.size());
        text.truncate(last);
        // One pass from the left, as a text replacement: "//JJ" keeps "/J".
        const std::vector<bool> mask = platform::quotedMask(text);
        QString kept;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!mask[size_t(i)] && text.mid(i, optionJ.size()) == optionJ) {
                ++i;
                continue;
            }
            kept += text.at(i);
        }
        text = kept;
    }
    for (const PasswordOption& option : passwordOptions()) {
        QString value;
        if (ExtractLongOption(text, QString::fromLatin1(option.name), value))
            o.*option.value = value;
    }
    return text;
}

CommandLine ParseCommandLine(const QString& commandLine)
{
    CommandLine o;
    QString text = commandLine.isEmpty() ? ProcessCommandLine() : commandLine;
    text = ExtractLongOptions(text, o);
    o.sText = withoutPdfPasswords(text);

    const std::vector<qsizetype> at = platform::commandLineSeparators(text, kSlash);
    const qsizetype count = qsizetype(at.size()) + 1;
    for (qsizetype i = 2; i <= count; ++i) {
        QString letter;
        const QString value = platform::commandLineTokenAt(i, text, at, letter);
        // "//", a "/" at the end and "/ x" carry no letter.
        if (letter.isEmpty() || letter.at(0).isSpace())
            continue;
        applyOption(o, letter.at(0), value);
    }

    bool usable = true;
    if (isBlank(o.sCmdMaster) || isBlank(o.sCmdSource)) {
        QString unused;
        usable = readTwoPathForm(o, platform::commandLineTokenAt(1, text, at, unused));
    }

    if (o.bCmdCompareFolders) {
        if (!FolderExists(o.sCmdSource)) {
            o.problems << naming(QStringLiteral("Invalid Source folder specified"), o.sCmdSource);
            usable = false;
        }
        if (!FolderExists(o.sCmdMaster)) {
            o.problems << naming(QStringLiteral("Invalid Master folder specified"), o.sCmdMaster);
            usable = false;
        }
    } else {
        if (!FileExists(o.sCmdSource)) {
            o.problems << naming(QStringLiteral("Invalid Source file specified"), o.sCmdSource);
            usable = false;
        }
        if (!FileExists(o.sCmdMaster)) {
            o.problems << naming(QStringLiteral("Invalid Master file specified"), o.sCmdMaster);
            usable = false;
        }
    }
    if (o.lCmdViewFormat == 2 && o.lCmdReportFormat == 4) {
        o.problems << QStringLiteral("Document report type is only available for ALL IN ONE format (use /F1).");
        usable = false;
    }
    if (!o.sCmdIgnorePattern.trimmed().isEmpty() && !isIgnoreListValid(o.sCmdIgnorePattern)) {
        o.problems << QStringLiteral("Invalid regular expression in /J");
        usable = false;
    }
    if (!isReportFormat(o.lCmdReportFormat)) {
        o.problems << QStringLiteral("Unknown report format specified (use /R1, /R2, /R3 or /R4)");
        usable = false;
    }
    o.bUsable = usable;
    return o;
}

bool AcceptCommandLine(const CommandLine& commandLine)
{
    gsLogFile = commandLine.sLogFile;
    gbShowMessageBoxes = commandLine.bShowMessageBoxes;
    gbExitWhenDone = commandLine.bExitWhenDone;
    gsReportTitle = commandLine.sReportTitle;
    // The documents this run is to read: not even a message of the line's
    // checks may land in one of them.
    const platform::readfiles::RunScope checks;
    for (const QString& document : {commandLine.sCmdMaster, commandLine.sCmdSource})
        platform::readfiles::record(QFile::encodeName(document).constData());
    for (const QString& problem : commandLine.problems)
        LogMessage(problem, gsLogFile, gbShowMessageBoxes);
    return commandLine.bUsable;
}
