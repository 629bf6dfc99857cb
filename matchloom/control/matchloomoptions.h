// The option properties of the engine control and their state file: one
// settings file per control ("<system folder>/<state name>.INI", section
// "General"), read when the control starts and written when it goes away,
// so what a host or the property pages set survives between runs. The
// same record is what a worker copies when a comparison starts.
#pragma once

#include <QString>
#include <QStringList>

namespace matchloom {

struct MatchloomOptions
{
    // Folder comparison.
    bool DirIgnoreDateDifferences = false;
    bool DirContentCompare = true;
    bool DirShowOnlyInMaster = true;
    bool DirShowOnlyInSource = true;
    bool DirShowSameInBothPlaces = true;
    bool DirShowDifferentInBothPlaces = true;
    bool DirDoSubDirectories = false;
    // File comparison.
    bool FileIgnoreCase = false;
    bool FileIgnoreWhiteSpace = false;
    bool FileIgnoreEmptyLines = false;
    bool FileQuickCompare = false;
    // Reports.
    bool ReportHTMLHighDetail = false;
    bool ReportDoubleWideCharset = false;
    // File comparison, continued.
    bool FileShowChangesInLargerSections = false;
    bool FileCompareFaster = false;
    bool FileUseLineBracket = false;
    int FileLineBracket = 1;
    int ThreadPriority = 0;
    QString DirSource;
    QString DirMaster;
    QString DirFileTypes = QStringLiteral("*.*");
    QString FileSource;
    QString FileMaster;
    QString ReportFileMaster = QStringLiteral("File Master");
    QString ReportFileSource = QStringLiteral("File Source");
    QString ReportFileTitle = QStringLiteral("Title");
    QString FileIgnoreRegularExpression;
    bool FileUseIgnoreRegularExpression = false;

    // Reads every key; a missing key (or a missing file) gives the default.
    void load(const QString& iniPath);
    // Writes every key in the file's fixed order.
    void save(const QString& iniPath) const;

    // The key names in the order they are written.
    static QStringList stateKeys();
};

// Booleans in the state file read as false only when the text holds
// "FALSE" (upper case, anywhere); "false" and "0" read as true.
bool stateBoolean(const QString& text);

} // namespace matchloom
