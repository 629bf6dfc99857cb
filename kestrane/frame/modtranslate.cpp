// Translator and language files.
#include "kestrane/frame/modtranslate.h"

#include "kestrane/frame/frmlanguage.h"
#include "kestrane/frame/globals.h"
#include "kestrane/frame/versioninfo.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/textfile.h"
#include "platform/core/ui.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <utility>

// Shows the program's English texts in the chosen language, using a dictionary keyed by the
// English text and loaded from a file of quoted pairs. InitializeTranslator has to run first: it
// settles the language, finds the file, detects its encoding and loads it, and falls back to
// English when one of these steps fails. From then on Translate answers from the dictionary and,
// outside English, appends texts it does not know to the file so that they can be translated
// later. TranslateForm sends a window's captions, tool tips and actions through Translate and then
// applies the language font. The mutex guards the dictionary alone, not the plain globals here.
QString gsLanguage = QStringLiteral("English");
QString gsLanguageFile;
// Set by DetectLanguageFileEncoding: 0 for single-byte or UTF-8 text, -1 for UTF-16 with the low
// byte first, 99 for a file that cannot be used. Loading and appending both depend on it.
short giLanguageFileFormat = 0;
QString gsLanguageFont;
// Windows locale id of the user. 1033 is US English; 0 means that LocaleToLcid has no row for the
// language.
short giUserLCID = 1033;
// Part of each language file's name, so InitializeTranslator assigns it again before it looks for
// a file.
QString gsProductName = programVersionRecord().productName;

namespace {

const QString kEnglish = QStringLiteral("English");
const QString kSection = QStringLiteral("Language");
// Value of the dynamic property "Tag" that keeps a control's or action's text as it is. Tool tips
// are translated all the same, and push and tool buttons ignore the tag.
const QString kTranslateFalse = QStringLiteral("TranslateFalse");
constexpr int kLanguageKeyBuffer = 128;

// Texts to show, keyed by the English text exactly as the code writes it.
QMutex g_dictionaryMutex;
// Besides the loaded pairs it holds texts mapped to themselves: Translate adds these after a miss,
// so the next request for the same text is a hit and does not append to the file again.
QHash<QString, QString> g_dictionary;
// Set while an append failure is being reported, so the report's own texts
// never append again.
bool g_reportingAppendFailure = false;

// Thrown by raise and caught in InitializeTranslator, which shows the description and switches to
// English.
struct TranslatorError
{
    unsigned number;
    QString description;
};

QString iniPath()
{
    return gsIniFile.isEmpty() ? platform::kestraneIniPath() : gsIniFile;
}

// Only the space character counts, so a tab or line break makes a text non-blank. An empty text is
// blank because the loop never runs.
bool isBlank(const QString& text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// Copies the value out while the lock is held, so the caller needs no lock afterwards. On a miss
// *value stays untouched.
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
    // Where both paths name the same folder it is listed once, so no folder is searched twice.
    if (QFileInfo(data).absoluteFilePath() != QFileInfo(shipped).absoluteFilePath())
        folders << data;
    folders << shipped;
    return folders;
}

// The real name of a file in a folder, matched without regard to case.
QString findCaseInsensitive(const QString& folder, const QString& name)
{
    // The exact name is tried first, which spares a folder listing. The scan matters on
    // case-sensitive file systems, where a file saved as "german-..." must still be found for
    // "German".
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
    // readAll has no error result of its own, so a read that broke off shows only here. In that
    // case *bytes may hold part of the file and must not be used.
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
        // The byte-order mark has to go, or it would stand before the first quote and spoil the
        // first line. The division by two turns bytes into UTF-16 units and drops an odd last
        // byte.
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
    // No byte-order mark is written, since the line goes to the end of an existing file. The
    // QByteArray constructor copies the units, so the result does not depend on the life of line.
    if (format == -1)
        return QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2);
    return line.toUtf8();
}

// Parses a language file's text into pairs; false when a line is too short
// for its cuts.
bool parseLanguageText(const QString& text, QHash<QString, QString>* pairs)
{
    // The quotes belong to the separator. The line "Open","Öffnen" splits into "Open with its
    // leading quote and Öffnen" with its trailing quote; the cuts below remove those two, giving
    // Open and Öffnen.
    const QString separator = QStringLiteral("\",\"");
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Lines that begin with a quote and an exclamation mark are remarks. They and blank lines
        // are skipped before the length checks, which would otherwise reject the whole file for an
        // empty line.
        if (line.startsWith(QStringLiteral("\"!")) || line.trimmed().isEmpty())
            continue;
        // A line that begins with a quote and four asterisks ends the list; whatever follows it is
        // not read.
        if (line.startsWith(QStringLiteral("\"****")))
            break;
        QString english;
        QString translation;
        if (line.contains(separator)) {
            const QStringList fields = line.split(separator);
            // An empty first field has no leading quote to cut, and an empty second one no
            // trailing quote. Either makes the whole file invalid, not just this line.
            if (fields.at(0).isEmpty() || fields.at(1).isEmpty())
                return false;
            english = fields.at(0).mid(1);
            translation = fields.at(1).left(fields.at(1).size() - 1);
        } else {
            // A line without the separator is an untranslated entry, the form AppendToLanguageFile
            // writes: "Open" in quotes maps Open to itself. Two characters are the least that can
            // hold both quotes.
            if (line.size() < 2)
                return false;
            english = line.mid(1, line.size() - 2);
            translation = english;
        }
        // The first entry for an English text wins; later duplicates are ignored.
        if (!pairs->contains(english))
            pairs->insert(english, translation);
    }
    return true;
}

void reportAppendFailure()
{
    g_reportingAppendFailure = true;
    platform::ui::message(lookupOnly(QStringLiteral("Unable to add to Language file")), lookupOnly(QStringLiteral("Error")),
                          platform::ui::Icon::Warning);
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
    // The file in use already is the user's copy, so there is no other place to fall back to.
    if (QFileInfo(copy).absoluteFilePath() == current.absoluteFilePath())
        return false;
    // An existing copy is kept as it is, because it may hold texts collected in earlier runs.
    if (!QFileInfo(copy).exists()) {
        if (!QDir().mkpath(dataFolder) || !QFile::copy(gsLanguageFile, copy))
            return false;
        // QFile::copy carries the permissions over, so the copy of a read-only file starts out
        // read-only too.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
    }
    // Redirects the process-wide path, so later appends go straight to the copy.
    gsLanguageFile = copy;
    return QFileInfo(copy).isWritable();
}

bool endsWithLineBreak(QFile& file, short format)
{
    const qint64 size = file.size();
    const int width = format == -1 ? 2 : 1;
    // A file shorter than one line break counts as ended, so an empty file gets no break before
    // its first entry.
    if (size < width)
        return true;
    // A failed seek reports a missing break. At worst this adds an empty line, which the parser
    // skips.
    if (!file.seek(size - width))
        return false;
    const QByteArray last = file.read(width);
    // The explicit length is needed because the UTF-16 line feed ends in a zero byte, where a
    // plain C string would stop.
    return format == -1 ? last == QByteArray("\n\0", 2) : last == "\n";
}

// Qt's own tool tip for an action without one: the text without mnemonics
// and a trailing ellipsis.
QString defaultActionToolTip(const QString& text)
{
    // translateAction compares an action's tip with this result to tell a tip that was set from
    // one Qt derived. For example, "&Open..." loses its dots and its mnemonic mark and gives
    // "Open".
    QString stripped = text;
    stripped.remove(QStringLiteral("..."));
    QString out;
    for (qsizetype i = 0; i < stripped.size(); ++i) {
        if (stripped.at(i) == QLatin1Char('&')) {
            if (i + 1 < stripped.size() && stripped.at(i + 1) == QLatin1Char('&'))
                out += QLatin1Char('&');
            ++i;
            if (i >= stripped.size())
                break;
        }
        out += stripped.at(i);
    }
    return out.trimmed();
}

bool isTaggedTranslateFalse(const QObject* object)
{
    // An object without the property yields an invalid QVariant, whose string is empty, so it
    // counts as untagged.
    return object->property("Tag").toString() == kTranslateFalse;
}

void translateToolTip(QWidget* w)
{
    const QString tip = w->toolTip();
    if (!tip.isEmpty())
        w->setToolTip(Translate(tip));
}

// Calls the setter only when the translation differs, so an unchanged control sends no change
// signals and an editor keeps its cursor and undo history.
template <typename Get, typename Set>
void translateText(Get get, Set set)
{
    const QString before = get();
    const QString after = Translate(before);
    if (after != before)
        set(after);
}

void translateTabs(QTabBar* bar)
{
    for (int i = 0; i < bar->count(); ++i) {
        translateText([&] { return bar->tabText(i); }, [&](const QString& t) { bar->setTabText(i, t); });
        translateText([&] { return bar->tabToolTip(i); }, [&](const QString& t) { bar->setTabToolTip(i, t); });
    }
}

// Children that a compound widget made for itself: translating them as
// well would translate their texts twice.
bool isInternalPart(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    // The line edit inside a combo box or spin box shows that control's value, not a caption. A
    // parentless widget passes these tests because qobject_cast of null gives null.
    if (qobject_cast<const QLineEdit*>(w) && (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent)))
        return true;
    if (qobject_cast<const QTabBar*>(w) && qobject_cast<const QTabWidget*>(parent))
        return true;
    // Such a button takes its text and tip from its default action, which translateAction handles.
    if (const auto* button = qobject_cast<const QToolButton*>(w); button && button->defaultAction())
        return true;
    return false;
}

void translateWidget(QWidget* w)
{
    if (isInternalPart(w))
        return;
    const bool keepText = isTaggedTranslateFalse(w);
    // The order of the branches matters: push and tool buttons are also QAbstractButtons, so they
    // must be tested before the general button branch, which respects the tag. A widget that
    // matches no branch, such as a plain container, is left alone, tool tip included.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            translateText([&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
            translateText([&] { return tabs->tabToolTip(i); }, [&](const QString& t) { tabs->setTabToolTip(i, t); });
        }
        translateToolTip(w);
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
        translateTabs(bar);
        translateToolTip(w);
    } else if (qobject_cast<QToolBar*>(w) || qobject_cast<QStatusBar*>(w)) {
        // Their buttons are actions and their panels labels, each translated on its own.
        translateToolTip(w);
    } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (!keepText)
            translateText([&] { return line->text(); }, [&](const QString& t) { line->setText(t); });
        translateToolTip(w);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        if (!keepText)
            translateText([&] { return plain->toPlainText(); }, [&](const QString& t) { plain->setPlainText(t); });
        translateToolTip(w);
    } else if (auto* edit = qobject_cast<QTextEdit*>(w)) {
        // A rich-text editor holds documents, not captions: tool tip only.
        if (!edit->acceptRichText() && !keepText)
            translateText([&] { return edit->toPlainText(); }, [&](const QString& t) { edit->setPlainText(t); });
        translateToolTip(w);
    } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
        // Command buttons ignore the tag.
        auto* button = static_cast<QAbstractButton*>(w);
        translateToolTip(w);
        translateText([&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    } else if (auto* check = qobject_cast<QAbstractButton*>(w)) {
        if (!keepText)
            translateText([&] { return check->text(); }, [&](const QString& t) { check->setText(t); });
        translateToolTip(w);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!keepText)
            translateText([&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
        translateToolTip(w);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (!keepText)
            translateText([&] { return group->title(); }, [&](const QString& t) { group->setTitle(t); });
        translateToolTip(w);
    } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractSlider*>(w)
               || qobject_cast<QAbstractSpinBox*>(w)) {
        // Lists keep their items: they often hold paths and values the code compares.
        translateToolTip(w);
    }
}

void translateAction(QAction* action)
{
    if (action->isSeparator())
        return;
    // Text and tip are both read before anything is set. Without a tip of its own an action
    // derives toolTip() from its text, so reading the tip after setText would compare a translated
    // tip with the English default.
    const QString text = action->text();
    const QString tip = action->toolTip();
    const bool ownToolTip = !tip.isEmpty() && tip != defaultActionToolTip(text);
    if (!isTaggedTranslateFalse(action) && text != QStringLiteral("-"))
        translateText([&] { return text; }, [&](const QString& t) { action->setText(t); });
    // A derived tip is left alone because it follows the new text by itself; setting it would fix
    // it in place.
    if (ownToolTip)
        translateText([&] { return tip; }, [&](const QString& t) { action->setToolTip(t); });
}

// The controls of a window: its widgets and pop-up menus, but not other
// windows (dialogs, document windows), which translate themselves.
void collectControls(QWidget* parent, QList<QWidget*>* controls)
{
    // Skipping a widget skips everything below it as well. Document windows need their own test
    // because an embedded QMdiSubWindow is not a top-level window, while a QMenu is one and must
    // be let through.
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || qobject_cast<QMdiSubWindow*>(w))
            continue;
        if (w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        controls->append(w);
        collectControls(w, controls);
    }
}

void collectActions(const QList<QAction*>& actions, QList<QAction*>* out, QSet<QAction*>* seen)
{
    for (QAction* action : actions) {
        // One action often sits in a menu, a toolbar and the window at once. The set keeps it from
        // being translated twice and also ends the recursion if menus refer to each other.
        if (!action || seen->contains(action))
            continue;
        seen->insert(action);
        out->append(action);
        if (QMenu* menu = action->menu())
            collectActions(menu->actions(), out, seen);
    }
}

void applyFontName(QWidget* w, const QString& family)
{
    // Starts from the widget's current font, so size, weight and style stay and only the family
    // changes.
    QFont font = w->font();
    font.setFamilies({family});
    w->setFont(font);
}

void applyLanguageFont(const QList<QWidget*>& controls)
{
    // A font chosen by the user comes first. Without one, a Japanese locale (1041) with a language
    // other than English gets MS UI Gothic if it is installed; in other cases the fonts stay as
    // they are.
    QString family = gsLanguageFont;
    if (family.isEmpty() && gsLanguage != kEnglish && giUserLCID == 1041 && FontExists(QStringLiteral("MS UI Gothic")))
        family = QStringLiteral("MS UI Gothic");
    if (family.isEmpty())
        return;
    for (QWidget* w : controls)
        applyFontName(w, family);
}

// Does not return. The path goes on a line of its own below the text in the message box.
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

// The first matching row wins, so a language's territory rows must stand before its AnyTerritory
// row. German in Austria gives 3079, while German in Germany passes the Austrian and Swiss rows
// and ends at 1031.
short LocaleToLcid(const QLocale& locale)
{
    struct Entry
    {
        QLocale::Language language;
        QLocale::Territory territory; // AnyTerritory: the language's main id
        short lcid;
    };
    static const Entry table[] = {
        {QLocale::English, QLocale::UnitedStates, 1033},
        {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::Australia, 3081},
        {QLocale::English, QLocale::Canada, 4105},
        {QLocale::English, QLocale::AnyTerritory, 1033},
        {QLocale::Chinese, QLocale::Taiwan, 1028},
        {QLocale::Chinese, QLocale::China, 2052},
        {QLocale::Chinese, QLocale::HongKong, 3076},
        {QLocale::Chinese, QLocale::Singapore, 4100},
        {QLocale::Chinese, QLocale::Macao, 5124},
        {QLocale::Chinese, QLocale::AnyTerritory, 2052},
        {QLocale::Japanese, QLocale::AnyTerritory, 1041},
        {QLocale::Korean, QLocale::AnyTerritory, 1042},
        {QLocale::German, QLocale::Austria, 3079},
        {QLocale::German, QLocale::Switzerland, 2055},
        {QLocale::German, QLocale::AnyTerritory, 1031},
        {QLocale::French, QLocale::Belgium, 2060},
        {QLocale::French, QLocale::Canada, 3084},
        {QLocale::French, QLocale::Switzerland, 4108},
        {QLocale::French, QLocale::AnyTerritory, 1036},
        {QLocale::Spanish, QLocale::Mexico, 2058},
        {QLocale::Spanish, QLocale::AnyTerritory, 3082},
        {QLocale::Italian, QLocale::AnyTerritory, 1040},
        {QLocale::Dutch, QLocale::Belgium, 2067},
        {QLocale::Dutch, QLocale::AnyTerritory, 1043},
        {QLocale::Portuguese, QLocale::Brazil, 1046},
        {QLocale::Portuguese, QLocale::AnyTerritory, 2070},
        {QLocale::Russian, QLocale::AnyTerritory, 1049},
        {QLocale::Polish, QLocale::AnyTerritory, 1045},
        {QLocale::Swedish, QLocale::AnyTerritory, 1053},
        {QLocale::Danish, QLocale::AnyTerritory, 1030},
        {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 1044},
        {QLocale::Finnish, QLocale::AnyTerritory, 1035},
        {QLocale::Czech, QLocale::AnyTerritory, 1029},
        {QLocale::Hungarian, QLocale::AnyTerritory, 1038},
        {QLocale::Greek, QLocale::AnyTerritory, 1032},
        {QLocale::Turkish, QLocale::AnyTerritory, 1055},
        {QLocale::Hebrew, QLocale::AnyTerritory, 1037},
        {QLocale::Arabic, QLocale::AnyTerritory, 1025},
    };
    // The C locale names no real language and is treated as US English, so no language question
    // follows from it.
    if (locale.language() == QLocale::C)
        return 1033;
    for (const Entry& e : table) {
        if (e.language == locale.language() && (e.territory == QLocale::AnyTerritory || e.territory == locale.territory()))
            return e.lcid;
    }
    // An unlisted language gives 0, which InitializeTranslator treats as not English, so the user
    // is still offered a choice.
    return 0;
}

// True for the Chinese, Japanese and Korean ids that LocaleToLcid can return. A new row for one of
// these languages needs a case here too.
bool IsDoubleByteLcid(int lcid)
{
    switch (lcid) {
    case 1028:
    case 1041:
    case 1042:
    case 2052:
    case 3076:
    case 4100:
    case 5124:
        return true;
    default:
        return false;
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
        // No stored code means that no language has been settled yet. US and UK locales take
        // English without a question; other ids, Australian and Canadian English among them, lead
        // to the dialog.
        if (gsLanguage.isEmpty()) {
            gsLanguage = kEnglish;
            if (giUserLCID != 1033 && giUserLCID != 2057) {
                // With the notice off, ApplyLanguageChoice puts the choice into gsLanguage at
                // once, and the code below loads that language in this same run.
                bool notice = false;
                ChooseLanguage(notice);
            }
            // Saved even if the dialog brought no choice, so the question is not asked again at
            // the next start.
            SaveLanguageCode(gsLanguage);
        }

        if (gsLanguage != kEnglish) {
            gsLanguageFile = LanguageFilePath(gsLanguage);
            if (!LanguageFileExists(gsLanguageFile))
                raise(kErrLanguageFileMissing, QStringLiteral("Unable to locate Language file"), gsLanguageFile);
            // Must come before LoadLanguageFile, which decodes the bytes according to this format.
            giLanguageFileFormat = DetectLanguageFileEncoding(gsLanguageFile);
            if (giLanguageFileFormat == 99)
                raise(kErrLanguageFileUnreadable, QStringLiteral("Unable to read Language file"), gsLanguageFile);
            if (!LoadLanguageFile())
                raise(kErrLanguageFileBroken, QStringLiteral("Unable to process Language file"), gsLanguageFile);
        } else {
            // An empty path also turns AppendToLanguageFile off.
            gsLanguageFile.clear();
        }

        gsLanguageFont = GetLanguageFont();
    } catch (const TranslatorError& error) {
        // English from here on: nothing may be appended to the broken file.
        gsLanguageFile.clear();
        gsLanguageFont.clear();
        platform::ui::message(error.description + QStringLiteral("\r\n") + QStringLiteral("Defaulting to English"),
                              QStringLiteral("Error"), platform::ui::Icon::Warning);
        // English is stored as well, so the next start does not run into the same file again.
        gsLanguage = kEnglish;
        SaveLanguageCode(gsLanguage);
    }
}

QString Translate(const QString& text)
{
    if (isBlank(text))
        return text;
    QString value;
    if (lookup(text, &value))
        return value;
    // The append runs without the lock. If it fails, its message box looks up its own texts
    // through lookupOnly, which takes the same non-recursive mutex and would deadlock if it were
    // held here.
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
    // May change gsLanguageFile to the user's copy, so it has to run before the QFile is built
    // from that path.
    bool ok = ensureWritableLanguageFile();
    if (ok) {
        QFile file(gsLanguageFile);
        // ReadWrite keeps the existing content and allows the last bytes to be read for the
        // line-break check.
        ok = file.open(QIODevice::ReadWrite);
        if (ok) {
            // A last line without its line break would swallow the new entry.
            QString line = QStringLiteral("\"") + text + QStringLiteral("\"\r\n");
            if (!endsWithLineBreak(file, format))
                line.prepend(QStringLiteral("\r\n"));
            const QByteArray bytes = encodeLanguageLine(line, format);
            // The line-break check has moved the file position, hence the seek to the end. The
            // flush brings out a write error, such as a full disk, while it can still be reported.
            ok = file.seek(file.size()) && file.write(bytes) == bytes.size() && file.flush();
        }
    }
    if (!ok)
        reportAppendFailure();
}

// Judges by the first bytes, since a usable file begins with a double quote. After an optional
// byte-order mark, 22 4F gives 0 and 22 00 gives -1. An empty file, or one that starts with
// anything else, gives 99.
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
    // The old entries go first, so a failed load leaves an empty dictionary and not the texts of
    // another language.
    ResetTranslationDictionary();
    QByteArray bytes;
    QHash<QString, QString> pairs;
    if (!readRegularFile(gsLanguageFile, &bytes) || !parseLanguageText(decodeLanguageFile(bytes, giLanguageFileFormat), &pairs)) {
        gsLanguage = kEnglish;
        SaveLanguageCode(kEnglish);
        return false;
    }
    // The pairs were built in a local hash, so a file that fails halfway adds nothing. The lock
    // covers only the final move, after all file work is done.
    QMutexLocker locker(&g_dictionaryMutex);
    g_dictionary = std::move(pairs);
    return true;
}

QString LanguageFilePath(const QString& language)
{
    const QString name = languageFileName(language);
    for (const QString& folder : languageFolders()) {
        const QString found = findCaseInsensitive(folder, name);
        if (!found.isEmpty())
            return found;
    }
    // When nothing was found, the shipped location is returned, so the error message can name
    // where the file was expected.
    return platform::joinPath(LanguagesFolder(), name);
}

bool LanguageFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString GetLanguageCode()
{
    return platform::ini::readString(iniPath(), kSection, QStringLiteral("Language_Code"), QString(), kLanguageKeyBuffer);
}

void SaveLanguageCode(const QString& language)
{
    platform::ini::writeString(iniPath(), kSection, QStringLiteral("Language_Code"), language);
}

QString GetLanguageFont()
{
    return platform::ini::readString(iniPath(), kSection, QStringLiteral("Language_Font"), QString(), kLanguageKeyBuffer);
}

void SaveLanguageFont(const QString& fontName)
{
    platform::ini::writeString(iniPath(), kSection, QStringLiteral("Language_Font"), fontName);
}

void FillLanguageList(QListWidget* list)
{
    list->clear();
    list->addItem(kEnglish);
    // English is preselected and stays so unless the current language turns up below.
    list->setCurrentRow(0);
    const QString suffix = QLatin1Char('-') + gsProductName + QStringLiteral(".txt");
    QStringList seen{kEnglish};
    for (const QString& folder : languageFolders()) {
        const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& entry : entries) {
            const qsizetype at = entry.indexOf(suffix, 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            const QString language = entry.left(at);
            // The user's folder comes first in the search, so a language present in both folders
            // is listed once. The name is the part of the file name before the suffix, such as
            // German.
            if (seen.contains(language, Qt::CaseInsensitive))
                continue;
            seen << language;
            list->addItem(language);
            if (language == gsLanguage)
                list->setCurrentRow(list->count() - 1);
        }
    }
}

bool FontExists(const QString& fontName)
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        if (family.compare(fontName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Meant to run once per window: the text on display is the lookup key, so a second pass would look
// up translated captions as if they were English.
void TranslateForm(QWidget* window)
{
    if (!window)
        return;
    translateText([&] { return window->windowTitle(); }, [&](const QString& t) { window->setWindowTitle(t); });

    QList<QWidget*> controls;
    collectControls(window, &controls);
    for (QWidget* w : std::as_const(controls))
        translateWidget(w);

    QList<QAction*> actions;
    QSet<QAction*> seen;
    collectActions(window->actions(), &actions, &seen);
    // Also finds actions that have the window as parent but were never added to it with addAction.
    collectActions(window->findChildren<QAction*>(Qt::FindDirectChildrenOnly), &actions, &seen);
    for (QWidget* w : std::as_const(controls)) {
        // The menu's own action carries its title, and collectActions goes on from there to the
        // entries.
        if (auto* menu = qobject_cast<QMenu*>(w))
            collectActions({menu->menuAction()}, &actions, &seen);
        // A button's pop-up menu may have a parent outside this window, so the walk over the
        // children alone could miss it.
        if (auto* button = qobject_cast<QToolButton*>(w); button && button->menu())
            collectActions(button->menu()->actions(), &actions, &seen);
        collectActions(w->actions(), &actions, &seen);
        collectActions(w->findChildren<QAction*>(Qt::FindDirectChildrenOnly), &actions, &seen);
    }
    for (QAction* action : std::as_const(actions))
        translateAction(action);

    applyLanguageFont(controls);
}

bool ChooseLanguage(bool& bShowRestartNotice)
{
    QString language;
    QString fontName;
    // Nobody can answer the dialog in a batch or headless run: English stays.
    if (!platform::ui::isNonInteractive()) {
        frmLanguage dialog;
        FillLanguageList(dialog.List1);
        dialog.exec();
        language = dialog.Language;
        fontName = dialog.sFontName;
    }
    return ApplyLanguageChoice(language, fontName, bShowRestartNotice);
}

// bShowRestartNotice goes both ways: true asks for the change to wait until the next start, and it
// comes back false when the language did not change. The result tells whether anything was written
// to the settings.
bool ApplyLanguageChoice(const QString& language, const QString& fontName, bool& bShowRestartNotice)
{
    bool saved = false;
    if (!language.isEmpty() && language != gsLanguage) {
        SaveLanguageCode(language);
        saved = true;
    } else {
        // With no new language there is nothing to restart for, so a change of font alone takes
        // effect at once further down.
        bShowRestartNotice = false;
    }
    if (!fontName.isEmpty() && fontName != gsLanguageFont) {
        SaveLanguageFont(fontName);
        saved = true;
    }
    if (bShowRestartNotice) {
        platform::ui::message(Translate(QStringLiteral("Your changes will take effect next time you run")) + QLatin1Char(' ') + gsProductName,
                              programVersionRecord().title, platform::ui::Icon::Information);
        // Returns before the globals change: the running program keeps the language whose
        // dictionary is loaded, and the saved values are read at the next start.
        return saved;
    }
    if (!language.isEmpty())
        gsLanguage = language;
    if (!fontName.isEmpty())
        gsLanguageFont = fontName;
    return saved;
}
