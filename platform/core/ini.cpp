// Profile-string files. Other processes (the file-manager extension, a
// second Kestrane) write the same files, so every call looks at the file
// itself: a read reuses an earlier parse only while the file is provably
// the one parsed, and writers serialise on a named lock, re-read the file
// under it and replace the file with a rename so a reader never sees half a
// file.
#include "platform/core/ini.h"

#include "platform/core/locks.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/safesavefile.h"
#include "platform/core/textfile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <time.h>

namespace platform::ini {

namespace {

// A writer waits its turn at the file's lock: many copies started
// together (a script's batch runs) each hold it for a read, a rewrite and a
// sync, so on a busy disk the queue can take well over ten seconds, and a
// write given up then loses what the caller stored (an entry of a recent
// list) without a word. Only a writer that hangs holds it this long.
constexpr int kLockTimeoutMs = 5 * 60 * 1000;

// Settings files are inputs of every run of the process: no report, log
// or converted copy may replace one. Only this module rewrites them, and
// names itself to the safe save by this token.
const char kSettingsWriter = 0;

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

IniText parse(const QByteArray& bytes)
{
    IniText ini;
    ini.exists = true;
    const textfile::Encoding enc = textfile::detectEncoding(bytes);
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
    return ini;
}

// The last parse of each file read, so that a file read key by key is
// parsed once. An entry answers a read without opening the file while the
// file's identity (device, inode, size, change times) is what it was and
// the file was not changed close to the time it was read: timestamps are
// coarse, and a file replaced twice within one tick may come back with a
// recycled inode number and the same size. Otherwise the bytes are read
// again, and only their parse is reused when they are the same.
struct CachedFile
{
    struct stat info
    {};
    timespec readAt{};
    QByteArray bytes;
    IniText ini;
};

constexpr int kCachedFiles = 16;
constexpr qint64 kRacyNs = 2'000'000'000; // coarser than any file system's timestamps

QMutex g_cacheMutex;
QHash<QString, CachedFile>& cache()
{
    static QHash<QString, CachedFile> files;
    return files;
}

bool sameIdentity(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size
           && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec
           && a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// True when the file may have changed since the entry was read without its
// identity showing it.
bool racy(const CachedFile& entry)
{
    const qint64 changed = std::max(nanoseconds(entry.info.st_mtim), nanoseconds(entry.info.st_ctim));
    return changed + kRacyNs >= nanoseconds(entry.readAt);
}

// The files a Session of this thread has read, as it read them (or as this
// thread stored them since), by absolute path.
thread_local QHash<QString, IniText>* t_sessionFiles = nullptr;

IniText loadFromFile(const QString& absolute, bool trustIdentity);

// Reads and parses a file. trustIdentity lets an unchanged identity answer
// without reading, and a file this thread's session has read answer from
// that read; a writer under the lock passes false and always sees the bytes
// another process wrote.
IniText load(const QString& file, bool trustIdentity = true)
{
    const QString absolute = QFileInfo(file).absoluteFilePath();
    if (!trustIdentity || !t_sessionFiles)
        return loadFromFile(absolute, trustIdentity);
    const auto it = t_sessionFiles->constFind(absolute);
    if (it != t_sessionFiles->cend())
        return *it;
    IniText ini = loadFromFile(absolute, true);
    t_sessionFiles->insert(absolute, ini);
    return ini;
}

IniText loadFromFile(const QString& absolute, bool trustIdentity)
{
    const QByteArray native = QFile::encodeName(absolute);
    struct stat info
    {};
    if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return IniText();
    if (trustIdentity) {
        QMutexLocker locker(&g_cacheMutex);
        const auto it = cache().constFind(absolute);
        // Recorded when it was read, as the file it still is.
        if (it != cache().cend() && sameIdentity(it->info, info) && !racy(*it))
            return it->ini;
    }
    readfiles::recordOwned(native.constData(), &kSettingsWriter);
    QFile f(absolute);
    if (!f.open(QIODevice::ReadOnly))
        return IniText();
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    // The identity is taken before the bytes: a change made while they are
    // read shows as a changed identity at the next read.
    const bool stated = ::fstat(f.handle(), &info) == 0;
    const QByteArray bytes = f.readAll();
    if (!stated)
        return parse(bytes);
    {
        QMutexLocker locker(&g_cacheMutex);
        const auto it = cache().find(absolute);
        if (it != cache().end() && it->bytes == bytes) {
            it->info = info;
            it->readAt = readAt;
            return it->ini;
        }
    }
    IniText ini = parse(bytes);
    QMutexLocker locker(&g_cacheMutex);
    if (cache().size() >= kCachedFiles)
        cache().clear();
    cache().insert(absolute, CachedFile{info, readAt, bytes, ini});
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
    if (!safesave::isWritableTarget(file))
        return false;
    const QByteArray native = QFile::encodeName(file);
    if (safesave::saveBytes(native.toStdString(), bytes.constData(), std::size_t(bytes.size()), &kSettingsWriter) != 0)
        return false;
    readfiles::recordOwned(native.constData(), &kSettingsWriter);
    return true;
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

// Named from where the file really is, so copies that reach it through a
// linked folder (or a link to the file) take the same lock.
QString lockNameFor(const QString& file)
{
    const QFileInfo info(file);
    QString where = info.canonicalFilePath();
    if (where.isEmpty()) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        where = folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
    }
    const QByteArray path = QFile::encodeName(where);
    return QStringLiteral("ini-")
           + QString::fromLatin1(QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(20));
}

// Runs one read-modify-write under the file's lock, on the file as it is
// now (never a parse remembered from before the lock). change() returns
// false when the file needs no rewrite.
template<typename Change> bool update(const QString& file, Change change)
{
    // A settings file without a name (its folder was refused) is never
    // written, least of all as a name in the current folder.
    if (file.isEmpty())
        return false;
    NamedLockGuard guard(lockNameFor(file), kLockTimeoutMs);
    if (!guard.isLocked())
        return false;
    IniText ini = load(file, false);
    const bool stored = !change(ini) || save(file, ini);
    // A session of this thread reads the file as it now is.
    if (t_sessionFiles) {
        const QString absolute = QFileInfo(file).absoluteFilePath();
        if (stored)
            t_sessionFiles->insert(absolute, ini);
        else
            t_sessionFiles->remove(absolute);
    }
    return stored;
}

// A line break inside a value would end the line and let the rest of the
// value pose as further keys or sections.
QString flatValue(const QString& value)
{
    QString flat = value;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return flat;
}

// Sets one value; false when the file already holds it as it would be
// written (the line unchanged), so that a save of values nobody changed
// rewrites nothing.
bool applyWrite(IniText& ini, const QString& section, const QString& key, const QString& value)
{
    const QString flat = flatValue(value);
    const qsizetype header = findSection(ini.lines, section);
    if (header < 0) {
        ini.lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << key.trimmed() + QLatin1Char('=') + flat;
        return true;
    }
    const qsizetype at = findKey(ini.lines, header, key);
    if (at >= 0) {
        // Keep the key as spelled in the file; only the value changes.
        const QString line = keyName(ini.lines.at(at)) + QLatin1Char('=') + flat;
        if (line == ini.lines.at(at))
            return false;
        ini.lines[at] = line;
        return true;
    }
    // After the section's last non-blank line, so the blank line that
    // separates it from the next section stays where it is.
    qsizetype insertAt = sectionEnd(ini.lines, header);
    while (insertAt > header + 1 && ini.lines.at(insertAt - 1).trimmed().isEmpty())
        --insertAt;
    ini.lines.insert(insertAt, key.trimmed() + QLatin1Char('=') + flat);
    return true;
}

struct PendingWrite
{
    QString section;
    QString key;
    QString value;
};

// A name the file cannot hold as written: a key with "=" or a comment or
// section mark in front, a section name with "]". Such a write's line may
// read back under another name.
bool oddNames(const PendingWrite& w)
{
    const QString key = w.key.trimmed();
    return key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('['))
           || w.section.contains(QLatin1Char(']'));
}

bool applyWrites(IniText& ini, const QList<PendingWrite>& writes)
{
    bool changed = false;
    for (const PendingWrite& w : writes)
        changed = applyWrite(ini, w.section, w.key, w.value) || changed;
    return changed;
}

} // namespace

// The writes a batch holds, per file in the order the files were first
// written.
struct WriteBatch::Private
{
    struct File
    {
        QString file; // absolute: a batch's files do not follow the current folder
        QList<PendingWrite> writes;
        bool hasOddNames = false;
    };
    std::vector<File> files;

    File* find(const QString& file)
    {
        const QString absolute = QFileInfo(file).absoluteFilePath();
        for (File& f : files) {
            if (f.file == absolute)
                return &f;
        }
        return nullptr;
    }
    File& fileFor(const QString& file)
    {
        if (File* f = find(file))
            return *f;
        files.push_back(File{QFileInfo(file).absoluteFilePath(), {}});
        return files.back();
    }
    void add(const QString& file, const PendingWrite& write)
    {
        File& f = fileFor(file);
        f.writes << write;
        f.hasOddNames = f.hasOddNames || oddNames(write);
    }
    QList<PendingWrite> take(const QString& file)
    {
        File* f = find(file);
        if (!f)
            return {};
        f->hasOddNames = false;
        return std::exchange(f->writes, {});
    }
    // Puts writes that could not be stored back in front of newer ones.
    void giveBack(const QString& file, const QList<PendingWrite>& writes)
    {
        if (writes.isEmpty())
            return;
        File& f = fileFor(file);
        f.writes = writes + f.writes;
        f.hasOddNames = std::any_of(f.writes.cbegin(), f.writes.cend(), oddNames);
    }
};

namespace {

thread_local WriteBatch::Private* t_batch = nullptr;

// The file as this thread sees it: what is stored, with the writes of its
// batch applied.
IniText current(const QString& file)
{
    IniText ini = load(file);
    if (t_batch) {
        if (const WriteBatch::Private::File* f = t_batch->find(file); f && !f->writes.isEmpty()) {
            applyWrites(ini, f->writes);
            ini.exists = true;
        }
    }
    return ini;
}

// Looks a key up as this thread sees the file: the last value the batch
// holds for it, else the stored one. Among writes with odd names (which may
// read back under other names) the key is looked up in the file with the
// batch's writes applied.
bool lookup(const QString& file, const QString& section, const QString& key, QString* value)
{
    const WriteBatch::Private::File* f = t_batch ? t_batch->find(file) : nullptr;
    if (f && !f->writes.isEmpty()) {
        if (f->hasOddNames) {
            const IniText ini = current(file);
            const qsizetype header = findSection(ini.lines, section);
            return header >= 0 && findKey(ini.lines, header, key, value) >= 0;
        }
        for (qsizetype i = f->writes.size() - 1; i >= 0; --i) {
            const PendingWrite& w = f->writes.at(i);
            if (sameName(w.section.trimmed(), section.trimmed()) && sameName(w.key.trimmed(), key.trimmed())) {
                *value = flatValue(w.value).trimmed();
                return true;
            }
        }
    }
    const IniText ini = load(file);
    const qsizetype header = findSection(ini.lines, section);
    return header >= 0 && findKey(ini.lines, header, key, value) >= 0;
}

// Runs a change that must see the stored file (a list merged with what
// other processes added, a removal) under one locked update together with
// the writes this thread's batch holds for the file.
template<typename Change> bool updateWithPending(const QString& file, Change change)
{
    const QList<PendingWrite> pending = t_batch ? t_batch->take(file) : QList<PendingWrite>();
    const bool ok = update(file, [&](IniText& ini) {
        const bool written = applyWrites(ini, pending);
        return change(ini) || written;
    });
    if (!ok && t_batch)
        t_batch->giveBack(file, pending);
    return ok;
}

} // namespace

QString readString(const QString& file, const QString& section, const QString& key, const QString& def, int bufferSize)
{
    if (bufferSize <= 0)
        return QString();
    QString value;
    QString result = lookup(file, section, key, &value) ? stripQuotes(value) : def;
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

bool writeString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    if (t_batch) {
        t_batch->add(file, PendingWrite{section, key, value});
        return true;
    }
    return update(file, [&](IniText& ini) { return applyWrite(ini, section, key, value); });
}

bool writeStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values)
{
    if (section.trimmed().isEmpty())
        return false;
    for (const auto& kv : values) {
        if (kv.first.trimmed().isEmpty())
            return false;
    }
    if (t_batch) {
        for (const auto& kv : values)
            t_batch->add(file, PendingWrite{section, kv.first, kv.second});
        return true;
    }
    return update(file, [&](IniText& ini) {
        bool changed = false;
        for (const auto& kv : values)
            changed = applyWrite(ini, section, kv.first, kv.second) || changed;
        return changed;
    });
}

bool updateSection(const QString& file, const QString& section,
                   const std::function<QList<QPair<QString, QString>>(const SectionReader& read)>& change)
{
    if (section.trimmed().isEmpty())
        return false;
    return updateWithPending(file, [&](IniText& ini) {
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
        bool changed = false;
        for (const auto& kv : values)
            changed = applyWrite(ini, section, kv.first, kv.second) || changed;
        return changed;
    });
}

bool deleteKey(const QString& file, const QString& section, const QString& key)
{
    const WriteBatch::Private::File* pending = t_batch ? t_batch->find(file) : nullptr;
    if ((!pending || pending->writes.isEmpty()) && !QFileInfo::exists(file))
        return true;
    return updateWithPending(file, [&](IniText& ini) {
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
    const IniText ini = current(file);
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
    const IniText ini = current(file);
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

WriteBatch::WriteBatch()
{
    if (t_batch)
        return;
    d = std::make_unique<Private>();
    t_batch = d.get();
}

WriteBatch::~WriteBatch()
{
    if (!d)
        return;
    commit();
    t_batch = nullptr;
}

bool WriteBatch::commit(QStringList* failedFiles)
{
    // A batch that joined another stores the collection they share: its
    // caller wants the values in the file now.
    Private* batch = d ? d.get() : t_batch;
    if (!batch)
        return true;
    bool ok = true;
    for (Private::File& f : batch->files) {
        const QList<PendingWrite> writes = std::exchange(f.writes, {});
        if (writes.isEmpty() || update(f.file, [&](IniText& ini) { return applyWrites(ini, writes); }))
            continue;
        ok = false;
        if (failedFiles)
            failedFiles->append(f.file);
    }
    batch->files.clear();
    return ok;
}

struct Session::Private
{
    QHash<QString, IniText> files;
    // After the files: it is stored first when the session ends, and its
    // store keeps the files the session reads up to date.
    WriteBatch writes;
};

Session::Session()
{
    if (t_sessionFiles)
        return;
    d = std::make_unique<Private>();
    t_sessionFiles = &d->files;
}

Session::~Session()
{
    if (!d)
        return;
    d.reset();
    t_sessionFiles = nullptr;
}

bool Session::commit()
{
    return d ? d->writes.commit() : true;
}

} // namespace platform::ini
