// Conversion of one side's document into the temporary copy the editor
// loads, chosen by the file's extension and the window's options, with the
// fall-back between the two PDF methods and the three one-time notices the
// refresh shows before it reloads documents whose type fits the options
// badly.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class DocumentConverters;
class WindowSettings;
class clsCompareFileOptions;
struct CompareFilesHost;

class FileConversion
{
public:
    FileConversion(CompareFilesHost& host, WindowSettings& settings, DocumentConverters& converters);

    // Makes File_cnvt hold the text of sFileName. On failure both reload
    // flags are set and the result is False.
    bool ConvertFileIfNecessary(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                                bool bIsOriginalFile);
    // Whether ConvertFileIfNecessary makes File_cnvt a plain copy of the
    // file.
    bool copiesAsItStands(const QString& sFileName, const clsCompareFileOptions& CFO);
    qint32 lFileType(const QString& sFileName);
    // A word-processor document that did not convert: the technical line to
    // the log, and one sentence in one box where boxes are shown.
    void reportWordFailure(const QString& sFileName);
    // A file named as text whose content is a document of another format
    // (a .docx package named .txt): told in one sentence, both reload flags
    // set, and true, before anything reads it as text.
    bool refusedAsNotText(const QString& sFileName, const clsCompareFileOptions& CFO);

    void WarnIfPPTAndRetainingFormatting(const QString& sFileOrig, const QString& sFileMod);
    void WarnIfHTMLAndRetainingFormatting(const QString& sFileOrig, const QString& sFileMod);
    void WarnIfXLSAndWordWrapIsTrue(const QString& sFileOrig, const QString& sFileMod);

    // The options panel's refresh, called after a notice switched Remove
    // Formatting on.
    std::function<void()> RefreshCompareOptionsGUI;
    // The notice before the second PDF method; answers whether the user
    // asked never to see it again. Replaceable for tests.
    std::function<bool(const QString& sFileName)> showPdfFallbackNotice;

    DocumentConverters& converters() { return m_converters; }

private:
    enum class Route { Spreadsheet, WordProcessor, Pdf, Presentation, UnicodeText, Copy };
    Route routeOf(const QString& sFileName, const clsCompareFileOptions& CFO);
    bool convertPdf(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                    const QStringList& passwords);
    bool pdfAttempt(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                    const QStringList& passwords);
    bool askToRemoveFormatting(const QString& question);
    bool takenAsText(const QString& sFileName, const clsCompareFileOptions& CFO);
    // The one sentence naming the file a user reads about a failed load:
    // with reason when there is one, else withoutReason (%1 the file), else
    // a plain "could not be read". The box where boxes are shown; a batch
    // run's standard error and log.
    void reportLoadFailure(const QString& sFileName, const QString& reason, const QString& withoutReason);

    CompareFilesHost& m_host;
    WindowSettings& m_settings;
    DocumentConverters& m_converters;
};
