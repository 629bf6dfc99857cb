/*
 * Maps the two families of error numbers to fixed English texts, one switch for each family. The
 * exceptions call these functions from what(), and GetErrorString copies the first family's texts
 * to the caller. The pointers returned refer to static storage, so nobody frees them and they stay
 * valid for the whole run. A number without an entry gets a general text and never a null pointer.
 */
#include "errors.h"

namespace tablion {

const char* convertErrorText(int code)
{
    // Static because its address is returned; an automatic array would be gone by then. Codes -11
    // and -18 share it.
    static const char kConvert[] = "Unable to convert from the original file type, to the target "
                                   "file type. Please try a different converison method.";
    switch (code) {
    case 0: return "Uninitialized exception";
    case -2: return "Incorrect buffer.";
    case -3: return "Incorrect sheet index";
    case -4: return "Unknown sheet name";
    case -5: return "Input file isn't opened";
    case -6: return "Input file name isn't specified";
    case -7: return "Output file name isn't specified";
    case -8: return "Incorrect input string";
    case -9: return "Incorrect input file type";
    case -10: return "Incorrect output file type";
    case -11: return kConvert;
    case -12: return "Incorrect XLS export type";
    case -13: return "Incorrect input file type";
    case -14: return "File is locked or does not exist";
    case -15: return "The specified XLS range is incorrect";
    case -16: return "File not found";
    case -17: return "Incorrect sheets range";
    case -18: return kConvert;
    case -20: return "Incorrect file index";
    case -21: return "Workbook is password protected. Please try a different conversion method";
    case -22: return "Input CSV file has no records";
    case -23: return "Incorrect column index";
    case -24: return "Incorrect column width";
    case -25: return "An unknown error occurred.";
    case -1000: return "This feature isn't implemented yet";
    // Takes in the gap at -19 and any positive number, including the BIFF codes.
    default: return "Programming error";
    }
}

const char* biffErrorText(int code)
{
    switch (code) {
    case 0: return "Uninitialized exception";
    case 1: return "An unknown error occurred";
    case 2: return "Incorrect BIFF record format";
    case 3: return "Argument is NULL";
    case 4: return "Index of of range";
    case 5: return "Unknown collection key";
    case 6: return "Not supported";
    case 7: return "Error in stream reading";
    case 8: return "Incorrect biff structure";
    case 9: return "Incorrect ptg structure";
    case 10: return "Incorrect BIF version";
    case 11: return "No implemented yet";
    // Reached by negative numbers too, so a convert code passed here by mistake gets this text.
    default: return "Programming error";
    }
}

} // namespace tablion
