// The conversions as the program runs them: the word processor through the
// Textmorph2 control (the window's own, or one created by ProgID at the
// first use), UTF-16 text decoded here without any office application,
// empty-line removal through the delimited-text library. Spreadsheets go
// through the spreadsheet library Tablion (loaded by name) or the window's
// spreadsheet control, then through the delimited-text clean-ups. PDF and
// presentations report that they cannot be converted until their
// components exist.
#pragma once

#include "kestrane/documents/conversionoptions.h"
#include "kestrane/documents/documentconverters.h"

#include <QPointer>
#include <QStringList>

#include <functional>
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
    QString wordFailureReason() const override { return m_wordFailureReason; }
    QString failureReason() const override;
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

    // The text a result of the word-processor control's OpenWordSaveAs is
    // told by: -2, -3, -8 and -9 have one (-10 is the control's own
    // ErrorString); any other result, -4 included, none.
    static QString ReportTextmorphError(int lResultConversion);

    using PdfOptions = documents::PdfOptions;
    std::function<PdfOptions()> pdfOptions;
    // The text of a result of the PDF conversion control.
    static QString ReportLeafmorphError(int lResult);
    // The text of a result of the PDF-to-RTF converter.
    static QString ReportBCLError(int lResult);
    // The options document the PDF-to-RTF converter is given: one line,
    // every value escaped for its attribute.
    static QString PdfOptionsXml(const PdfOptions& o);
    // The status text of the converter's progress event; empty when limit
    // is 0.
    static QString PdfProgressText(int progress, int limit);

    // Where a control of the window comes from when a conversion first
    // needs it: the window creates its controls on first use. Null when the
    // control could not be created.
    using ControlSource = std::function<QObject*()>;

    // The window's PDF-to-RTF converter (drakeObj); null when it could not
    // be created, so only the quick extraction is left.
    void setDrake(QObject* drake) { m_drake = drake; }
    void setDrake(ControlSource source) { m_drakeSource = std::move(source); }

    using PresentationOptions = documents::PresentationOptions;
    std::function<PresentationOptions()> presentationOptions;
    // The window's presentation control (SlidemorphX1); null when it could
    // not be created.
    void setSlidemorph(QObject* slidemorph) { m_slidemorph = slidemorph; }
    void setSlidemorph(ControlSource source) { m_slidemorphSource = std::move(source); }
    // The status text of the control's progress: the per cent rounded half
    // to even.
    static QString PresentationProgressText(double percentageComplete);

    // The window's spreadsheet control (GridmorphCtrl1); null when it could
    // not be created, so only the library route is left.
    void setGridmorph(QObject* gridmorph) { m_gridmorph = gridmorph; }
    void setGridmorph(ControlSource source) { m_gridmorphSource = std::move(source); }
    // The window's word-processor control (Textmorph1), taken in place of
    // one of its own when a conversion first needs it.
    void setTextmorph(ControlSource source) { m_textmorphSource = std::move(source); }
    // Takes the conversion mutex for one spreadsheet preparation; False when
    // the wait was given up (the routine has said why). Empty: no mutex.
    std::function<bool()> lockConversion;
    std::function<void()> unlockConversion;

    // The two routes, also for tests. Given refusedAsNotItsFormat, the
    // library route says nothing when the library refuses the file as no
    // workbook of its format and leaves its result there instead.
    bool bPrepareExcelFileForComparingGMORF_DLL(const QString& sFileName, const QString& File_cnvt,
                                                const clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                                const QString& sExt, int* refusedAsNotItsFormat = nullptr);
    bool bPrepareExcelFileForComparingGMORF(const QString& sFileName, const QString& File_cnvt,
                                            const clsCompareFileOptions& CFO, bool bIsOriginalFile,
                                            const QString& sExt);
    // Puts sStringToAdd and a line break in front of the file's text,
    // through a private, exclusively created scratch file.
    bool AddStringToTopOfTextFile(const QString& sFileToPrepend, const QString& sStringToAdd);

private:
    bool excelIsInstalled();
    // The library's two lines for a failed conversion.
    void logLibraryFailure(int result, const QString& sFileName);
    int fieldsmithCall(const char* symbol, const QString& a, const QString& b);
    platform::com::FlatLibrary* tablion();

    QObject* textmorph();
    QObject* drake() { return control(m_drake, m_drakeSource); }
    QObject* gridmorph() { return control(m_gridmorph, m_gridmorphSource); }
    QObject* slidemorph() { return control(m_slidemorph, m_slidemorphSource); }
    static QObject* control(QPointer<QObject>& held, const ControlSource& source);
    platform::com::FlatLibrary* fieldsmith();

    QPointer<QObject> m_textmorph;
    std::unique_ptr<QObject> m_ownTextmorph;
    bool m_triedTextmorph = false;
    bool m_keepingWordProcessor = false;
    QString m_wordFailureReason;
    std::unique_ptr<platform::com::FlatLibrary> m_fieldsmith;
    std::unique_ptr<platform::com::FlatLibrary> m_tablion;
    QPointer<QObject> m_gridmorph;
    QPointer<QObject> m_drake;
    QPointer<QObject> m_slidemorph;
    ControlSource m_textmorphSource;
    ControlSource m_gridmorphSource;
    ControlSource m_drakeSource;
    ControlSource m_slidemorphSource;
};
