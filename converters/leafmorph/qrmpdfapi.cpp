// The real PDF text-extraction library, bound by name at first use.
#include "converters/leafmorph/qrmpdfapi.h"

#include "platform/com/com.h"

namespace leafmorph {
namespace {

// Passes each interface call on to a function of the qrmpdf library, looked up by its export name
// when the call is made. Strings cross as UTF-8, while the handle pointer and the integer result
// go through unchanged, so callers see the library's own result codes. The two conversions share
// convert(), as their exports take the same arguments, and every call goes through the one m_lib
// of the shared instance.
class LibraryApi : public QrmPdfApi
{
public:
    int OpenPDF(const QString& path, int ignoreProtect, const QString& userPassword, const QString& ownerPassword,
                int32_t* handle) override
    {
        using Fn = int (*)(const char*, int, const char*, const char*, int32_t*);
        // The UTF-8 copies are temporaries that live until the call returns, so the pointers hold
        // no longer than that. Nothing checks Fn against the export: a wrong type here compiles.
        return m_lib.resolve<Fn>("OpenPDF")(path.toUtf8().constData(), ignoreProtect, userPassword.toUtf8().constData(),
                                            ownerPassword.toUtf8().constData(), handle);
    }
    int GetNumPages(int32_t* handle) override { return m_lib.resolve<int (*)(int32_t*)>("GetNumPages")(handle); }
    int ConvertPDFToTextFile(int firstPage, int lastPage, int32_t* handle, const QString& outPath) override
    {
        return convert("ConvertPDFToTextFile", firstPage, lastPage, handle, outPath);
    }
    int ConvertPDFToHTMLFile(int firstPage, int lastPage, int32_t* handle, const QString& outPath) override
    {
        return convert("ConvertPDFToHTMLFile", firstPage, lastPage, handle, outPath);
    }
    int ClosePDF(int32_t* handle) override { return m_lib.resolve<int (*)(int32_t*)>("ClosePDF")(handle); }
    int SetPageBreakString(const QString& text) override
    {
        return m_lib.resolve<int (*)(const char*)>("SetPageBreakString")(text.toUtf8().constData());
    }
    int SetErrQuiet(int quiet) override { return m_lib.resolve<int (*)(int)>("SetErrQuiet")(quiet); }
    int SetLayoutValue(const char* setter, double value) override
    {
        // The export is picked by the caller's string, so every setter named here must take one
        // double and return an int.
        return m_lib.resolve<int (*)(double)>(setter)(value);
    }

private:
    int convert(const char* name, int firstPage, int lastPage, int32_t* handle, const QString& outPath)
    {
        using Fn = int (*)(int, int, int32_t*, const char*);
        return m_lib.resolve<Fn>(name)(firstPage, lastPage, handle, outPath.toUtf8().constData());
    }

    platform::com::FlatLibrary m_lib{QStringLiteral("qrmpdf")};
};

} // namespace

std::shared_ptr<QrmPdfApi> qrmPdfLibrary()
{
    // Made at the first call and then shared by every caller.
    static const std::shared_ptr<QrmPdfApi> library = std::make_shared<LibraryApi>();
    return library;
}

} // namespace leafmorph
