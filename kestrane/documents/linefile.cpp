#include "kestrane/documents/linefile.h"

#include "platform/core/safesave.h"

#include <QFile>

#include <cstring>

namespace comparefiles {

namespace {

constexpr char kCtrlZ = 0x1A;

// Whether bytes hold a line feed without a carriage return before it.
bool hasBareLineFeed(const QByteArray& bytes)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            return false;
        if (lf == begin || lf[-1] != '\r')
            return true;
        p = lf + 1;
    }
    return false;
}

// The UTF-8 form of text, converted a slice at a time: a conversion of the
// whole text at once reserves three bytes a character before it shrinks.
// A slice never ends between the two halves of a surrogate pair, so the
// bytes are the whole text's.
QByteArray utf8InSlices(const QString& text)
{
    constexpr qsizetype kSlice = 1 << 20;
    if (text.size() <= kSlice)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 8 + 16);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = qMin(kSlice, text.size() - at);
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            ++length;
        bytes += QStringView(text).mid(at, length).toUtf8();
        at += length;
    }
    return bytes;
}

} // namespace

QByteArray lineFileBytes(const QString& text, bool closingBreak)
{
    QByteArray bytes = utf8InSlices(text);
    // Most texts are in the engine's form already: one scan each and no copy.
    if (!bytes.contains(kCtrlZ) && !hasBareLineFeed(bytes)) {
        // The bytes of the text and a break are the text's and the break's.
        // The conversion leaves room for three bytes a character (the break
        // fits in it); a caller may keep these bytes a while.
        if (closingBreak)
            bytes.append("\r\n");
        bytes.squeeze();
        return bytes;
    }
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + 16);
    const char* const d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype run = 0; // start of the bytes not yet copied
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == kCtrlZ) {
            out.append(d + run, i - run);
            out.append("\xEF\xBF\xBD"); // U+FFFD
            run = i + 1;
        } else if (c == '\n' && (i == 0 || d[i - 1] != '\r')) {
            out.append(d + run, i - run);
            out.append('\r');
            run = i; // the line feed itself goes with the next run
        }
    }
    out.append(d + run, n - run);
    if (closingBreak)
        out.append("\r\n");
    out.squeeze();
    return out;
}

bool writeLineFile(const QString& path, const QString& text)
{
    return platform::safesave::writeScratch(path, lineFileBytes(text));
}

} // namespace comparefiles
