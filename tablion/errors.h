// Error codes of the library, their texts, and the error types raised inside.
#ifndef TABLION_ERRORS_H
#define TABLION_ERRORS_H

#include <exception>
#include <string>

namespace tablion {

// Each value is negative, so one int can carry either a code or a count, a length or 0.
// convertErrorText() matches on bare numbers, so a value changed here must be changed there too.
enum ConvertErrorCodes {
    ErrIncorrectBuffer = -2,
    ErrIncorrectSheetIndex = -3,
    ErrUnknownSheetName = -4,
    ErrInputNotOpened = -5,
    ErrNoInputFile = -6,
    ErrNoOutputFile = -7,
    ErrIncorrectInputString = -8,
    ErrIncorrectInputType = -9,
    ErrIncorrectOutputType = -10,
    ErrUnsupportedConversion = -11,
    ErrIncorrectExportType = -12,
    ErrNotAWorkbook = -13,
    ErrFileLocked = -14,
    ErrIncorrectRange = -15,
    ErrFileNotFound = -16,
    ErrIncorrectSheetsRange = -17,
    ErrUnsupportedConversion2 = -18,
    ErrIncorrectFileIndex = -20,
    ErrPasswordProtected = -21,
    ErrCsvNoRecords = -22,
    ErrIncorrectColumnIndex = -23,
    ErrIncorrectColumnWidth = -24,
    ErrUnknown = -25,
    ErrNotImplemented = -1000
};

// Positive numbers with texts of their own: 7 is a stream error in biffErrorText(), while
// convertErrorText() has no entry for it.
enum BiffErrorCodes {
    BiffUnknown = 1,
    BiffIncorrectRecord = 2,
    BiffNullArgument = 3,
    BiffIndexOutOfRange = 4,
    BiffUnknownKey = 5,
    BiffNotSupported = 6,
    BiffStreamError = 7,
    BiffIncorrectStructure = 8,
    BiffIncorrectPtg = 9,
    BiffIncorrectVersion = 10,
    BiffNotImplemented = 11
};

const char* convertErrorText(int code);
const char* biffErrorText(int code);

// Carries a code meant for the library's caller: guarded() in the exports returns it unchanged.
class convert_exception : public std::exception
{
public:
    explicit convert_exception(int code)
        : m_code(code)
    {}
    int code() const { return m_code; }
    const char* what() const noexcept override { return convertErrorText(m_code); }

private:
    int m_code;
};

// Shares only std::exception with convert_exception, so guarded() catches it in its general
// handler and answers ErrUnknown (-25); the BIFF code does not reach the caller.
class biff_exception : public std::exception
{
public:
    explicit biff_exception(int code)
        : m_code(code)
    {}
    int code() const { return m_code; }
    const char* what() const noexcept override { return biffErrorText(m_code); }

private:
    int m_code;
};

} // namespace tablion

#endif
