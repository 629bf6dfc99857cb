// Special processing of converted text files: the in-place line processes,
// which put the processed text in the file's place whole through the safe
// save (no working copy beside it), and the processes that gather the files
// of the last run into one.
// Files are text: CR LF on disk is one LF here, and every LF written goes
// out as CR LF (process 13 moves bytes unchanged). Lines are read whole,
// however long.
#include "textmorphcore.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>

namespace textmorph {

namespace {

// Reads lines in text mode; each line keeps its LF when it had one.
class LineReader
{
public:
    explicit LineReader(const QString& path)
        : m_file(path)
    {
        m_open = m_file.open(QIODevice::ReadOnly);
    }
    bool isOpen() const { return m_open; }
    bool next(QByteArray* line)
    {
        if (m_file.atEnd())
            return false;
        *line = m_file.readLine();
        if (line->endsWith("\r\n"))
            line->remove(line->size() - 2, 1);
        return !line->isEmpty() || !m_file.atEnd();
    }
    QFile& file() { return m_file; }

private:
    QFile m_file;
    bool m_open = false;
};

// Writes in text mode: every LF becomes CR LF.
// The text is collected and the file replaced whole when it is closed: a
// full disk leaves the earlier file as it was, and says so.
class TextWriter
{
public:
    explicit TextWriter(const QString& path)
        : m_path(path)
        , m_open(platform::safesave::isWritableTarget(path))
    {}
    bool isOpen() const { return m_open; }
    bool write(const QByteArray& text)
    {
        for (const char c : text) {
            if (c == '\n')
                m_text.append('\r');
            m_text.append(c);
        }
        return true;
    }
    bool close() { return m_open && platform::safesave::saveWhole(m_path, m_text); }
    const QByteArray& text() const { return m_text; }

private:
    QString m_path;
    bool m_open = false;
    QByteArray m_text;
};

bool isWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArray rtrimmed(QByteArray s)
{
    while (!s.isEmpty() && isWhite(s.back()))
        s.chop(1);
    return s;
}

QByteArray withoutLf(const QByteArray& line)
{
    return line.endsWith('\n') ? line.left(line.size() - 1) : line;
}

// Replaces every comma outside double quotes (the quote state starts
// outside at each line).
QByteArray replaceOutsideQuotes(const QByteArray& line, const QByteArray& replacement)
{
    QByteArray out;
    out.reserve(line.size() + line.size() / 4);
    bool inside = false;
    for (const char c : line) {
        if (c == '"')
            inside = !inside;
        if (c == ',' && !inside)
            out.append(replacement);
        else
            out.append(c);
    }
    return out;
}

// One line in, zero or one text out.
using LineProcess = std::function<std::optional<QByteArray>(const QByteArray& line)>;

// The processed text in the file's place, whole, through the safe save (the
// file keeps its access rights); tried again while it fails, as a file held
// open elsewhere may be let go.
int replaceFile(const QString& path, const QByteArray& text)
{
    const ReplaceRetries retries = replaceRetries();
    int failure = 0;
    for (int attempt = 1;; ++attempt) {
        if (platform::safesave::saveWhole(path, text, nullptr, &failure))
            return TM_OK;
        if (attempt >= retries.attempts || failure == platform::readfiles::kTargetIsInput || failure == ENOSPC)
            break;
        QThread::msleep(static_cast<unsigned long>(retries.delayMs));
    }
    return TM_EMPTY_OR_NO_WILDCARD;
}

int inPlace(const QString& path, const LineProcess& process)
{
    LineReader in(path);
    if (!in.isOpen())
        return TM_SOURCE_MISSING;
    TextWriter out(path);
    if (!out.isOpen())
        return TM_EMPTY_OR_NO_WILDCARD;
    QByteArray line;
    bool ok = true;
    while (ok && in.next(&line)) {
        if (const std::optional<QByteArray> result = process(line))
            ok = out.write(*result);
    }
    in.file().close();
    return ok ? replaceFile(path, out.text()) : TM_EMPTY_OR_NO_WILDCARD;
}

// Process 11: control characters inside double quotes are dropped; the
// quote state runs through the whole file.
int dropControlsInQuotes(const QString& path)
{
    bool inside = false;
    return inPlace(path, [&inside](const QByteArray& line) -> std::optional<QByteArray> {
        QByteArray out;
        out.reserve(line.size());
        for (const char c : line) {
            if (c == '"')
                inside = !inside;
            if (inside && static_cast<unsigned char>(c) < 32)
                continue;
            out.append(c);
        }
        return out;
    });
}

int keepColumns(const QString& path, const QString& list)
{
    if (list.contains(QLatin1Char('*')))
        return TM_OK;
    const NumberRanges pairs = ParseNumberRanges(list, 25000);
    if (pairs.empty())
        return TM_BAD_SHEET_LIST;
    const int result = inPlace(path, [&pairs](const QByteArray& line) -> std::optional<QByteArray> {
        QByteArray text = line;
        if (text.endsWith('\n') || text.endsWith('\r'))
            text.back() = ' ';
        const QList<QByteArray> fields = text.split(',');
        QList<QByteArray> pieces;
        for (const auto& [a, b] : pairs) {
            const int from = std::min(a, b);
            const int to = std::max(a, b);
            if (from < 1)
                break;
            QList<QByteArray> taken;
            for (int n = from; n <= to && n <= fields.size(); ++n)
                taken.append(fields.at(n - 1));
            pieces.append(taken.join(','));
        }
        return pieces.join(',') + '\n';
    });
    QThread::msleep(1);
    return result;
}

int keepLines(const QString& path, const QString& list)
{
    if (list.contains(QLatin1Char('*')))
        return TM_OK;
    const NumberRanges pairs = ParseNumberRanges(list, 25000);
    if (pairs.empty())
        return TM_BAD_SHEET_LIST;
    int k = 0;
    return inPlace(path, [&](const QByteArray& line) -> std::optional<QByteArray> {
        ++k;
        if (IsInNumberRanges(pairs, k))
            return line;
        return std::nullopt;
    });
}

std::optional<QByteArray> dropEmptyLine(const QByteArray& line)
{
    const QByteArray trimmed = rtrimmed(line);
    for (const char c : trimmed) {
        if (c != ',' && c != ' ')
            return line;
    }
    return std::nullopt;
}

// --- Gathering the processed files into one.

bool sameFile(const QString& a, const QString& b)
{
    return platform::safesave::isSameFile(a, b) || QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool isGathering(int process)
{
    return process == 1 || process == 2 || process == 3 || process == 12 || process == 13 || process == 100;
}

int concatenateLines(const QString& output, int skipFirst)
{
    const QStringList inputs = ProcessedTargets();
    TextWriter out(output);
    if (!out.isOpen())
        return TM_EMPTY_OR_NO_WILDCARD;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        LineReader in(inputs.at(i));
        if (!in.isOpen())
            return TM_SOURCE_MISSING;
        QByteArray line;
        bool first = true;
        while (in.next(&line)) {
            const bool skip = first && (skipFirst == 2 || (skipFirst == 1 && i > 0));
            first = false;
            if (!skip && !out.write(line))
                return TM_EMPTY_OR_NO_WILDCARD;
        }
    }
    return out.close() ? TM_OK : TM_EMPTY_OR_NO_WILDCARD;
}

int concatenateUtf16(const QString& output)
{
    const QStringList inputs = ProcessedTargets();
    if (!platform::safesave::isWritableTarget(output))
        return TM_EMPTY_OR_NO_WILDCARD;
    QByteArray out;
    bool markWritten = false;
    for (const QString& input : inputs) {
        QFile in(input);
        if (!in.open(QIODevice::ReadOnly))
            return TM_SOURCE_MISSING;
        const QByteArray data = in.readAll();
        QByteArray kept;
        kept.reserve(data.size());
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            const bool mark =
                static_cast<unsigned char>(data[i]) == 0xFF && static_cast<unsigned char>(data[i + 1]) == 0xFE;
            if (mark) {
                if (markWritten)
                    continue;
                markWritten = true;
            }
            kept.append(data[i]);
            kept.append(data[i + 1]);
        }
        out += kept;
    }
    return platform::safesave::saveWhole(output, out) ? TM_OK : TM_EMPTY_OR_NO_WILDCARD;
}

// Processes 3 and 100: each line followed by the name and the folder of
// the document it was converted from.
int concatenateWithSources(const QString& output, bool dropEmptyFirst)
{
    const QStringList inputs = ProcessedTargets();
    const QStringList sources = ProcessedSources();
    TextWriter out(output);
    if (!out.isOpen())
        return TM_EMPTY_OR_NO_WILDCARD;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const QString& input = inputs.at(i);
        if (dropEmptyFirst) {
            const int r = inPlace(input, dropEmptyLine);
            if (r != TM_OK)
                return r;
        }
        const int r = dropControlsInQuotes(input);
        if (r != TM_OK)
            return r;
        LineReader in(input);
        if (!in.isOpen())
            return TM_SOURCE_MISSING;
        const QString source = sources.value(i);
        const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
        const QByteArray name = source.mid(slash + 1).toUtf8();
        const QByteArray folder = source.left(slash + 1).toUtf8();
        QByteArray line;
        bool first = true;
        while (in.next(&line)) {
            QByteArray text;
            if (first) {
                first = false;
                if (i > 0)
                    continue;
                text = withoutLf(line) + ",QuillonFile,QuillonFilePath \n";
            } else {
                text = withoutLf(line) + ',' + name + ',' + folder + '\n';
            }
            if (!out.write(text))
                return TM_EMPTY_OR_NO_WILDCARD;
        }
    }
    return out.close() ? TM_OK : TM_EMPTY_OR_NO_WILDCARD;
}

int gather(int process, const QString& output)
{
    const QStringList& inputs = ProcessedTargets();
    if (process == 1 && inputs.size() == 1 && inputs.front() == output)
        return TM_OK;
    // Emptying the output would destroy an input it is also.
    for (const QString& input : inputs) {
        if (sameFile(input, output))
            return TM_EMPTY_OR_NO_WILDCARD;
    }
    switch (process) {
    case 1: return concatenateLines(output, 0);
    case 2: return concatenateLines(output, 1);
    case 12: return concatenateLines(output, 2);
    case 13: return concatenateUtf16(output);
    case 3: return concatenateWithSources(output, false);
    default: return concatenateWithSources(output, true);
    }
}

} // namespace

ReplaceRetries& replaceRetries()
{
    static ReplaceRetries retries;
    return retries;
}

int RunSpecialProcess(int process, const QString& path, const QString& extra)
{
    switch (process) {
    case 0: return TM_OK;
    case 1:
    case 2:
    case 3:
    case 12:
    case 13:
    case 100: return gather(process, path);
    case 4: return keepColumns(path, extra);
    case 5: return keepLines(path, extra);
    case 6: return inPlace(path, dropEmptyLine);
    case 7:
        return inPlace(path, [](const QByteArray& line) -> std::optional<QByteArray> {
            return replaceOutsideQuotes(line, QByteArrayLiteral(" , "));
        });
    case 8:
        return inPlace(path, [](const QByteArray& line) -> std::optional<QByteArray> {
            QByteArray text = withoutLf(line);
            while (text.size() > 1 && text.endsWith(','))
                text.chop(1);
            return text + '\n';
        });
    case 9:
        return inPlace(path, [](const QByteArray& line) -> std::optional<QByteArray> {
            QByteArray text = withoutLf(line);
            text.replace(",", "\",\"");
            return '"' + text + "\"\n";
        });
    case 10: {
        const int result = inPlace(path, [](const QByteArray& line) -> std::optional<QByteArray> {
            QByteArray text = line;
            if (text.endsWith('\n'))
                text.back() = ' ';
            text = rtrimmed(text);
            if (text.isEmpty())
                return std::nullopt;
            return text + '\n';
        });
        QThread::msleep(1);
        return result;
    }
    case 11: return dropControlsInQuotes(path);
    case 20: {
        // Without a replacement character the delimiter would vanish and
        // the fields run together.
        const QByteArray replacement = extra.left(1).toUtf8();
        if (replacement.isEmpty())
            return TM_BAD_SHEET_LIST;
        return inPlace(path, [replacement](const QByteArray& line) -> std::optional<QByteArray> {
            return replaceOutsideQuotes(line, replacement);
        });
    }
    default: return TM_UNKNOWN_PROCESS;
    }
}

int SpecialProcessing(int process, const QString& targetFile, const QString& extra)
{
    if (targetFile.isEmpty() && ProcessedTargets().isEmpty())
        return TM_CONVERSION_FAILED;
    if (!targetFile.isEmpty())
        return RunSpecialProcess(process, targetFile, extra);
    // Without a named output a gathering process would append each file to
    // itself.
    if (isGathering(process))
        return TM_CONVERSION_FAILED;
    const QStringList targets = ProcessedTargets();
    int result = TM_OK;
    for (const QString& target : targets) {
        result = RunSpecialProcess(process, target, extra);
        if (result < 0)
            return result;
    }
    return result;
}

} // namespace textmorph
