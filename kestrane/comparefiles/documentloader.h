// Puts a document file into an editor of the compare-files window: the two
// side loaders, which skip a file that has not changed since its last load
// and keep the side's name, list and box current; the shared routine that
// has the file converted into a temporary copy, cleans the copy and loads
// it; the Load File dialog; and the browse, drop, reload and open buttons.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <functional>

class FileConversion;
class WindowSettings;
struct CompareFilesHost;

// The stamp of the file last loaded into one side.
struct LoadedFileInfo
{
    QString Path;
    QString DateLastModified;
    QString DateLastAccessed;
    QString DateCreated;
    qint32 Attributes = 0;
    qint32 Size = 0;

    bool operator==(const LoadedFileInfo&) const = default;
    // The stamp of a file as it is now; false when it cannot be read.
    static bool read(const QString& sFile, LoadedFileInfo* info);
};

class DocumentLoader
{
public:
    DocumentLoader(CompareFilesHost& host, WindowSettings& settings, FileConversion& conversion);

    bool LoadOriginalFile(const QString& sFile, bool bForceLoad);
    bool LoadModifiedFile(const QString& sFile, bool bForceLoad);
    bool LoadFileIntoEditor(const QString& sFileName, qint32 lEditor);
    void ShowLoadFileDialog(qint32 lEditor);
    void RemoveNumberedListAndEmptyLines(const QString& sFile, const QString& sOriginalFile);

    // The rewrite of a copy's rich-text source: paragraph numbering hidden
    // from the reader, and with bRemoveBlankLines the paragraph marks that
    // end a source line removed.
    static QByteArray removeNumberingAndEmptyParagraphs(QByteArray source, bool bRemoveBlankLines);

    // Buttons and drop targets.
    void cmdBrowseOriginal_Click();
    void cmdBrowseModified_Click();
    void dropOnOriginal(const QStringList& files);
    void dropOnModified(const QStringList& files);
    void cmdReLoadOriginal_Click();
    void cmdReLoadModified_Click();
    void cmdLaunchOriginal_Click();
    void cmdLaunchModified_Click();

    // True when a document editor (True: the original) holds text that no
    // load of this window put there: the user's typing or pasting, which a
    // reload would throw away.
    bool hasUnsavedEdits(bool original) const;
    // The text a document editor holds was saved into file: it is no
    // longer an edit that no file holds.
    void markSaved(bool original, const QString& file);

    // True when a load of sFile into a side (True: the original) would
    // leave the editor as it is: no file named, or the file unchanged since
    // its last load with the optimised loading on.
    bool isCurrent(const QString& sFile, bool original) const;

    // Stamps of the last loads: index 0 original, 1 modified.
    std::array<LoadedFileInfo, 2> loadedFileInfo;

    // The change logic of a file box (the options panel's), run after
    // browsing; argument True for the original box.
    std::function<void(bool original)> fileBoxChanged;
    // Waits between attempts to open the copy and before its rewrite.
    std::function<void(int milliseconds)> wait;

private:
    bool loadSide(const QString& sFile, bool bForceLoad, bool original);
    void failedLoad(const QString& sFile, bool original);
    void browse(bool original);
    void drop(const QStringList& files, bool original);
    void launch(bool original);
    bool openWithDelay(class QFile& file, int lDelay);
    void pause(int milliseconds);

    CompareFilesHost& m_host;
    WindowSettings& m_settings;
    FileConversion& m_conversion;
    // Fingerprints of the texts the loads of this window put into the two
    // document editors (either side: a swap exchanges them), each with the
    // file it came from.
    QHash<size_t, QString> m_loadedTexts;
    // Whether the last load gave its text to the host unseen.
    bool m_lastLoadUnseen = false;
};
