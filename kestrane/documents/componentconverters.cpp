#include "kestrane/documents/componentconverters.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "platform/com/com.h"
#include "platform/core/textfile.h"

#include <QFile>
#include <QObject>

namespace {

const QString kTextmorphProgId = QStringLiteral("Textmorph2.Textmorph2Ctrl");
const QString kLf = QStringLiteral("\n");

void logLine(const QString& text)
{
    LogMessage(text, gsLogFile, gbShowMessageBoxes);
}

void logToFileOnly(const QString& text)
{
    LogMessage(text, gsLogFile, false);
}

QString notAvailable(const QString& component)
{
    return Translate(QStringLiteral("The component needed for this document type is not available: ")) + component;
}

bool readAll(const QString& path, QByteArray* bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return true;
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

// Lines as the delimited-text library sees them in text mode: a line is
// empty when nothing stands between two line ends.
QByteArray withoutEmptyLines(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    qsizetype start = 0;
    while (start < in.size()) {
        qsizetype end = in.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = in.size();
        QByteArray line = in.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty()) {
            out += line;
            if (!last)
                out += "\r\n";
        }
        start = end + 1;
    }
    return out;
}

} // namespace

ComponentConverters::ComponentConverters(QObject* textmorph)
    : m_textmorph(textmorph)
{}

ComponentConverters::~ComponentConverters() = default;

QObject* ComponentConverters::textmorph()
{
    if (m_textmorph)
        return m_textmorph;
    if (m_triedTextmorph)
        return nullptr;
    m_triedTextmorph = true;
    QString reason;
    m_ownTextmorph.reset(platform::com::tryCreateObject(kTextmorphProgId, &reason));
    if (!m_ownTextmorph)
        return nullptr;
    platform::com::setProperty(m_ownTextmorph.get(), QStringLiteral("OptimizeForSpeed"), false);
    m_textmorph = m_ownTextmorph.get();
    return m_textmorph;
}

platform::com::FlatLibrary* ComponentConverters::fieldsmith()
{
    if (!m_fieldsmith)
        m_fieldsmith = std::make_unique<platform::com::FlatLibrary>(QStringLiteral("Fieldsmith"));
    return m_fieldsmith->load() ? m_fieldsmith.get() : nullptr;
}

bool ComponentConverters::ConverterWordDoc(const QString& txtSourceFile, const QString& txtTargetFile,
                                           int ConversionType, const QStringList& passwords)
{
    QObject* tm = textmorph();
    if (!tm) {
        logLine(Translate(QStringLiteral("Failed to Convert.  Check that MS Word is installed")));
        return false;
    }
    // From the first word-processor document on, the control keeps its word
    // processor until the window lets it go (OptimizeForSpeed off when it
    // unloads): both documents of a comparison, and every reload, use one
    // office process instead of starting one per document. A window that
    // loads no such document starts none.
    if (!m_keepingWordProcessor) {
        m_keepingWordProcessor = true;
        try {
            platform::com::setProperty(tm, QStringLiteral("OptimizeForSpeed"), true);
        } catch (const platform::com::AutomationError&) {
            // A control without the property converts as before.
        }
    }
    int result = -10;
    try {
        static const char* const names[] = {"InputFile_PassWord", "InputFile_PassWord_TW", "InputFileTemplate_PassWord",
                                            "InputFileTemplate_PassWord_TW"};
        for (int i = 0; i < 4; ++i)
            platform::com::setProperty(tm, QLatin1String(names[i]), passwords.value(i));
        result = platform::com::invoke(tm, QStringLiteral("OpenWordSaveAs"),
                                       QVariantList{txtSourceFile, txtTargetFile, ConversionType})
                     .toInt();
    } catch (const platform::com::AutomationError& e) {
        logLine(e.description());
        return false;
    }
    switch (result) {
    case 0: return true;
    case -2:
        logLine(Translate(QStringLiteral("Source file is invalid")) + QStringLiteral(" \n  ") + txtSourceFile);
        break;
    case -3: logLine(Translate(QStringLiteral("Failed to Convert.  Check that MS Word is installed"))); break;
    case -8: logLine(Translate(QStringLiteral("Source or Target file path is empty"))); break;
    case -9: logLine(Translate(QStringLiteral("File is password protected"))); break;
    case -10: logLine(platform::com::getProperty(tm, QStringLiteral("ErrorString")).toString()); break;
    default: break;
    }
    return false;
}

bool ComponentConverters::ConverterPDFToTxt(const QString& sFileName, const QString&)
{
    logToFileOnly(Translate(QStringLiteral("Leafmorph: Failed to convert.  "))
                  + notAvailable(QStringLiteral("Leafmorph")) + kLf + kLf + sFileName);
    return false;
}

bool ComponentConverters::ConverterPDFToRTF(const QString& sFileName, const QString&)
{
    logToFileOnly(Translate(QStringLiteral("LCCBB: Failed to convert.  "))
                  + Translate(QStringLiteral(
                      "Unable to load conversion library. Program installed incorrectly, please reinstall."))
                  + kLf + kLf + sFileName);
    return false;
}

bool ComponentConverters::bPrepareExcelFileForComparing(const QString& sFileName, const QString&,
                                                        clsCompareFileOptions&, bool, const QString&)
{
    logLine(QStringLiteral("LoadFileIntoEditor(): ") + Translate(QStringLiteral("Unable to convert spreadsheet.")) + kLf
            + kLf + sFileName);
    return false;
}

bool ComponentConverters::bPreparePowerPointFileForComparing(const QString& sFileName, const QString&,
                                                             clsCompareFileOptions&, bool)
{
    logLine(QStringLiteral("LoadFileIntoEditor(): ") + Translate(QStringLiteral("Unable to convert PPT file.  ")) + kLf
            + kLf + notAvailable(QStringLiteral("Slidemorph")) + kLf + kLf + sFileName);
    return false;
}

bool ComponentConverters::IsFileUnicode(const QString& sFileName)
{
    QFile f(sFileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(10);
    // A byte-order mark decides at once, also for files too short for the
    // library's statistical test (which pads them with zero words).
    const auto enc = platform::textfile::detectEncoding(head);
    if (enc == platform::textfile::Encoding::Utf16LE || enc == platform::textfile::Encoding::Utf16BE)
        return true;
    platform::com::FlatLibrary* lib = fieldsmith();
    if (!lib)
        return false;
    auto fn = reinterpret_cast<int (*)(const char*)>(lib->tryResolve("IsUnicodeFile"));
    return fn && fn(sFileName.toUtf8().constData()) == 1;
}

bool ComponentConverters::ConvertUnicodeText(const QString& sFileName, const QString& File_cnvt)
{
    QByteArray bytes;
    if (!readAll(sFileName, &bytes))
        return false;
    const auto enc = platform::textfile::detectEncoding(bytes);
    QString text;
    if (enc == platform::textfile::Encoding::Utf16LE || enc == platform::textfile::Encoding::Utf16BE) {
        text = platform::textfile::decode(bytes);
    } else {
        // Recognised as UTF-16 without a mark: little-endian, as written on
        // the systems such files come from.
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }
    return writeAll(File_cnvt, text.toUtf8());
}

void ComponentConverters::csvRemoveEmptyLines(const QString& sIn, const QString& sOut)
{
    if (platform::com::FlatLibrary* lib = fieldsmith()) {
        if (auto fn =
                reinterpret_cast<int (*)(const char*, const char*)>(lib->tryResolve("RemoveEmptyLinesFromCSVFile"))) {
            fn(sIn.toUtf8().constData(), sOut.toUtf8().constData());
            return;
        }
    }
    DeleteEmptyLinesFromTextFile(sIn, sOut);
}

void ComponentConverters::DeleteEmptyLinesFromTextFile(const QString& sIn, const QString& sOut)
{
    if (platform::com::FlatLibrary* lib = fieldsmith()) {
        if (auto fn =
                reinterpret_cast<int (*)(const char*, const char*)>(lib->tryResolve("DeleteEmptyLinesFromTextFile"))) {
            fn(sIn.toUtf8().constData(), sOut.toUtf8().constData());
            return;
        }
    }
    // Without the library the same rewrite is done here, so the option
    // still works.
    QByteArray bytes;
    if (readAll(sIn, &bytes))
        writeAll(sOut, withoutEmptyLines(bytes));
}
