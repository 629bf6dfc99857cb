// A stand-in for the PDF library that records every call, in order, as
// "Name(arguments)", and answers what the test sets.
#pragma once

#include "converters/leafmorph/qrmpdfapi.h"

#include <QStringList>

#include <functional>

// Answers the control's PDF library calls from plain public fields and keeps a text of each in
// calls, so a test can compare the whole sequence at once. Every override goes through record,
// which stores the text first and then runs onCall; a call that throws from there is therefore
// still listed. A test sets the answers before it starts a conversion and may change them between
// two.
class RecordingPdf : public leafmorph::QrmPdfApi
{
public:
    QStringList calls;
    int openResult = 0;
    int pages = 3;
    int convertResult = 1;
    // Called with each call's text before it is answered (a test may throw).
    std::function<void(const QString&)> onCall;

    int OpenPDF(const QString& path, int ignoreProtect, const QString& user, const QString& owner,
                int32_t* handle) override
    {
        record(QStringLiteral("OpenPDF(%1,%2,%3,%4)").arg(path).arg(ignoreProtect).arg(user, owner));
        // Only a successful open hands out a handle. After a failure the caller's value stays as
        // it was, so a handle that began as 0 shows up later as ClosePDF(0).
        if (openResult == 0)
            *handle = 42;
        return openResult;
    }
    int GetNumPages(int32_t* handle) override
    {
        record(QStringLiteral("GetNumPages(%1)").arg(*handle));
        return pages;
    }
    int ConvertPDFToTextFile(int first, int last, int32_t* handle, const QString& out) override
    {
        record(QStringLiteral("ConvertPDFToTextFile(%1,%2,%3,%4)").arg(first).arg(last).arg(*handle).arg(out));
        return convertResult;
    }
    int ConvertPDFToHTMLFile(int first, int last, int32_t* handle, const QString& out) override
    {
        record(QStringLiteral("ConvertPDFToHTMLFile(%1,%2,%3,%4)").arg(first).arg(last).arg(*handle).arg(out));
        return convertResult;
    }
    int ClosePDF(int32_t* handle) override
    {
        // Has to be recorded before the handle is zeroed, or the text would not show which handle
        // was closed.
        record(QStringLiteral("ClosePDF(%1)").arg(*handle));
        *handle = 0;
        return 1;
    }
    int SetPageBreakString(const QString& text) override
    {
        record(QStringLiteral("SetPageBreakString(%1)").arg(text));
        return 1;
    }
    int SetErrQuiet(int quiet) override
    {
        record(QStringLiteral("SetErrQuiet(%1)").arg(quiet));
        return 1;
    }
    int SetLayoutValue(const char* setter, double value) override
    {
        record(QStringLiteral("%1(%2)").arg(QLatin1String(setter)).arg(value));
        return 1;
    }

private:
    void record(const QString& call)
    {
        calls << call;
        if (onCall)
            onCall(call);
    }
};
