// SeekloomOffice: the find-in-files control's way into the office layer,
// kept in a library of its own so that only office conversions need
// LibreOffice. One export, loaded by name at the first conversion.
#include "platform/com/com.h"
#include "platform/office/officeerrors.h"
#include "platform/office/textexport.h"
#include "platform/office/wordapplication.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

void copyReason(const QString& text, char* why, int whySize)
{
    if (!why || whySize <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    const int n = std::min<int>(int(bytes.size()), whySize - 1);
    std::memcpy(why, bytes.constData(), size_t(n));
    why[n] = '\0';
}

} // namespace

// Saves a word-processor document (kind 1: plain text, UTF-8, CR LF) or a
// spreadsheet (kind 2: its first sheet, tab-separated) as text into
// target. Answers 0 when target holds the text, 1 when no office could be
// started, 2 when the office could not make the copy; why receives the
// reason (UTF-8, cut to whySize - 1 bytes).
extern "C" Q_DECL_EXPORT int SeekloomSaveOfficeDocAsText(int kind, const char* source, const char* target, char* why,
                                                         int whySize)
{
    using platform::com::AutomationError;
    using namespace platform::office;
    copyReason(QString(), why, whySize);
    if (!source || !target || (kind != 1 && kind != 2)) {
        copyReason(QStringLiteral("Invalid arguments."), why, whySize);
        return 2;
    }
    const QString from = QFile::decodeName(source);
    const QString to = QFile::decodeName(target);
    try {
        if (kind == 2) {
            saveSpreadsheetAsText(from, to);
            return 0;
        }
        std::unique_ptr<WordApplication> word = libreOfficeWordFactory()();
        try {
            WordOpenArguments open;
            open.fileName = from;
            open.readOnly = true;
            word->documentsOpen(open);
            WordSaveAsArguments save;
            save.fileName = to;
            save.fileFormat = 2; // plain text
            word->activeDocumentSaveAs(save);
            word->activeDocumentClose(false);
        } catch (...) {
            try {
                word->quit();
            } catch (...) {
            }
            throw;
        }
        word->quit();
        return 0;
    } catch (const AutomationError& e) {
        copyReason(e.description(), why, whySize);
        return e.number() == ErrCannotStart ? 1 : 2;
    } catch (const std::exception& e) {
        copyReason(QString::fromLocal8Bit(e.what()), why, whySize);
        return 2;
    } catch (...) {
        copyReason(QStringLiteral("The office application failed."), why, whySize);
        return 2;
    }
}
