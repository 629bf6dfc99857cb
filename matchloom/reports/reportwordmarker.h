// Word-level marking of HTML report rows: the two texts of a row are
// written one word per line and compared by a second, hidden engine
// instance; each difference found becomes markup in the texts.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace matchloom {

class CMatchloomCtrl;
struct FileCompareResult;

class ReportWordMarker
{
public:
    struct Counters
    {
        int changes = 0;
        int additions = 0;
        int deletions = 0;
    };
    struct Bounds
    {
        qsizetype before = 0;
        qsizetype after = 0;
    };

    explicit ReportWordMarker(CMatchloomCtrl& owner);
    ~ReportWordMarker();

    // Both give false, the texts untouched and no count, when the words
    // could not be compared.
    bool WriteHighDetailSideBySide(QByteArray& master, QByteArray& source, Counters& counters);
    bool WriteHighDetailSingleColumn(const QByteArray& master, QByteArray& source, Counters& counters);
    // Removes the folder of word lists once a report is written: a run that
    // ends without tearing the control down leaves nothing behind.
    void releaseScratch();

    // The text operations, on byte texts; positions are 0-based.
    static Bounds FindWordBounds(const QByteArray& text, int k);
    static void MarkChangedWords(QByteArray& text, int a, int b, unsigned colour, bool bold, bool underline,
                                 bool strike);
    static QByteArray ExtractWords(const QByteArray& text, int a, int b);
    static void InsertAfterWord(QByteArray& text, int k, const QByteArray& piece);
    static void InsertMarkedWords(QByteArray& text, int k, const QByteArray& piece, unsigned colour, bool bold,
                                  bool underline, bool strike);
    static bool WriteWordsPerLine(const QByteArray& text, const QString& path);

private:
    // The word differences of a row's two texts; false when they could not
    // be compared.
    bool wordDifferences(const QByteArray& master, const QByteArray& source, std::vector<FileCompareResult>* records);
    bool prepare(const QByteArray& master, const QByteArray& source);

    CMatchloomCtrl& m_owner;
    std::unique_ptr<CMatchloomCtrl> m_auxiliary;
    // The word files live in a folder of this marker's own, so two
    // reports written at once (in this or another process) never share
    // them.
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace matchloom
