/*
 * Splits a command line held as one text into tokens at separators outside double quotes, and
 * joins separate arguments into such a text with its paths quoted. It also handles file names
 * whose bytes do not survive Qt's decoding: such an argument becomes a symbolic link with a plain
 * name in the run folder. Two tables under one mutex pair each link with the user's own path.
 * userPath turns a working path into text to keep, and reachablePath turns that text back into a
 * path the program can open.
 */
#include "platform/core/commandline.h"

#include "platform/core/runfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <atomic>
#include <cctype>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QChar kQuote = QLatin1Char('"');

// The positions come out in ascending order, which commandLineTokenAt relies on to cut the text
// between neighbours.
std::vector<qsizetype> unquotedSeparators(const QString& text, QChar separator)
{
    const std::vector<bool> mask = quotedMask(text);
    std::vector<qsizetype> at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == separator && !mask[size_t(i)])
            at.push_back(i);
    }
    return at;
}

QString pathOf(const QString& text)
{
    QString path = text;
    path.remove(kQuote);
    path = path.trimmed();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The links made for arguments whose names are not UTF-8, and the user's
// own path each stands for (absolute, escaped as escapedFileName does).
struct ArgumentLinks
{
    // Guards both maps, which are filled together so that a link can be looked up from either
    // side.
    std::mutex lock;
    QHash<QString, QString> userOf;
    // The reverse of userOf. When one file gets several links, the latest replaces the earlier one
    // here, while userOf still knows them all.
    QHash<QString, QString> linkOf;
};

ArgumentLinks& argumentLinks()
{
    static ArgumentLinks links;
    return links;
}

bool isHexDigit(char c)
{
    // isxdigit is undefined for negative values, which a plain char above 0x7F may have, hence the
    // cast.
    return std::isxdigit(uchar(c)) != 0;
}

// True when text holds a "%" followed by two hexadecimal digits: it reads
// as an escaped name.
bool holdsEscape(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = utf8.indexOf('%'); i >= 0 && i + 2 < utf8.size(); i = utf8.indexOf('%', i + 1)) {
        if (isHexDigit(utf8.at(i + 1)) && isHexDigit(utf8.at(i + 2)))
            return true;
    }
    return false;
}

// The bytes an escaped name stands for: "%HH" is the byte HH, the rest is
// UTF-8.
QByteArray unescapedFileName(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    // One pass only, so a decoded "%" is never read again: "caf%25E9" gives "caf%E9", not the byte
    // E9. A "%" without two hexadecimal digits after it is copied as it is.
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) == '%' && i + 2 < utf8.size() && isHexDigit(utf8.at(i + 1)) && isHexDigit(utf8.at(i + 2))) {
            bytes += char(utf8.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        bytes += utf8.at(i);
    }
    return bytes;
}

} // namespace

// Marks each quoted stretch including its two quotes: a"b"c gives 0 1 1 1 0. A quote that is never
// closed marks nothing, so separators after it still split the text.
std::vector<bool> quotedMask(const QString& text)
{
    std::vector<bool> mask(size_t(text.size()), false);
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != kQuote)
            continue;
        if (open < 0) {
            open = i;
            continue;
        }
        for (qsizetype k = open; k <= i; ++k)
            mask[size_t(k)] = true;
        open = -1;
    }
    return mask;
}

std::vector<qsizetype> commandLineSeparators(const QString& text, QChar separator)
{
    return unquotedSeparators(text, separator);
}

qsizetype countCommandLineTokens(const QString& text, QChar separator)
{
    // Text without separators, even empty text, counts as one token.
    return qsizetype(1 + unquotedSeparators(text, separator).size());
}

// Searches the whole text for separators on each call; a loop over tokens can find them once and
// use commandLineTokenAt.
QString commandLineToken(qsizetype index, const QString& text, QChar separator, QString& letter)
{
    return commandLineTokenAt(index, text, unquotedSeparators(text, separator), letter);
}

// Tokens count from 1, and at must hold the separators of this same text. For a.txt /m "x/y" split
// at "/", at is {6}: token 1 is "a.txt " untrimmed with no letter, token 2 gives letter "M" and
// the text "x/y" with its quotes kept. An index out of range gives empty text and an empty letter.
QString commandLineTokenAt(qsizetype index, const QString& text, const std::vector<qsizetype>& at, QString& letter)
{
    letter.clear();
    if (index < 1 || size_t(index) > at.size() + 1)
        return QString();
    const qsizetype begin = index == 1 ? 0 : at[size_t(index) - 2] + 1;
    const qsizetype end = size_t(index) <= at.size() ? at[size_t(index) - 1] : text.size();
    const QString token = text.mid(begin, end - begin);
    if (index == 1)
        return token;
    if (token.isEmpty())
        return QString();
    letter = token.left(1).toUpper();
    return token.mid(1).trimmed();
}

// On failure the result is empty and problem is set; an empty list also gives empty text, and
// problem is not cleared on success.
QString joinCommandLineArguments(const QStringList& arguments, QString* problem)
{
    QStringList parts;
    bool afterPathOption = false;
    for (const QString& argument : arguments) {
        // Whatever follows a path option is quoted even if no such file exists yet; elsewhere only
        // names of existing files are, so that their slashes and blanks do not split them.
        const bool quote = afterPathOption || (!argument.isEmpty() && QFileInfo::exists(argument));
        if (quote && argument.contains(kQuote)) {
            if (problem)
                *problem = QStringLiteral("A path on the command line holds a double quote, which the command line "
                                          "cannot carry: ")
                           + argument;
            return QString();
        }
        parts << (quote ? kQuote + argument + kQuote : argument);
        const QString upper = argument.toUpper();
        afterPathOption = upper == QLatin1String("/M") || upper == QLatin1String("/S") || upper == QLatin1String("/T")
                          || upper == QLatin1String("/L");
    }
    return parts.join(QLatin1Char(' '));
}

// Two quoted stretches win, and text after them is ignored. Otherwise the quotes are dropped and
// the last blank before a slash divides the paths: /a b/one /c/two gives "/a b/one" and "/c/two".
// In that form the second path must be absolute.
bool splitTwoPaths(const QString& freeText, QString& first, QString& second)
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
        first = pathOf(quoted.at(0));
        second = pathOf(quoted.at(1));
        return !first.isEmpty() && !second.isEmpty();
    }
    QString plain = freeText;
    plain.remove(kQuote);
    const qsizetype blank = plain.lastIndexOf(QStringLiteral(" /"));
    if (blank < 0)
        return false;
    second = pathOf(plain.mid(blank));
    first = pathOf(plain.left(blank));
    return !first.isEmpty() && !second.isEmpty();
}

QString escapedFileName(const QByteArray& name)
{
    QString text;
    const auto* bytes = reinterpret_cast<const uchar*>(name.constData());
    const qsizetype n = name.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar lead = bytes[i];
        // The lead byte's high bits give the sequence length; 0 means it cannot start one.
        int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        char32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (int k = 1; k < length; ++k) {
            if (i + k >= n || (bytes[i + k] & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            cp = (cp << 6) | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // "%" itself is escaped too, so that the text reads back as these
        // bytes and never as another name's.
        if (length == 0 || cp < least[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || lead == '%') {
            text += QStringLiteral("%%1").arg(uint(lead), 2, 16, QLatin1Char('0')).toUpper();
            // Only the lead byte is consumed, so the next one is judged afresh: in "caf\xE9.txt"
            // E9 asks for three bytes, "." does not continue it, and the result is "caf%E9.txt".
            ++i;
            continue;
        }
        text += QString::fromUcs4(&cp, 1);
        i += length;
    }
    return text;
}

QString commandLineArgument(const QByteArray& argument)
{
    const QString text = QFile::decodeName(argument);
    // A name that encodes back to the same bytes needs no link.
    if (QFile::encodeName(text) == argument)
        return text;
    const QString escaped = escapedFileName(argument);
    struct stat st
    {};
    // Only an existing file or folder gets a link; other arguments, and any step that fails below,
    // yield the escaped text.
    if (::stat(argument.constData(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return escaped;
    QByteArray target = argument;
    if (!target.startsWith('/')) {
        char cwd[4096];
        if (!::getcwd(cwd, sizeof cwd))
            return escaped;
        // A relative link target would be resolved from the link's folder, not from the current
        // one.
        target = QByteArray(cwd) + '/' + target;
    }
    const QString run = runFolder();
    if (run.isEmpty())
        return escaped;
    // A folder per argument, so two names that escape alike never meet.
    static std::atomic<int> counter{0};
    const QString folder = run + QStringLiteral("args-%1").arg(++counter);
    QByteArray base = argument;
    // With its trailing slash, "dir/" would leave an empty name for the link.
    while (base.size() > 1 && base.endsWith('/'))
        base.chop(1);
    base = base.mid(base.lastIndexOf('/') + 1);
    const QString link = folder + QLatin1Char('/') + escapedFileName(base);
    if (!QDir().mkdir(folder) || ::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return escaped;
    ArgumentLinks& links = argumentLinks();
    const std::lock_guard<std::mutex> guard(links.lock);
    const QString user = QDir::cleanPath(escapedFileName(target));
    links.userOf.insert(link, user);
    links.linkOf.insert(user, link);
    return link;
}

// Expects a working path, not text already returned from here: a second pass would turn "%25E9"
// into "%2525E9". Blank paths are not made absolute.
QString userPath(const QString& path)
{
    {
        ArgumentLinks& links = argumentLinks();
        const std::lock_guard<std::mutex> guard(links.lock);
        const auto found = links.userOf.constFind(path);
        if (found != links.userOf.cend())
            return found.value();
    }
    QString whole = path;
    if (!path.trimmed().isEmpty() && !QDir::isAbsolutePath(path))
        whole = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // A name that itself reads as an escape ("caf%E9.txt") is kept with its
    // "%" escaped, so the kept text never stands for another file's name.
    if (holdsEscape(whole))
        whole.replace(QLatin1Char('%'), QStringLiteral("%25"));
    return whole;
}

QString reachablePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    {
        // The lock must end with this block, because commandLineArgument below takes the same
        // non-recursive mutex.
        ArgumentLinks& links = argumentLinks();
        const std::lock_guard<std::mutex> guard(links.lock);
        const auto found = links.linkOf.constFind(path);
        if (found != links.linkOf.cend())
            return found.value();
    }
    // A kept text with escapes stands for the bytes it escapes, also when a
    // file is named like the text itself: that file's own kept text has
    // its "%" escaped. Text that names nothing that way (typed by hand) is
    // taken as it stands.
    if (!holdsEscape(path))
        return path;
    const QByteArray bytes = unescapedFileName(path);
    struct stat st
    {};
    if (::stat(bytes.constData(), &st) != 0)
        return path;
    const QString text = QFile::decodeName(bytes);
    if (QFile::encodeName(text) == bytes)
        return text;
    // The new link enters both tables, so userPath can translate it back.
    const QString link = commandLineArgument(bytes);
    return link.startsWith(QLatin1Char('/')) && QFileInfo::exists(link) ? link : path;
}

} // namespace platform
