// The translator: every text the program shows passes through Translate,
// which maps the English text written in the code to the user's language
// through a dictionary loaded from that language's file. Texts the file
// lacks are shown in English and appended to the file, so running the
// program collects everything still to be translated.
//
// Language files live in "Languages/" under the program folder and are
// named "<language>-'Kestrane'.txt" (found without regard to case). One
// entry a line: "English","Translation" or "English" (not yet translated);
// lines starting with "! are comments and a line starting with "**** ends
// the data. UTF-8 or UTF-16LE.
//
// A widget, or an action, whose dynamic property "Tag" is "TranslateFalse"
// keeps its caption or text (its tool tip is still translated).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QLocale;

// Process-wide translator state, owned here; the rest of the program reads it.
extern QString gsLanguage;         // "English" means no language file
extern QString gsLanguageFile;     // full path of the loaded file, or empty
extern short giLanguageFileFormat; // 0 UTF-8 ("ANSI"), -1 UTF-16LE, 99 unreadable
extern QString gsLanguageFont;     // font for every translated control, or empty
extern short giUserLCID;           // the user's locale as a Windows locale id
extern QString gsProductName;      // "'Kestrane'"

// Error numbers InitializeTranslator reports (they never leave it).
constexpr unsigned kErrLanguageFileMissing = 0x80040078u;
constexpr unsigned kErrLanguageFileUnreadable = 0x80040079u;
constexpr unsigned kErrLanguageFileBroken = 0x8004007Au;

// Reads the language from Kestrane.INI (asking the user once, on a first
// start with a locale other than US or UK English, unless the run is
// non-interactive) and loads its file. Errors fall back to English with a
// warning. May run more than once per process.
void InitializeTranslator();
void InitializeTranslator(const QLocale& userLocale);

QString Translate(const QString& text);

// Asks the user for a language on a first start (frmLanguage); the widgets
// install it. Without one the first start keeps English, as a batch run does.
using LanguageChooser = std::function<bool(bool& bShowRestartNotice)>;
void SetLanguageChooser(LanguageChooser chooser);
// Steps after the dialog closed, for a language and font the user chose
// (empty = not chosen).
bool ApplyLanguageChoice(const QString& language, const QString& fontName, bool& bShowRestartNotice);

QString GetLanguageCode();
void SaveLanguageCode(const QString& language);
QString GetLanguageFont();
void SaveLanguageFont(const QString& fontName);

QString LanguageFilePath(const QString& language);
bool LanguageFileExists(const QString& path);
short DetectLanguageFileEncoding(const QString& path);
bool LoadLanguageFile();
void AppendToLanguageFile(const QString& text);
// "English" and every language with a file in the language folders.
QStringList AvailableLanguages();

// Windows locale id for a locale (C and POSIX count as US English, 1033;
// an unknown locale gives 0).
short LocaleToLcid(const QLocale& locale);
bool IsDoubleByteLcid(int lcid);

// Folder that holds the language files shipped with the program.
QString LanguagesFolder();
// Drops the dictionary (for a fresh start of the translator in one process).
void ResetTranslationDictionary();
