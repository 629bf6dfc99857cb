// The option record of one compare-folders window: the two folders, the
// file-type patterns, the report folder and the switches of a folder
// comparison, each a typed setting with its own default and key, loaded
// and saved as a whole under the window's section.
#pragma once

#include "kestrane/documents/clsvarboolean.h"
#include "kestrane/documents/clsvarstring.h"

#include <QString>

#include <variant>
#include <vector>

class clsCompareFolderOptions
{
public:
    using Setting = std::variant<clsVarBoolean*, clsVarString*>;

    clsCompareFolderOptions();
    clsCompareFolderOptions(const clsCompareFolderOptions&) = delete;
    clsCompareFolderOptions& operator=(const clsCompareFolderOptions&) = delete;

    QString sDescription = QStringLiteral("CompareFolderOptions");
    clsVarString sFolderOriginal;
    clsVarString sFolderModified;
    clsVarString sReportFolder;
    clsVarString sExtension;
    clsVarBoolean bBeepWhenDone;
    clsVarBoolean bStreamFindings;
    clsVarBoolean bContentCompare;
    clsVarBoolean bContentCompareText;
    clsVarBoolean bShowOnlyInMaster;
    clsVarBoolean bShowOnlyInSource;
    clsVarBoolean bShowSameInBothPlaces;
    clsVarBoolean bShowDifferentInBothPlaces;
    clsVarBoolean bIgnoreDateDifferences;
    clsVarBoolean bDoSubDirectories;
    clsVarBoolean bCreateReport;

    // Every setting in the order it is loaded and saved.
    std::vector<Setting> clnAllVariables;

    void LoadStateFromFile(const QString& sFileName);
    void SaveStateToFile(const QString& sFileName) const;

    // The default folder of both sides, and the report folder's default.
    static QString defaultFolder();
    static QString defaultReportFolder();
};
