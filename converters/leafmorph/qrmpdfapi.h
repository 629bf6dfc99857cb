// How Leafmorph reaches the PDF text-extraction library: the real library
// (libqrmpdf.so, bound by name at the first call of each function), or a
// stand-in a test puts in its place to record the calls.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace leafmorph {

class QrmPdfApi
{
public:
    virtual ~QrmPdfApi() = default;
    virtual int OpenPDF(const QString& path, int ignoreProtect, const QString& userPassword,
                        const QString& ownerPassword, int32_t* handle) = 0;
    virtual int GetNumPages(int32_t* handle) = 0;
    virtual int ConvertPDFToTextFile(int firstPage, int lastPage, int32_t* handle, const QString& outPath) = 0;
    virtual int ConvertPDFToHTMLFile(int firstPage, int lastPage, int32_t* handle, const QString& outPath) = 0;
    virtual int ClosePDF(int32_t* handle) = 0;
    virtual int SetPageBreakString(const QString& text) = 0;
    virtual int SetErrQuiet(int quiet) = 0;
    // One of the layout setters, by its export name ("SetblkMaxSpacing").
    virtual int SetLayoutValue(const char* setter, double value) = 0;
};

// The real library. A missing library or function raises the platform's
// automation error (53, 453) from the call that needed it.
std::shared_ptr<QrmPdfApi> qrmPdfLibrary();

} // namespace leafmorph
