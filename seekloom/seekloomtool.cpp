// seekloom: finds a text or pattern in the files of a folder (or one file)
// from the command line and prints the hits as the control's tab-separated
// report does. It runs the control's own file search and folder walk on
// the calling thread, without the pauses the control makes for a desktop.
//
//   seekloom PATTERN FOLDER [--ext ".txt .doc"] [--subfolders] [--case]
//            [--word] [--regex] [--office]
//
// Exit status: 0 hits found, 1 no hit, 2 bad command line or path.
#include "seekloom/filesearch.h"
#include "seekloom/officetext.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <charconv>
#include <cstdio>
#include <sys/stat.h>

namespace {

class ToolSearch : public seekloom::SearchSink, public seekloom::WalkClient
{
public:
    ToolSearch(const QByteArray& pattern, bool regex, bool caseSensitive, bool word, bool office, QString types,
               bool subfolders)
        : m_pattern(pattern, regex, caseSensitive)
        , m_word(word)
        , m_office(office)
        , m_types(std::move(types))
        , m_subfolders(subfolders)
    {
        m_out.reserve(1 << 16);
    }
    ~ToolSearch() override { flush(); }

    bool patternValid() const { return m_pattern.isValid(); }
    long long hits() const { return m_hits; }

    bool aborted() const override { return false; }
    bool wholeWordOnly() const override { return m_word; }
    void addHit(seekloom::FindHit hit) override
    {
        addHitText(hit.FilePath, hit.LineNumber, hit.ColumnNumber, hit.TextFound.constData(),
                   int(hit.TextFound.size()));
    }
    // Written straight into the output: no record, and the file's field is
    // made once per file rather than once per hit.
    void addHitText(const QString& filePath, int lineNumber, int columnNumber, const char* text, int length) override
    {
        ++m_hits;
        // The field ends in a tab, so an empty one is none made yet.
        if (m_field.isEmpty() || filePath != m_fieldPath) {
            m_fieldPath = filePath;
            m_field = seekloom::hitFileField(filePath);
            m_field += '\t';
        }
        m_out += m_field;
        appendNumber(lineNumber);
        m_out += '\t';
        appendNumber(columnNumber);
        m_out += '\t';
        m_out.append(text, length);
        m_out += "\r\n";
        if (m_out.size() > (1 << 16))
            flush();
    }
    void postError(int code, const QString& detail) override
    {
        const char* what = code == seekloom::MsgLongLine ? "line longer than 2048 bytes, cut" : "cannot open";
        std::fprintf(stderr, "seekloom: %s: %s\n", what, QFile::encodeName(detail).constData());
    }
    QString fileTypes() const override { return m_types; }
    bool lookInSubfolders() const override { return m_subfolders; }
    void pauseAfterEntry() override {}
    void searchLocalFile(const QString& path, const QByteArray& localPath) override
    {
        QString why;
        if (!seekloom::searchFileOrDocument(path, localPath, m_pattern, m_office, seekloom::convertThroughOffice, *this,
                                            &why))
            std::fprintf(stderr, "seekloom: cannot convert %s: %s\n", QFile::encodeName(path).constData(),
                         why.toUtf8().constData());
    }

    void flush()
    {
        std::fwrite(m_out.constData(), 1, size_t(m_out.size()), stdout);
        m_out.clear();
    }

private:
    void appendNumber(int value)
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out.append(digits, end - digits);
    }

    seekloom::CSearchPattern m_pattern;
    bool m_word;
    bool m_office;
    QString m_types;
    bool m_subfolders;
    QByteArray m_out;
    QString m_fieldPath;
    QByteArray m_field;
    long long m_hits = 0;
};

int usage()
{
    std::fputs("usage: seekloom PATTERN FOLDER|FILE [--ext \".txt .doc\"] [--subfolders] [--case] [--word]"
               " [--regex] [--office]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList positional;
    QString types = QStringLiteral("*.*");
    bool subfolders = false, caseSensitive = false, word = false, regex = false, office = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--ext")) {
            if (++i >= args.size())
                return usage();
            // Every named type gets its "*", so a list always means types,
            // never one file name.
            QStringList list;
            for (const QString& t : args[i].split(QRegularExpression(QStringLiteral("[\\s;,]+")), Qt::SkipEmptyParts))
                list << (t.startsWith(QLatin1Char('*')) ? t : QLatin1Char('*') + t);
            if (list.isEmpty())
                return usage();
            types = list.join(QLatin1Char(';')).toUpper();
        } else if (a == QLatin1String("--subfolders")) {
            subfolders = true;
        } else if (a == QLatin1String("--case")) {
            caseSensitive = true;
        } else if (a == QLatin1String("--word")) {
            word = true;
        } else if (a == QLatin1String("--regex")) {
            regex = true;
        } else if (a == QLatin1String("--office")) {
            office = true;
        } else if (a == QLatin1String("--")) {
            positional << args.mid(i + 1);
            break;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2 || positional[0].isEmpty())
        return usage();

    // The pattern's bytes as given (a locale's encoding, normally UTF-8).
    const QByteArray pattern = QFile::encodeName(positional[0]);
    ToolSearch search(pattern, regex, caseSensitive, word, office, types, subfolders);
    if (!search.patternValid()) {
        std::fputs("seekloom: the pattern has a \"[\" without its \"]\"\n", stderr);
        return 2;
    }
    const QString path = positional[1];
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        std::fprintf(stderr, "seekloom: no such file or folder: %s\n", QFile::encodeName(path).constData());
        return 2;
    }
    std::fputs("File\tLine\tCol\tItemFound\r\n", stdout);
    if (S_ISDIR(st.st_mode))
        seekloom::searchFolder(path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'), search);
    else
        search.searchFile(path);
    search.flush();
    std::fflush(stdout);
    return search.hits() > 0 ? 0 : 1;
}
