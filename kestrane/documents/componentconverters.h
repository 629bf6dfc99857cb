// The conversions as the program runs them: the word processor through the
// Textmorph2 control (the window's own, or one created by ProgID at the
// first use), UTF-16 text decoded here without any office application,
// empty-line removal through the delimited-text library. Spreadsheets, PDF
// and presentations report that they cannot be converted until their
// components exist.
#pragma once

#include "kestrane/documents/documentconverters.h"

#include <QPointer>

#include <memory>

class QObject;
namespace platform::com {
class FlatLibrary;
}

class ComponentConverters : public DocumentConverters
{
public:
    // textmorph: the window's Textmorph1, or null to create one when needed.
    explicit ComponentConverters(QObject* textmorph = nullptr);
    ~ComponentConverters() override;

    bool ConverterWordDoc(const QString& txtSourceFile, const QString& txtTargetFile, int ConversionType,
                          const QStringList& passwords) override;
    bool ConverterPDFToTxt(const QString& sFileName, const QString& File_cnvt) override;
    bool ConverterPDFToRTF(const QString& sFileName, const QString& File_cnvt) override;
    bool bPrepareExcelFileForComparing(const QString& sFileName, const QString& File_cnvt, clsCompareFileOptions& CFO,
                                       bool bIsOriginalFile, const QString& sExt) override;
    bool bPreparePowerPointFileForComparing(const QString& sFileName, const QString& File_cnvt,
                                            clsCompareFileOptions& CFO, bool bIsOriginalFile) override;
    bool IsFileUnicode(const QString& sFileName) override;
    bool ConvertUnicodeText(const QString& sFileName, const QString& File_cnvt) override;
    void csvRemoveEmptyLines(const QString& sIn, const QString& sOut) override;
    void DeleteEmptyLinesFromTextFile(const QString& sIn, const QString& sOut) override;

private:
    QObject* textmorph();
    platform::com::FlatLibrary* fieldsmith();

    QPointer<QObject> m_textmorph;
    std::unique_ptr<QObject> m_ownTextmorph;
    bool m_triedTextmorph = false;
    bool m_keepingWordProcessor = false;
    std::unique_ptr<platform::com::FlatLibrary> m_fieldsmith;
};
