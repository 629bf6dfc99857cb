// The option record of one compare-files window: the name of its settings
// section and its typed settings, loaded and saved in one fixed order.
// Members are addressed by name, or by number as the batch runs do.
#pragma once

#include "kestrane/documents/clsvarboolean.h"
#include "kestrane/documents/clsvarlong.h"
#include "kestrane/documents/clsvarstring.h"

#include <QString>
#include <QVariant>

#include <variant>
#include <vector>

class QIODevice;

class clsCompareFileOptions
{
public:
    using Setting = std::variant<clsVarBoolean*, clsVarLong*, clsVarString*>;

    clsCompareFileOptions();
    clsCompareFileOptions(const clsCompareFileOptions&) = delete;
    clsCompareFileOptions& operator=(const clsCompareFileOptions&) = delete;

    QString sDescription;                            // 0
    clsVarString sFileOriginal;                      // 1
    clsVarString sFileModified;                      // 2
    QString sFileModified_Cnvt;                      // 3
    QString sFileOriginal_Cnvt;                      // 4
    clsVarBoolean bIgnoreCase;                       // 5
    clsVarBoolean bIgnoreWhiteSpace;                 // 6
    clsVarBoolean bIgnoreEmptyLines;                 // 7
    clsVarBoolean bBeepWhenDone;                     // 8
    clsVarBoolean bQuickCompare;                     // 9
    clsVarBoolean bReloadOnRefresh;                  // 10
    clsVarBoolean bRemoveFormatting;                 // 11
    clsVarBoolean bShowChangesInLargerSections;      // 12
    clsVarBoolean bCompareFaster;                    // 13
    clsVarBoolean bUseLineBracket;                   // 14
    clsVarBoolean bModifyOriginalDocuments;          // 15
    clsVarBoolean bOptimizeFileLoading;              // 16
    clsVarLong lLoadDelay;                           // 17
    clsVarLong lLineBracket;                         // 18
    clsVarString sIgnoreRegularExpression;           // 19
    clsVarBoolean bIgnoreRegExOnBothPasses;          // 20
    clsVarBoolean bSelectTextInDiffViewer;           // 21
    clsVarBoolean bShowSubParagraphChangesSimilarly; // 22
    clsVarBoolean bViewChangeUnderlineOriginal;      // 23
    clsVarBoolean bViewChangeStrikeoutOriginal;      // 24
    clsVarBoolean bViewChangeBoldOriginal;           // 25
    clsVarBoolean bViewChangeItalicOriginal;         // 26
    clsVarLong lViewChangeBackColorOriginal;         // 27
    clsVarLong lViewChangeForeColorOriginal;         // 28
    clsVarBoolean bViewChangeUnderlineModified;      // 29
    clsVarBoolean bViewChangeStrikeoutModified;      // 30
    clsVarBoolean bViewChangeBoldModified;           // 31
    clsVarBoolean bViewChangeItalicModified;         // 32
    clsVarLong lViewChangeBackColorModified;         // 33
    clsVarLong lViewChangeForeColorModified;         // 34
    clsVarBoolean bViewDeletionUnderline;            // 35
    clsVarBoolean bViewDeletionStrikeout;            // 36
    clsVarBoolean bViewDeletionBold;                 // 37
    clsVarBoolean bViewDeletionItalic;               // 38
    clsVarLong lViewDeletionBackColor;               // 39
    clsVarLong lViewDeletionForeColor;               // 40
    clsVarBoolean bViewAdditionBold;                 // 41
    clsVarBoolean bViewAdditionItalic;               // 42
    clsVarBoolean bViewAdditionUnderline;            // 43
    clsVarBoolean bViewAdditionStrikeout;            // 44
    clsVarLong lViewAdditionBackColor;               // 45
    clsVarLong lViewAdditionForeColor;               // 46
    clsVarBoolean bExcelQuickTextExtraction;         // 47
    clsVarBoolean bExcelCompareFormulas;             // 48
    clsVarBoolean bExcelIncludeValues;               // 49
    clsVarString sExcelSheetNumberMaster;            // 50
    clsVarBoolean bExcelUseRowsMaster;               // 51
    clsVarString sExcelRowsMaster;                   // 52
    clsVarBoolean bExcelUseColsMaster;               // 53
    clsVarString sExcelColsMaster;                   // 54
    clsVarString sExcelSheetNumberSource;            // 55
    clsVarBoolean bExcelUseRowsSource;               // 56
    clsVarString sExcelRowsSource;                   // 57
    clsVarBoolean bExcelUseColsSource;               // 58
    clsVarString sExcelColsSource;                   // 59
    clsVarBoolean bRemoveBlankLines;                 // 60
    clsVarBoolean bExcelAddNewLineBetweenSheets;     // 61
    clsVarBoolean bExcelAddSheetNameBetweenSheets;   // 62
    clsVarLong lPadLength;                           // 63
    clsVarString sExcelPasswordOriginal;             // 64
    clsVarString sExcelPasswordModified;             // 65
    clsVarString sExcelPasswordOriginal_TW;          // 66
    clsVarString sExcelPasswordModified_TW;          // 67
    clsVarString sDOCPassword_TO_Original;           // 68
    clsVarString sDOCPassword_TOTW_Original;         // 69
    clsVarString sDOCPasswordTemplate_TO_Original;   // 70
    clsVarString sDOCPasswordTemplate_TOTW_Original; // 71
    clsVarString sDOCPassword_TO_Modified;           // 72
    clsVarString sDOCPassword_TOTW_Modified;         // 73
    clsVarString sDOCPasswordTemplate_TO_Modified;   // 74
    clsVarString sDOCPasswordTemplate_TOTW_Modified; // 75
    clsVarBoolean bHTMLCompareSource;                // 76

    // 77: every typed setting, in creation order (the order of every load,
    // save and of the keys of a new section).
    const std::vector<Setting>& clnAllVariables() const { return m_clnAllVariables; }

    void LoadStateFromFile(const QString& sFileName);
    void SaveStateToFile(const QString& sFileName) const;
    // One report line per setting in creation order; passwords are masked.
    void CreateReport_ActiveData(QIODevice& FileNum) const;

    static constexpr int kLastMember = 76;
    // Member number of a name (exact spelling), -1 when there is none.
    static int memberIndex(const QString& name);
    static QString memberName(int index);
    // The value of a member as a plain value (a setting's Data); an invalid
    // variant for an unknown number.
    QVariant member(int index) const;
    QVariant member(const QString& name) const { return member(memberIndex(name)); }
    // Sets a member from a plain value converted to its kind; false for an
    // unknown number or a value that does not convert.
    bool setMember(int index, const QVariant& value);
    bool setMember(const QString& name, const QVariant& value) { return setMember(memberIndex(name), value); }

private:
    std::vector<Setting> m_clnAllVariables;
};
