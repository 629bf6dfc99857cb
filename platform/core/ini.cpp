// Profile-string files. The file is parsed afresh on every call because
// other processes (the file-manager extension, a second Kestrane) write the
// same file; writers serialise on a named lock and replace the file with a
// rename so a reader never sees half a file.
#include "platform/core/ini.h"

#include "platform/core/locks.h"
#include "platform/core/textfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <sys/stat.h>

namespace platform::ini {

namespace {

constexpr int kLockTimeoutMs = 10000;

struct IniText
{
    QStringList lines;
    // Lines that are not UTF-8, by the text they were read as, with their
    // bytes: an unchanged line is written back byte for byte.
    QHash<QString, QByteArray> rawLines;
    bool bom = false;
    bool exists = false;
};

// A file that is not UTF-8 as a whole is read line by line: one stray byte
// must not turn every other line's UTF-8 into Windows-1252 (which the next
// write would store for good). A line that is not UTF-8 is read as
// Windows-1252 and kept as bytes.
QStringList decodeLineByLine(const QByteArray& bytes, QHash<QString, QByteArray>& rawLines)
{
    QStringList lines;
    for (const QByteArray& line : bytes.split('\n')) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(line);
        if (utf8.hasError()) {
            text = textfile::decodeWindows1252(line);
            rawLines.insert(text.endsWith(QLatin1Char('\r')) ? text.chopped(1) : text,
                            line.endsWith('\r') ? line.chopped(1) : line);
        }
        lines << text;
    }
    return lines;
}

IniText load(const QString& file)
{
    IniText ini;
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return ini;
    ini.exists = true;
    // Every call reads the file afresh, so a large file read key by key
    // would be parsed once per key: the last parse is kept while the open
    // file is the same one, unchanged (a write replaces the file, so its
    // inode changes too).
    struct stat info
    {};
    const bool stated = ::fstat(f.handle(), &info) == 0;
    const QString absolute = QFileInfo(file).absoluteFilePath();
    static QMutex cacheMutex;
    static QString cachedPath;
    static struct stat cachedInfo
    {};
    static IniText cached;
    auto same = [&info](const struct stat& other) {
        return info.st_dev == other.st_dev && info.st_ino == other.st_ino && info.st_size == other.st_size
               && info.st_mtim.tv_sec == other.st_mtim.tv_sec && info.st_mtim.tv_nsec == other.st_mtim.tv_nsec
               && info.st_ctim.tv_sec == other.st_ctim.tv_sec && info.st_ctim.tv_nsec == other.st_ctim.tv_nsec;
    };
    if (stated) {
        QMutexLocker locker(&cacheMutex);
        if (cachedPath == absolute && same(cachedInfo))
            return cached;
    }
    const QByteArray bytes = f.readAll();
    textfile::Encoding enc;
    enc = textfile::detectEncoding(bytes);
    ini.bom = enc == textfile::Encoding::Utf8Bom;
    if (enc == textfile::Encoding::Windows1252)
        ini.lines = decodeLineByLine(bytes, ini.rawLines);
    else
        ini.lines = textfile::decode(bytes).split(QLatin1Char('\n'));
    if (!ini.lines.isEmpty() && ini.lines.constLast().isEmpty())
        ini.lines.removeLast();
    for (QString& line : ini.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    if (stated) {
        QMutexLocker locker(&cacheMutex);
        cachedPath = absolute;
        cachedInfo = info;
        cached = ini;
    }
    return ini;
}

bool save(const QString& file, const IniText& ini)
{
    QByteArray bytes;
    if (ini.bom)
        bytes = "\xEF\xBB\xBF";
    for (const QString& line : ini.lines) {
        const auto raw = ini.rawLines.constFind(line);
        bytes += raw != ini.rawLines.cend() ? *raw : line.toUtf8();
        bytes += "\r\n";
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Section name of a header line, or a null string for other lines.
QString sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QString name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    return name.trimmed().isNull() ? QStringLiteral("") : name.trimmed();
}

// Key name of a "key=value" line, or a null string for other lines.
QString keyName(const QString& line, QString* value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return QString();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    const QString key = t.left(eq).trimmed();
    return key.isNull() ? QStringLiteral("") : key;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qsizetype findSection(const QStringList& lines, const QString& section)
{
    const QString wanted = section.trimmed();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
        if (!name.isNull() && sameName(name, wanted))
            return i;
    }
    return -1;
}

qsizetype sectionEnd(const QStringList& lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && sectionName(lines.at(i)).isNull())
        ++i;
    return i;
}

qsizetype findKey(const QStringList& lines, qsizetype header, const QString& key, QString* value = nullptr)
{
    const QString wanted = key.trimmed();
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString name = keyName(lines.at(i), value);
        if (!name.isNull() && sameName(name, wanted))
            return i;
    }
    return -1;
}

QString stripQuotes(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString lockNameFor(const QString& file)
{
    const QByteArray path = QFileInfo(file).absoluteFilePath().toUtf8();
    return QStringLiteral("ini-")
           + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
}

// Runs one read-modify-write under the file's lock. change() returns false
// when the file needs no rewrite.
template<typename Change> bool update(const QString& file, Change change)
{
    NamedLockGuard guard(lockNameFor(file), kLockTimeoutMs);
    if (!guard.isLocked())
        return false;
    IniText ini = load(file);
    if (!change(ini))
        return true;
    return save(file, ini);
}

} // namespace

QString readString(const QString& file, const QString& section, const QString& key, const QString& def, int bufferSize)
{
    if (bufferSize <= 0)
        return QString();
    QString result = def;
    const IniText ini = load(file);
    const qsizetype header = findSection(ini.lines, section);
    QString value;
    if (header >= 0 && findKey(ini.lines, header, key, &value) >= 0)
        result = stripQuotes(value);
    if (result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

int readInt(const QString& file, const QString& section, const QString& key, int def)
{
    const QString text = readString(file, section, key, QString(), 4096).trimmed();
    if (text.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++i;
    }
    // Digits wrap like the 32-bit integer the value is read into.
    quint32 n = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        n = n * 10u + quint32(text.at(i).unicode() - '0');
    return int(negative ? 0u - n : n);
}

namespace {

// A line break inside a value would end the line and let the rest of the
// value pose as further keys or sections.
QString flatValue(const QString& value)
{
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

void applyWrite(IniText& ini, const QString& section, const QString& key, const QString& value)
{
    const QString flat = flatValue(value);
    const qsizetype header = findSection(ini.lines, section);
    if (header < 0) {
        ini.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << key.trimmed() + QLatin1Char('=') + flat;
        return;
    }
    const qsizetype at = findKey(ini.lines, header, key);
    if (at >= 0) {
        // Keep the key as spelled in the file; only the value changes.
        ini.lines[at] = keyName(ini.lines.at(at)) + QLatin1Char('=') + flat;
        return;
    }
    // After the section's last non-blank line, so the blank line that
    // separates it from the next section stays where it is.
    qsizetype insertAt = sectionEnd(ini.lines, header);
    while (insertAt > header + 1 && ini.lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    ini.lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + flat);
}

} // namespace

bool writeString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    return update(file, [&](IniText& ini) {
        applyWrite(ini, section, key, value);
        return true;
    });
}

bool writeStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values)
{
    if (section.trimmed().isEmpty())
        return false;
    for (const auto& kv : values) {
        if (kv.first.trimmed().isEmpty())
            return false;
    }
    return update(file, [&](IniText& ini) {
        for (const auto& kv : values)
            applyWrite(ini, section, kv.first, kv.second);
        return !values.isEmpty();
    });
}

bool updateSection(const QString& file, const QString& section,
                   const std::function<QList<QPair<QString, QString>>(const SectionReader& read)>& change)
{
    if (section.trimmed().isEmpty())
        return false;
    return update(file, [&](IniText& ini) {
        const SectionReader read = [&ini, &section](const QString& key, const QString& def) {
            const qsizetype header = findSection(ini.lines, section);
            QString value;
            if (header >= 0 && findKey(ini.lines, header, key, &value) >= 0)
                return stripQuotes(value);
            return def;
        };
        const QList<QPair<QString, QString>> values = change(read);
        for (const auto& kv : values) {
            if (kv.first.trimmed().isEmpty())
                return false;
        }
        for (const auto& kv : values)
            applyWrite(ini, section, kv.first, kv.second);
        return !values.isEmpty();
    });
}

bool deleteKey(const QString& file, const QString& section, const QString& key)
{
    if (!QFileInfo::exists(file))
        return true;
    return update(file, [&](IniText& ini) {
        const qsizetype header = findSection(ini.lines, section);
        if (header < 0)
            return false;
        if (key.trimmed().isEmpty()) {
            const qsizetype end = sectionEnd(ini.lines, header);
            ini.lines.remove(header, end - header);
            return true;
        }
        const qsizetype at = findKey(ini.lines, header, key);
        if (at < 0)
            return false;
        ini.lines.removeAt(at);
        return true;
    });
}

QStringList keys(const QString& file, const QString& section)
{
    QStringList out;
    const IniText ini = load(file);
    const qsizetype header = findSection(ini.lines, section);
    if (header < 0)
        return out;
    const qsizetype end = sectionEnd(ini.lines, header);
    // Names seen, case-folded: a list search per line would make a long
    // section take quadratic time.
    QSet<QString> seen;
    for (qsizetype i = header + 1; i < end; ++i) {
        const QString name = keyName(ini.lines.at(i));
        if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            out << name;
        }
    }
    return out;
}

QStringList sections(const QString& file)
{
    QStringList out;
    const IniText ini = load(file);
    QSet<QString> seen;
    for (const QString& line : ini.lines) {
        const QString name = sectionName(line);
        if (!name.isEmpty() && !seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            out << name;
        }
    }
    return out;
}

} // namespace platform::ini
