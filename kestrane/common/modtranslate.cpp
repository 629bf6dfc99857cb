// Translator and language files.
#include "kestrane/common/modtranslate.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/versioninfo.h"
#include "platform/core/filecopy.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/safesave.h"
#include "platform/core/textfile.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>

#include <utility>

QString gsLanguage = QStringLiteral("English");
QString gsLanguageFile;
short giLanguageFileFormat = 0;
QString gsLanguageFont;
short giUserLCID = 1033;
QString gsProductName = programVersionRecord().productName;

namespace {

const QString kEnglish = QStringLiteral("English");
const QString kSection = QStringLiteral("Language");
const QString kTranslateFalse = QStringLiteral("TranslateFalse");
constexpr int kLanguageKeyBuffer = 128;

// Texts to show, keyed by the English text exactly as the code writes it.
QMutex g_dictionaryMutex;
QHash<QString, QString> g_dictionary;
// Set while an append failure is being reported, so the report's own texts
// never append again.
bool g_reportingAppendFailure = false;

// Asks the user for a language on a first start; installed by the widgets.
LanguageChooser g_languageChooser;

struct TranslatorError
{
    unsigned number;
    QString description;
};

QString iniPath()
{
    return gsIniFile.isEmpty() ? platform::kestraneIniPath() : gsIniFile;
}

bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

bool lookup(const QString& text, QString* value)
{
    QMutexLocker locker(&g_dictionaryMutex);
    const auto it = g_dictionary.constFind(text);
    if (it == g_dictionary.constEnd())
        return false;
    *value = it.value();
    return true;
}

// Translation without side effects: for the texts of the append-failure box.
QString lookupOnly(const QString& text)
{
    QString value;
    return lookup(text, &value) ? value : text;
}

// A language names a file inside the Languages folder: a code that holds a
// path separator or ".." would read (and append to) a file elsewhere.
bool isSafeLanguageName(const QString& language)
{
    return !language.contains(QLatin1Char('/')) && !language.contains(QLatin1Char('\\'))
           && !language.contains(QStringLiteral("..")) && !language.contains(QChar(0));
}

QString languageFileName(const QString& language)
{
    return language + QLatin1Char('-') + gsProductName + QStringLiteral(".txt");
}

// Folders searched for language files: the user's writable copy first (when
// the program folder is read-only), then the shipped files.
QStringList languageFolders()
{
    QStringList folders;
    const QString data = platform::joinPath(platform::programDataFolder(), QStringLiteral("Languages"));
    const QString shipped = LanguagesFolder();
    if (QFileInfo(data).absoluteFilePath() != QFileInfo(shipped).absoluteFilePath())
        folders << data;
    folders << shipped;
    return folders;
}

// The real name of a file in a folder, matched without regard to case.
QString findCaseInsensitive(const QString& folder, const QString& name)
{
    const QString exact = platform::joinPath(folder, name);
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Readable);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return platform::joinPath(folder, entry);
    }
    return QString();
}

bool readRegularFile(const QString& path, QByteArray* bytes)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

bool startsWith(const QByteArray& bytes, const char* prefix)
{
    return bytes.startsWith(QByteArray(prefix));
}

QString decodeLanguageFile(const QByteArray& bytes, short format)
{
    if (format == -1) {
        QByteArray body = bytes;
        if (startsWith(body, "\xFF\xFE"))
            body.remove(0, 2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
    }
    QByteArray body = bytes;
    if (startsWith(body, "\xEF\xBB\xBF"))
        body.remove(0, 3);
    // A file saved in a legacy code page must not turn into replacement
    // characters, which would then never match the program's texts.
    if (platform::textfile::isValidUtf8(body))
        return QString::fromUtf8(body);
    return platform::textfile::decodeWindows1252(body);
}

QByteArray encodeLanguageLine(const QString& line, short format)
{
    if (format == -1)
        return QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    return line.toUtf8();
}

// Parses a language file's text into pairs; false when a line is too short
// for its cuts.
bool parseLanguageText(const QString& text, QHash<QString, QString>* pairs)
{
    const QString separator = QStringLiteral("\",\"");
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QStringLiteral("\"!")) || line.trimmed().isEmpty())
            continue;
        if (line.startsWith(QStringLiteral("\"****")))
            break;
        QString english;
        QString translation;
        if (line.contains(separator)) {
            const QStringList fields = line.split(separator);
            if (fields.at(0).isEmpty() || fields.at(1).isEmpty())
                return false;
            english = fields.at(0).mid(1);
            translation = fields.at(1).left(fields.at(1).size() - 1);
        } else {
            if (line.size() < 2)
                return false;
            english = line.mid(1, line.size() - 2);
            translation = english;
        }
        if (!pairs->contains(english))
            pairs->insert(english, translation);
    }
    return true;
}

void reportAppendFailure()
{
    g_reportingAppendFailure = true;
    platform::ui::message(lookupOnly(QStringLiteral("Unable to add to Language file")),
                          lookupOnly(QStringLiteral("Error")), platform::ui::Icon::Warning);
    g_reportingAppendFailure = false;
}

// When the shipped file cannot be written (a read-only install), texts are
// collected in a copy under the user's data folder, which is read first on
// the next start.
bool ensureWritableLanguageFile()
{
    const QFileInfo current(gsLanguageFile);
    if (current.isWritable())
        return true;
    const QString dataFolder = platform::joinPath(platform::programDataFolder(), QStringLiteral("Languages"));
    const QString copy = platform::joinPath(dataFolder, current.fileName());
    if (QFileInfo(copy).absoluteFilePath() == current.absoluteFilePath())
        return false;
    if (!QFileInfo(copy).exists()) {
        if (!QDir().mkpath(dataFolder) || platform::copyFileOver(gsLanguageFile, copy) != 0)
            return false;
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    }
    gsLanguageFile = copy;
    return QFileInfo(copy).isWritable();
}

// Where a language file's text ends: a wide file of odd length ends in a
// stray byte, which is no part of its text.
qint64 textEnd(qint64 size, short format)
{
    return format == -1 ? size - size % 2 : size;
}

// What the file's last line lacks of its line break: nothing, the line feed
// (the text ends in a carriage return, say a wide "\r\n" cut in half), or
// both.
QString missingLineBreak(QFile& file, short format)
{
    const qint64 size = textEnd(file.size(), format);
    const int width = format == -1 ? 2 : 1;
    if (size < width)
        return QString();
    if (!file.seek(size - width))
        return QStringLiteral("\r\n");
    const QByteArray last = file.read(width);
    if (last == (format == -1 ? QByteArray("\n\0", 2) : QByteArray("\n")))
        return QString();
    if (last == (format == -1 ? QByteArray("\r\0", 2) : QByteArray("\r")))
        return QStringLiteral("\n");
    return QStringLiteral("\r\n");
}

void raise(unsigned number, const QString& text, const QString& path)
{
    throw TranslatorError{number, text + QStringLiteral(": ") + QStringLiteral("\r\n") + path};
}

} // namespace

QString LanguagesFolder()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("Languages"));
}

void ResetTranslationDictionary()
{
    QMutexLocker locker(&g_dictionaryMutex);
    g_dictionary.clear();
}

short LocaleToLcid(const QLocale& locale)
{
    struct Entry
    {
        QLocale::Language language;
        QLocale::Territory territory; // AnyTerritory: the language's main id
        short lcid;
    };
    static const Entry table[] = {
        {QLocale::English, QLocale::UnitedStates, 1033},    {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::Australia, 3081},       {QLocale::English, QLocale::Canada, 4105},
        {QLocale::English, QLocale::AnyTerritory, 1033},    {QLocale::Chinese, QLocale::Taiwan, 1028},
        {QLocale::Chinese, QLocale::China, 2052},           {QLocale::Chinese, QLocale::HongKong, 3076},
        {QLocale::Chinese, QLocale::Singapore, 4100},       {QLocale::Chinese, QLocale::Macao, 5124},
        {QLocale::Chinese, QLocale::AnyTerritory, 2052},    {QLocale::Japanese, QLocale::AnyTerritory, 1041},
        {QLocale::Korean, QLocale::AnyTerritory, 1042},     {QLocale::German, QLocale::Austria, 3079},
        {QLocale::German, QLocale::Switzerland, 2055},      {QLocale::German, QLocale::AnyTerritory, 1031},
        {QLocale::French, QLocale::Belgium, 2060},          {QLocale::French, QLocale::Canada, 3084},
        {QLocale::French, QLocale::Switzerland, 4108},      {QLocale::French, QLocale::AnyTerritory, 1036},
        {QLocale::Spanish, QLocale::Mexico, 2058},          {QLocale::Spanish, QLocale::AnyTerritory, 3082},
        {QLocale::Italian, QLocale::AnyTerritory, 1040},    {QLocale::Dutch, QLocale::Belgium, 2067},
        {QLocale::Dutch, QLocale::AnyTerritory, 1043},      {QLocale::Portuguese, QLocale::Brazil, 1046},
        {QLocale::Portuguese, QLocale::AnyTerritory, 2070}, {QLocale::Russian, QLocale::AnyTerritory, 1049},
        {QLocale::Polish, QLocale::AnyTerritory, 1045},     {QLocale::Swedish, QLocale::AnyTerritory, 1053},
        {QLocale::Danish, QLocale::AnyTerritory, 1030},     {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044},
        {QLocale::Finnish, QLocale::AnyTerritory, 1035},    {QLocale::Czech, QLocale::AnyTerritory, 1029},
        {QLocale::Hungarian, QLocale::AnyTerritory, 1038},  {QLocale::Greek, QLocale::AnyTerritory, 1032},
        {QLocale::Turkish, QLocale::AnyTerritory, 1055},    {QLocale::Hebrew, QLocale::AnyTerritory, 1037},
        {QLocale::Arabic, QLocale::AnyTerritory, 1025},
    };
    if (locale.language() == QLocale::C)
        return 1033;
    for (const Entry& e : table) {
        if (e.language == locale.language()
            && (e.territory == QLocale::AnyTerritory || e.territory == locale.territory()))
            return e.lcid;
    }
    return 0;
}

bool IsDoubleByteLcid(int lcid)
{
    switch (lcid) {
    case 1028:
    case 1041:
    case 1042:
    case 2052:
    case 3076:
    case 4100:
    case 5124: return true;
    default: return false;
    }
}

void InitializeTranslator()
{
    InitializeTranslator(QLocale::system());
}

void InitializeTranslator(const QLocale& userLocale)
{
    try {
        gsProductName = programVersionRecord().productName;
        giUserLCID = LocaleToLcid(userLocale);
        gbDoubleByteLanguage = IsDoubleByteLcid(giUserLCID);

        gsLanguage = GetLanguageCode();
        if (gsLanguage.isEmpty()) {
            gsLanguage = kEnglish;
            if (giUserLCID != 1033 && giUserLCID != 2057) {
                bool notice = false;
                // Without a chooser (no widgets in this process) English stays.
                if (g_languageChooser)
                    g_languageChooser(notice);
            }
            SaveLanguageCode(gsLanguage);
        }

        if (gsLanguage != kEnglish) {
            gsLanguageFile = LanguageFilePath(gsLanguage);
            if (!LanguageFileExists(gsLanguageFile))
                raise(kErrLanguageFileMissing, QStringLiteral("Unable to locate Language file"), gsLanguageFile);
            giLanguageFileFormat = DetectLanguageFileEncoding(gsLanguageFile);
            if (giLanguageFileFormat == 99)
                raise(kErrLanguageFileUnreadable, QStringLiteral("Unable to read Language file"), gsLanguageFile);
            if (!LoadLanguageFile())
                raise(kErrLanguageFileBroken, QStringLiteral("Unable to process Language file"), gsLanguageFile);
        } else {
            gsLanguageFile.clear();
        }

        gsLanguageFont = GetLanguageFont();
    } catch (const TranslatorError& error) {
        // English from here on: nothing may be appended to the broken file.
        gsLanguageFile.clear();
        gsLanguageFont.clear();
        platform::ui::message(error.description + QStringLiteral("\r\n") + QStringLiteral("Defaulting to English"),
                              QStringLiteral("Error"), platform::ui::Icon::Warning);
        gsLanguage = kEnglish;
    }
}

QString Translate(const QString& text)
{
    if (isBlank(text))
        return text;
    QString value;
    if (lookup(text, &value))
        return value;
    if (gsLanguage != kEnglish)
        AppendToLanguageFile(text);
    QMutexLocker locker(&g_dictionaryMutex);
    if (!g_dictionary.contains(text))
        g_dictionary.insert(text, text);
    return text;
}

void AppendToLanguageFile(const QString& text)
{
    if (isBlank(text) || gsLanguageFile.isEmpty() || g_reportingAppendFailure)
        return;
    const short format = giLanguageFileFormat;
    bool ok = ensureWritableLanguageFile();
    if (ok) {
        QFile file(gsLanguageFile);
        ok = platform::textfile::openRegularFile(gsLanguageFile, file);
        if (ok) {
            // A last line without its line break would swallow the new entry.
            QString line = QStringLiteral("\"") + text + QStringLiteral("\"\r\n");
            line.prepend(missingLineBreak(file, format));
            const qint64 size = file.size();
            // A wide file's stray last byte would take every text appended
            // after it one byte out of step: the file is written again
            // without it, whole, and only whole characters are added.
            if (textEnd(size, format) != size) {
                file.seek(0);
                const QByteArray kept = file.read(textEnd(size, format));
                file.close();
                ok = kept.size() == textEnd(size, format)
                     && platform::safesave::saveWhole(gsLanguageFile, kept + encodeLanguageLine(line, format));
            } else {
                file.close();
                ok = platform::safesave::appendWhole(gsLanguageFile, encodeLanguageLine(line, format));
            }
        }
    }
    if (!ok)
        reportAppendFailure();
}

short DetectLanguageFileEncoding(const QString& path)
{
    QByteArray bytes;
    if (!readRegularFile(path, &bytes))
        return 99;
    QByteArray ansi = bytes;
    if (startsWith(ansi, "\xEF\xBB\xBF"))
        ansi.remove(0, 3);
    // A second byte of zero is UTF-16 without a byte-order mark, whose first
    // byte also reads as a double quote.
    if (ansi.startsWith('"') && (ansi.size() < 2 || ansi.at(1) != '\0'))
        return 0;
    QByteArray wide = bytes;
    if (startsWith(wide, "\xFF\xFE"))
        wide.remove(0, 2);
    if (wide.size() >= 2 && wide.at(0) == '"' && wide.at(1) == '\0')
        return -1;
    return 99;
}

bool LoadLanguageFile()
{
    ResetTranslationDictionary();
    QByteArray bytes;
    QHash<QString, QString> pairs;
    if (!readRegularFile(gsLanguageFile, &bytes)
        || !parseLanguageText(decodeLanguageFile(bytes, giLanguageFileFormat), &pairs)) {
        // English for this run only: the user's choice stays saved, so a
        // file mended or a fault passed finds it again.
        gsLanguage = kEnglish;
        return false;
    }
    QMutexLocker locker(&g_dictionaryMutex);
    g_dictionary = std::move(pairs);
    return true;
}

QString LanguageFilePath(const QString& language)
{
    if (!isSafeLanguageName(language))
        return QString();
    const QString name = languageFileName(language);
    for (const QString& folder : languageFolders()) {
        const QString found = findCaseInsensitive(folder, name);
        if (!found.isEmpty())
            return found;
    }
    return platform::joinPath(LanguagesFolder(), name);
}

bool LanguageFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString GetLanguageCode()
{
    return platform::ini::readString(iniPath(), kSection, QStringLiteral("Language_Code"), QString(),
                                     kLanguageKeyBuffer);
}

void SaveLanguageCode(const QString& language)
{
    platform::ini::writeString(iniPath(), kSection, QStringLiteral("Language_Code"), language);
}

QString GetLanguageFont()
{
    return platform::ini::readString(iniPath(), kSection, QStringLiteral("Language_Font"), QString(),
                                     kLanguageKeyBuffer);
}

void SaveLanguageFont(const QString& fontName)
{
    platform::ini::writeString(iniPath(), kSection, QStringLiteral("Language_Font"), fontName);
}

QStringList AvailableLanguages()
{
    QStringList languages{kEnglish};
    const QString suffix = QLatin1Char('-') + gsProductName + QStringLiteral(".txt");
    for (const QString& folder : languageFolders()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& entry : entries) {
            const qsizetype at = entry.indexOf(suffix, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            const QString language = entry.left(at);
            if (!languages.contains(language, Qt::CaseInsensitive))
                languages << language;
        }
    }
    return languages;
}

void SetLanguageChooser(LanguageChooser chooser)
{
    g_languageChooser = std::move(chooser);
}

bool ApplyLanguageChoice(const QString& language, const QString& fontName, bool& bShowRestartNotice)
{
    bool saved = false;
    if (!language.isEmpty() && language != gsLanguage) {
        SaveLanguageCode(language);
        saved = true;
    } else {
        bShowRestartNotice = false;
    }
    if (!fontName.isEmpty() && fontName != gsLanguageFont) {
        SaveLanguageFont(fontName);
        saved = true;
    }
    if (bShowRestartNotice) {
        platform::ui::message(Translate(QStringLiteral("Your changes will take effect next time you run"))
                                  + QLatin1Char(' ') + gsProductName,
                              programVersionRecord().title, platform::ui::Icon::Information);
        return saved;
    }
    if (!language.isEmpty())
        gsLanguage = language;
    if (!fontName.isEmpty())
        gsLanguageFont = fontName;
    return saved;
}
