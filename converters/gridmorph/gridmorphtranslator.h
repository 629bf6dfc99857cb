// The control's own translator: the host points it at its INI file and,
// optionally, a language file (InitTranslator); the sheet picker's captions
// then pass through Translate. The language file holds one entry a line:
// "English","Translation", or "English" alone for a text not yet
// translated; lines starting with "! are comments and a line starting with
// "**** ends the data; UTF-8, or UTF-16LE with its byte-order mark. Texts
// the file lacks come back in English and, for a language other than
// English, are appended to the file.
#pragma once

#include <QHash>
#include <QString>

namespace gridmorph {

class Translator
{
public:
    // The INI file holding section "Language" (keys "Language_Code" and
    // "Language_Font"), and a language file that replaces the one derived
    // from the language name when it is not empty.
    void setFiles(const QString& iniFile, const QString& languageFile);
    // Reads the language choice (none means English, written back) and
    // loads its file. A file that cannot be loaded is reported in a
    // warning titled "Error" (stderr in a batch or headless run), and
    // English is used and written back as the choice.
    void InitializeTranslator();
    QString Translate(const QString& text);

    QString language() const { return m_language; }
    QString languageFont() const { return m_font; }
    // The language file of a language: the stored one, else
    // "<folder of the control>/Languages/<language>-Gridmorph.txt".
    QString LanguageFilePath(const QString& language) const;

    static Translator& instance();

private:
    bool load(const QString& path, QString* why);
    void append(const QString& text);

    QString m_iniFile;
    QString m_languageFile;
    QString m_loadedFile;
    bool m_utf16 = false;
    QString m_language = QStringLiteral("English");
    QString m_font;
    QHash<QString, QString> m_dictionary;
};

} // namespace gridmorph
