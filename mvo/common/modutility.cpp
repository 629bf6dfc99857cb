/*
 * Small helpers that mostly hand file work to the platform layer: recent lists go to its list
 * routines with the settings file's name filled in, while the log and the word file are both
 * replaced whole through saveWhole. The text routines build their result in one pass over the
 * characters. The progress counter is the one value kept between calls; ProgressText advances it
 * for every caller and ResetProgressText clears it.
 */
#include "mvo/common/modutility.h"

#include "mvo/common/globals.h"
#include "platform/core/filecopy.h"
#include "platform/core/folders.h"
#include "platform/core/mrulist.h"
#include "platform/core/safesave.h"
#include "platform/core/ui.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <filesystem>

namespace {

int g_progressCounter = 0;

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString TrimAtNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

void AddToMRU(QStringList& list, const QString& item)
{
    platform::mru::addItem(list, item);
}

void SaveMRUToIni(const QString& listName, const QStringList& added)
{
    platform::mru::saveAdded(gsIniFileClassic, listName, added);
}

void LoadMRUFromIni(const QString& listName, QStringList& list)
{
    platform::mru::load(gsIniFileClassic, listName, list);
}

bool FileExists(const QString& path)
{
    return platform::fileExists(path);
}

bool IsSameFileClassic(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // With an error_code the test does not throw for a file that cannot be examined; such a pair
    // counts as not the same.
    std::error_code error;
    return std::filesystem::equivalent(QFile::encodeName(a).toStdString(), QFile::encodeName(b).toStdString(), error)
           && !error;
}

bool LogMessage(const QString& text, const QString& logFile, bool bShowMessageBox)
{
    bool written = true;
    if (!logFile.isEmpty()) {
        // The log holds the latest message only; it replaces the earlier one
        // whole, and a pipe or device named as the log is refused unopened.
        QString error;
        written = platform::safesave::saveWhole(logFile, (text + kCrLf).toUtf8(), &error);
        if (!written)
            std::fprintf(stderr, "%s\n",
                         (QStringLiteral("Cannot write to the log file ") + logFile + QStringLiteral(" (") + error
                          + QStringLiteral("): ") + text)
                             .toLocal8Bit()
                             .constData());
    }
    // The box appears even after a failed write, which only stderr and the return value report.
    if (bShowMessageBox)
        platform::ui::message(text, ProgramTitleClassic(), platform::ui::Icon::Information);
    return written;
}

bool CopyFileSafe(const QString& source, const QString& target, short& errorNumber)
{
    // Only the application's own thread runs events here; a worker thread goes straight to the
    // copy. The handlers run before the copy starts, so they can change state the caller relies
    // on.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    const short e = platform::copyFileOver(source, target);
    // On success errorNumber keeps its earlier value, so callers must test the return value.
    if (e != 0)
        errorNumber = e;
    return e == 0;
}

QString StringToCode(const QString& text)
{
    QString result;
    // True while a quoted run still lacks its closing quote. For a, code 0, b the run closes
    // before the code and a new one opens after it: "a" & vbNullChar & "b".
    bool open = false;
    for (const QChar c : text) {
        if (c.unicode() >= 32) {
            if (!open)
                result += QLatin1Char('"');
            open = true;
            result += c == QLatin1Char('"') ? QStringLiteral("\"\"") : QString(c);
            continue;
        }
        if (open)
            result += QStringLiteral("\" & ");
        open = false;
        switch (c.unicode()) {
        case 0: result += QStringLiteral("vbNullChar & "); break;
        case 9: result += QStringLiteral("  "); break;
        case 10: result += QStringLiteral("<LF> & "); break;
        case 13: result += QStringLiteral("<CR>& "); break;
        default: result += QStringLiteral("Chr$(") + QString::number(c.unicode()) + QStringLiteral(") & "); break;
        }
    }
    // A text ending in code 1 would otherwise end with a joining " & " that has nothing after it.
    if (open)
        result += QLatin1Char('"');
    else if (result.endsWith(QStringLiteral(" & ")))
        result.chop(3);
    result.replace(QStringLiteral("vbCr & vbLf"), QStringLiteral("vbCrLf"));
    if (result.isEmpty())
        result = QStringLiteral("\"\"");
    return result;
}

QString ProgressText(const QString& text)
{
    // The call that returns 80 characters leaves the counter at 81, so the next one starts again
    // at 0: a cycle of 81 calls.
    if (g_progressCounter > 80)
        g_progressCounter = 0;
    const QString part = text.left(g_progressCounter);
    ++g_progressCounter;
    return part;
}

void ResetProgressText()
{
    g_progressCounter = 0;
}

bool IsWordSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == 10 || u == 13 || u == 32 || u == 7;
}

bool WriteWordsAsLines(const QString& text, const QString& path)
{
    QString out;
    QString word;
    for (const QChar c : text) {
        // The separator stays on its word, so "a", two blanks, "b" gives three lines: "a ", " "
        // and "b".
        word += c;
        if (IsWordSeparator(c)) {
            out += word + kCrLf;
            word.clear();
        }
    }
    if (!word.isEmpty())
        out += word + kCrLf;
    return platform::safesave::saveWhole(path, out.toUtf8());
}
