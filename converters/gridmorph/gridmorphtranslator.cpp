// The control's own translator.
#include "converters/gridmorph/gridmorphtranslator.h"

#include "platform/core/ini.h"
#include "platform/core/safesave.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace gridmorph {

namespace {

const QString kSection = QStringLiteral("Language");

// The folder of the library holding this code.
QString controlFolder()
{
    Dl_info info{};
    // dladdr maps this function's own address to the library or program file it was loaded from,
    // so the result does not depend on the working directory unless the lookup fails.
    if (::dladdr(reinterpret_cast<void*>(&controlFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return QDir::currentPath();
}

// The quoted texts of one line: "a","b" gives a and b.
QStringList quotedTexts(const QString& line)
{
    QStringList out;
    qsizetype at = 0;
    while (true) {
        const qsizetype open = line.indexOf(QLatin1Char('"'), at);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
        // An opening quote with no partner ends the scan, and the texts found so far are kept.
        // There is no escape for a quote inside a text.
        if (close < 0)
            break;
        out << line.mid(open + 1, close - open - 1);
        at = close + 1;
    }
    return out;
}

} // namespace

Translator& Translator::instance()
{
    static Translator translator;
    return translator;
}

void Translator::setFiles(const QString& iniFile, const QString& languageFile)
{
    m_iniFile = iniFile;
    m_languageFile = languageFile;
}

QString Translator::LanguageFilePath(const QString& language) const
{
    if (!m_languageFile.isEmpty())
        return m_languageFile;
    return controlFolder() + QStringLiteral("/Languages/") + language + QStringLiteral("-Gridmorph.txt");
}

void Translator::InitializeTranslator()
{
    // A second call starts afresh: load adds to m_dictionary, so entries of the language used
    // before would otherwise remain.
    m_dictionary.clear();
    m_loadedFile.clear();
    QString language = platform::ini::readString(m_iniFile, kSection, QStringLiteral("Language_Code"), QString());
    if (language.trimmed().isEmpty()) {
        language = QStringLiteral("English");
        platform::ini::writeString(m_iniFile, kSection, QStringLiteral("Language_Code"), language);
    }
    m_language = language;
    // English is the language of the texts themselves, so no file is loaded and m_loadedFile stays
    // empty.
    if (language.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0) {
        QString why;
        const QString path = LanguageFilePath(language);
        if (!load(path, &why)) {
            platform::ui::message(why + QLatin1Char('\n') + QStringLiteral("Defaulting to English"),
                                  QStringLiteral("Error"), platform::ui::Icon::Warning);
            m_language = QStringLiteral("English");
            m_dictionary.clear();
            platform::ini::writeString(m_iniFile, kSection, QStringLiteral("Language_Code"), m_language);
        }
    }
    m_font = platform::ini::readString(m_iniFile, kSection, QStringLiteral("Language_Font"), QString());
}

bool Translator::load(const QString& path, QString* why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("The language file %1 cannot be read.").arg(path);
        return false;
    }
    const QByteArray data = file.readAll();
    m_utf16 = data.startsWith("\xFF\xFE");
    // The two mark bytes are skipped and the rest is counted in 16-bit units: 9 bytes give (9 - 2)
    // / 2 = 3 units, the odd last byte being dropped.
    const QString text =
        m_utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData() + 2), (data.size() - 2) / 2)
                : QString::fromUtf8(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("\"****")))
            break;
        if (line.startsWith(QLatin1String("\"!")))
            continue;
        const QStringList texts = quotedTexts(line);
        // value(1) gives an empty string when the line holds one text; Translate takes that as
        // known but untranslated. A later line with the same first text replaces the earlier one.
        if (!texts.isEmpty())
            m_dictionary.insert(texts.at(0), texts.value(1));
    }
    // Set after the whole file has been read, as append writes to this file and does nothing while
    // the name is empty.
    m_loadedFile = path;
    return true;
}

void Translator::append(const QString& text)
{
    if (m_loadedFile.isEmpty())
        return;
    // The whole line or nothing, through the safe save's append.
    const QString line = QLatin1Char('"') + text + QStringLiteral("\"\r\n");
    // The bytes follow the encoding found by load, since a line in the other one would garble the
    // file. In UTF-16 each unit takes two bytes, and no new mark is written.
    platform::safesave::appendWhole(m_loadedFile,
                                    m_utf16 ? QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2)
                                            : line.toUtf8());
}

QString Translator::Translate(const QString& text)
{
    if (text.trimmed().isEmpty())
        return text;
    const auto it = m_dictionary.constFind(text);
    if (it != m_dictionary.constEnd())
        return it->isEmpty() ? text : *it;
    // Recorded as untranslated before the append, so the next call finds it above and does not
    // append it a second time.
    m_dictionary.insert(text, QString());
    if (m_language.compare(QLatin1String("English"), Qt::CaseInsensitive) != 0)
        append(text);
    return text;
}

} // namespace gridmorph
