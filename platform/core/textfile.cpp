#include "platform/core/textfile.h"

#include "platform/core/safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::textfile {

namespace {

// 0x80-0x9F of Windows-1252; the five unassigned bytes map to the C1
// control of the same number, as the Windows converter does.
constexpr char16_t kHighTable[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool hasPrefix(const QByteArray& bytes, const char* prefix, int n)
{
    return bytes.size() >= n && memcmp(bytes.constData(), prefix, size_t(n)) == 0;
}

// Puts a CR in front of every LF that has none, for text and for raw bytes
// alike. The text between line feeds is copied as whole runs into a result
// sized once; a text that needs no CR is handed back as it is.
template<typename Text, typename Char> Text withCarriageReturns(const Text& text, Char cr, Char lf)
{
    const auto* const src = text.constData();
    const qsizetype size = text.size();
    const auto needsCr = [&](qsizetype at) { return at == 0 || src[at - 1] != cr; };
    qsizetype added = 0;
    for (qsizetype at = text.indexOf(lf); at >= 0; at = text.indexOf(lf, at + 1))
        added += needsCr(at) ? 1 : 0;
    if (added == 0)
        return text;
    Text out(size + added, Qt::Uninitialized);
    auto* dst = out.data();
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(lf); at >= 0; at = text.indexOf(lf, at + 1)) {
        if (!needsCr(at))
            continue;
        dst = std::copy(src + copied, src + at, dst);
        *dst++ = cr;
        copied = at; // the line feed starts the next run
    }
    std::copy(src + copied, src + size, dst);
    return out;
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        char32_t cp;
        const int length = utf8CharacterAt(p, i, n, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

Encoding detectEncoding(const QByteArray& bytes)
{
    if (hasPrefix(bytes, "\xEF\xBB\xBF", 3))
        return Encoding::Utf8Bom;
    if (hasPrefix(bytes, "\xFF\xFE", 2))
        return Encoding::Utf16LE;
    if (hasPrefix(bytes, "\xFE\xFF", 2))
        return Encoding::Utf16BE;
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString decodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes.at(i));
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kHighTable[c - 0x80]) : QChar(char16_t(c));
    }
    return out;
}

QString decodeByLine(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    const char* const d = bytes.constData();
    const qsizetype n = bytes.size();
    // Lines of UTF-8 next to each other are read as one run. A mark at the
    // start of a run is a character like any other, except at the start.
    qsizetype run = 0;
    const auto endRun = [&](qsizetype at) {
        if (at == run)
            return;
        const QByteArrayView bytesOfRun(d + run, at - run);
        if (run == 0) {
            out += QString::fromUtf8(bytesOfRun);
        } else {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            out += utf8.decode(bytesOfRun);
        }
    };
    for (qsizetype from = 0; from < n;) {
        const auto* lf = static_cast<const char*>(std::memchr(d + from, '\n', size_t(n - from)));
        const qsizetype to = lf ? lf - d + 1 : n;
        const QByteArray line = QByteArray::fromRawData(d + from, to - from);
        if (!isValidUtf8(line)) {
            endRun(from);
            out += decodeWindows1252(line);
            run = to;
        }
        from = to;
    }
    endRun(n);
    return out;
}

QString decode(const QByteArray& bytes, Encoding* found)
{
    const Encoding enc = detectEncoding(bytes);
    if (found)
        *found = enc;
    switch (enc) {
    case Encoding::Utf8: return QString::fromUtf8(bytes);
    case Encoding::Utf8Bom: {
        const QByteArray body = bytes.mid(3);
        // A mark in front of bytes that are not UTF-8 after all still must
        // not turn into replacement characters.
        return isValidUtf8(body) ? QString::fromUtf8(body) : decodeByLine(body);
    }
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringDecoder dec(enc == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QByteArray body = bytes.mid(2);
        if (body.size() % 2)
            body.chop(1); // a stray odd byte carries no character
        return dec.decode(body);
    }
    case Encoding::Windows1252: break;
    }
    return decodeByLine(bytes);
}

QString fromTextMode(const QString& text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

QString tabField(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('?');
    }
    return text;
}

QString toTextMode(const QString& text)
{
    return withCarriageReturns(text, QChar(u'\r'), QChar(u'\n'));
}

QByteArray toTextMode(const QByteArray& bytes)
{
    return withCarriageReturns(bytes, '\r', '\n');
}

bool openRegularFile(const QString& path, QFile& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool readText(const QString& path, QString* text, QString* error, Encoding* found)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (error)
            *error = QStringLiteral("File not found: ") + path;
        return false;
    }
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("Not a regular file: ") + path;
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (text)
        *text = fromTextMode(decode(bytes, found));
    return true;
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    return safesave::saveWhole(path, toTextMode(text).toUtf8(), error);
}

namespace {

QByteArray firstBytes(const QString& path, qint64 count)
{
    QFile file;
    if (!openRegularFile(path, file))
        return {};
    return file.read(count);
}

// "%PDF-" and a version such as "1.7" at offset at of head.
bool pdfHeaderAt(const QByteArray& head, qsizetype at)
{
    const auto digit = [&head](qsizetype i) { return i < head.size() && head.at(i) >= '0' && head.at(i) <= '9'; };
    return at >= 0 && head.mid(at, 5) == "%PDF-" && digit(at + 5) && at + 6 < head.size() && head.at(at + 6) == '.'
           && digit(at + 7);
}

// Whether a file whose header is a PDF's is built as one: a reader starts
// from the cross-reference pointer ("startxref", then "%%EOF") near the
// end, and a file cut short still begins its numbered objects ("1 0 obj")
// on lines of their own. A text that only begins with the header, such as
// a note about the format, has neither.
bool hasPdfBody(const QString& path)
{
    QFile file;
    if (!openRegularFile(path, file))
        return false;
    constexpr qint64 kTail = 2048;
    constexpr qint64 kHead = 64 * 1024;
    const QByteArray start = file.read(kHead);
    const qint64 size = file.size();
    QByteArray tail = start.right(kTail);
    if (size > start.size() && file.seek(qMax<qint64>(0, size - kTail)))
        tail = file.read(kTail);
    if (tail.contains("startxref") || tail.contains("%%EOF"))
        return true;
    static const QRegularExpression object(QStringLiteral("[\\r\\n][0-9]+ [0-9]+ obj[ \\t]*(\\r|\\n|<<|$)"));
    return object.match(QString::fromLatin1(start)).hasMatch();
}

} // namespace

QString notTextReason(const QString& path)
{
    const QByteArray head = firstBytes(path, 1024);
    // A ZIP package starts with a local file header, an empty one with the
    // end-of-directory record.
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return QStringLiteral("it is a ZIP package (such as a .docx, .xlsx or .pptx document), not text");
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("it is an office document (such as a .doc, .xls or .ppt file), not text");
    // Only at the start: a note that merely mentions the format is text.
    if (pdfHeaderAt(head, 0) && hasPdfBody(path))
        return QStringLiteral("it is a PDF document, not text");
    return {};
}

bool looksLikePdf(const QString& path)
{
    return firstBytes(path, 1024).contains("%PDF");
}

} // namespace platform::textfile
