// Single-file conversions, the listed sheets of a workbook, the wildcard
// batches over a folder and its sub-folders, and the lists of the files a
// run wrote.
#include "textmorphcore.h"

#include "converters/derivedname.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <exception>

namespace textmorph {

namespace {

// One instance serves the whole process. Index i of targets and of sources describes the same
// written file as long as entries come through record(); processedOverride() lists a target with
// no source beside it.
struct State
{
    QStringList targets;
    QStringList sources;
    QString refusal;
    bool optimizeForSpeed = false;
};

// Built on first use, so a caller running during static initialization still finds a constructed
// object.
State& state()
{
    static State s;
    return s;
}

void clearLists()
{
    state().targets.clear();
    state().sources.clear();
}

// The conversion loops call this after a save has succeeded, so a failed file is not listed, while
// files written before the failure stay listed.
void record(const QString& target, const QString& source)
{
    state().targets.append(target);
    state().sources.append(source);
}

// True when this run already wrote target from another source: same-named
// files of different folders would overwrite each other's result.
bool writtenFromOtherSource(const QString& target, const QString& source)
{
    const State& s = state();
    // With "in/a/x.doc" and "in/b/x.doc" both going to "out/x.txt", the second is reported here.
    // The same source writing its target again is allowed. value(i) yields an empty string where
    // sources is the shorter list, so a target without a known source counts as written from
    // another one.
    for (qsizetype i = 0; i < s.targets.size(); ++i) {
        if (s.targets.at(i) == target && s.sources.value(i) != source)
            return true;
    }
    return false;
}

// Source and target name one path (without regard to case, as the names
// are compared), or two names of one existing file ("./a.doc" and "a.doc",
// a symbolic or hard link): saving would then replace the document it reads.
bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0 || platform::safesave::isSameFile(a, b);
}

// The text on either side of the star that a split settled on; the star itself is not kept.
struct SplitPattern
{
    QString prefix;
    QString suffix;
};

// "dir/*.*" and any pattern holding "*.*" split before the first "*.*" with
// the suffix ".*"; others before the last "*".
bool splitSource(const QString& pattern, SplitPattern* out)
{
    const qsizetype starDot = pattern.indexOf(QLatin1String("*.*"));
    if (starDot >= 0) {
        out->prefix = pattern.left(starDot);
        out->suffix = QStringLiteral(".*");
        return true;
    }
    const qsizetype star = pattern.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        return false;
    out->prefix = pattern.left(star);
    out->suffix = pattern.mid(star + 1);
    return true;
}

bool splitTarget(const QString& pattern, SplitPattern* out)
{
    const qsizetype star = pattern.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        return false;
    out->prefix = pattern.left(star);
    out->suffix = pattern.mid(star + 1);
    return true;
}

// The folder part and the name part of a pattern, as the directory
// listing takes it.
void folderAndName(const QString& pattern, QString* folder, QString* name)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    *folder = slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1);
    *name = slash < 0 ? pattern : pattern.mid(slash + 1);
}

// Names in the folder that match the name part of pattern, without regard
// to case; "*" and "*.*" match every name. Sorted for a stable order.
QStringList listMatching(const QString& pattern, bool folders)
{
    QString folder;
    QString name;
    folderAndName(pattern, &folder, &name);
    QDir dir(folder);
    // Hidden and system entries are listed too. Linked folders are left out, because a link
    // pointing back up the tree would make the recursion of the batches run in circles; links to
    // files are still listed.
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    filters |= folders ? (QDir::Dirs | QDir::NoSymLinks) : QDir::Files;
    const QStringList all = dir.entryList(filters, QDir::Name);
    // Taken as a real wildcard, "*.*" would demand a dot in the name. This shortcut also returns
    // names without one, which targetFor() then turns down.
    if (name == QLatin1String("*") || name == QLatin1String("*.*"))
        return all;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(name),
                                QRegularExpression::CaseInsensitiveOption);
    QStringList matching;
    for (const QString& entry : all) {
        if (re.match(entry).hasMatch())
            matching.append(entry);
    }
    return matching;
}

// Target path for a found name: prefix + name up to its last "." + suffix.
bool targetFor(const SplitPattern& target, const QString& found, QString* out)
{
    // With the target split into "out/" and ".txt", "report.v2.doc" becomes "out/report.v2.txt". A
    // name without a dot has no extension to replace, and false makes the calling batch stop.
    const qsizetype dot = found.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    *out = target.prefix + found.left(dot) + target.suffix;
    return true;
}

// The number a list item reads as: leading blanks skipped, digits up to the
// first other character, 0 without digits.
int tokenValue(const QString& token, bool* hasDigits)
{
    qsizetype i = 0;
    while (i < token.size() && token.at(i).isSpace())
        ++i;
    if (i < token.size() && token.at(i) == QLatin1Char('+'))
        ++i;
    // " +12a" reads as 12. hasDigits tells a written 0 from an item with no number in it, as both
    // return 0.
    long long value = 0;
    *hasDigits = false;
    while (i < token.size() && token.at(i) >= QLatin1Char('0') && token.at(i) <= QLatin1Char('9')) {
        *hasDigits = true;
        // Clamping at each digit keeps the product within long long however many digits follow,
        // and makes the final cast to int lossless.
        value = std::min<long long>(value * 10 + (token.at(i).unicode() - '0'), INT_MAX);
        ++i;
    }
    return static_cast<int>(value);
}

// UTF-16 little-endian text: a byte-order mark, or Latin text whose units
// mostly have a zero high byte. A big-endian mark, a zero unit or
// zero low bytes say no.
bool looksLikeUtf16(const unsigned char* bytes, std::size_t size)
{
    // The marks are tested first because they settle the answer whatever follows. Without a mark
    // the units are counted, and an odd last byte is ignored.
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
        return true;
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return false;
    const std::size_t units = size / 2;
    if (units == 0)
        return false;
    std::size_t zeroHigh = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const unsigned low = bytes[2 * i];
        const unsigned high = bytes[2 * i + 1];
        const unsigned unit = low | (high << 8);
        // One such unit is enough to say no, as is a unit with a zero low byte and a non-zero high
        // byte, such as the bytes 00 41, which is how a big-endian "A" looks.
        if (unit == 0x0000 || unit == 0xFFFF || unit == 0xFFFE)
            return false;
        if (high == 0)
            ++zeroHigh;
        else if (low == 0)
            return false;
    }
    // At least half of the units must have a zero high byte: of five units, three pass (6 >= 5)
    // and two do not (4 < 5).
    return zeroHigh * 2 >= units;
}

// A source named as text (which the spreadsheet application then reads as
// delimited text) that holds a workbook, a document or a ZIP package: read
// so, it would become rows of noise and pass for a conversion. The reason
// is kept for the caller.
bool notWhatItsNameSays(const QString& source)
{
    static const QStringList textNames = {QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("tab"),
                                          QStringLiteral("tsv"), QStringLiteral("prn")};
    // Cleared before anything is tested, so that a reason left by an earlier source is not
    // reported for one that passes.
    state().refusal.clear();
    // Files with other extensions are not examined here. Just the last extension counts, in any
    // case: "data.old.CSV" is checked as csv.
    if (!textNames.contains(QFileInfo(source).suffix(), Qt::CaseInsensitive))
        return false;
    const QString reason = platform::textfile::notTextReason(source);
    if (reason.isEmpty())
        return false;
    state().refusal = QStringLiteral("%1 is not read: %2").arg(source, reason);
    return true;
}

// Bytes read from the start of a file by isUnicodeFile(), which makes five UTF-16 units.
constexpr int kUnicodeProbe = 10;
// Counts range ends, not list items: a single number takes two places, just as a range does.
constexpr int kMaxListNumbers = 25000;
// Characters of one list item beyond this count are dropped, which bounds the text handed to
// tokenValue().
constexpr int kMaxTokenLength = 199;

} // namespace

// Hands out the live list, not a copy: a caller that runs another conversion while walking it
// would see it cleared or extended.
QStringList& ProcessedTargets()
{
    return state().targets;
}

QStringList& ProcessedSources()
{
    return state().sources;
}

QString refusalReason()
{
    return state().refusal;
}

// When on, ConvertWordDOCS and ConvertExcelDocSHEETS start the application once around the whole
// batch. The single-workbook sheet calls and the formula calls start it without asking this
// switch.
bool optimizeForSpeed()
{
    return state().optimizeForSpeed;
}

void setOptimizeForSpeed(bool on)
{
    state().optimizeForSpeed = on;
}

int processedCount()
{
    return static_cast<int>(state().targets.size());
}

// An index outside the list gives an empty string, so a caller may probe past the end.
QString processedTarget(int index)
{
    if (index < 0 || index >= state().targets.size())
        return QString();
    return state().targets.at(index);
}

// Makes path the sole result of the run, so that later processing works on it. The sources stay
// empty, and a lookup of its source yields an empty string.
void processedOverride(const QString& path)
{
    clearLists();
    state().targets.append(path);
}

// "1-3,5" collects 1, 3, 5, 5 and returns (1,3) and (5,5). An empty result stands for an empty or
// malformed list. Numbers are not checked against largest, which just ends the "*" range, so
// callers must test the upper bound themselves.
NumberRanges ParseNumberRanges(const QString& list, int largest)
{
    NumberRanges pairs;
    if (list.isEmpty())
        return pairs;
    // A star anywhere wins over the rest of the list: "2,*" selects 1 to largest.
    if (list.contains(QLatin1Char('*'))) {
        pairs.emplace_back(1, largest);
        return pairs;
    }
    std::vector<int> numbers;
    QString token;
    bool rangeOpen = false;
    bool danglingEnd = false;
    const qsizetype length = list.size();
    // Runs one step past the end, where a null character acts as a closing comma, so the last item
    // needs no code of its own.
    for (qsizetype i = 0; i <= length; ++i) {
        // One item can add two numbers, so reading stops while there is no room for both; the
        // remainder of the list is then not read.
        if (kMaxListNumbers - static_cast<int>(numbers.size()) < 2)
            break;
        const QChar c = i < length ? list.at(i) : QChar(0);
        if (c == QLatin1Char('-')) {
            bool digits = false;
            numbers.push_back(tokenValue(token, &digits));
            token.clear();
            if (rangeOpen)
                danglingEnd = true; // 1-2-3
            rangeOpen = true;
        } else if (c == QLatin1Char(',') || c.isNull()) {
            bool digits = false;
            const int value = tokenValue(token, &digits);
            token.clear();
            numbers.push_back(value);
            if (rangeOpen) {
                // "3-" would select nothing and silently empty a file.
                if (!digits)
                    danglingEnd = true;
                rangeOpen = false;
            } else {
                // A single number is stored as both ends, which keeps the list in pairs: "5"
                // becomes (5,5).
                numbers.push_back(value);
            }
        } else if (token.size() < kMaxTokenLength) {
            token.append(c);
        }
    }
    // One bad item rejects the whole list: "1,3-" returns nothing instead of sheet 1 alone, so a
    // typing error cannot pass for a smaller selection.
    if (rangeOpen || danglingEnd || numbers.size() % 2 != 0)
        return {};
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2)
        pairs.emplace_back(numbers[i], numbers[i + 1]);
    return pairs;
}

// Both ends belong to the range. Overlapping pairs do no harm, as one match is enough.
bool IsInNumberRanges(const NumberRanges& pairs, int number)
{
    return std::any_of(pairs.begin(), pairs.end(),
                       [number](const auto& p) { return p.first <= number && number <= p.second; });
}

int ConvertWordDOC(const QString& source, const QString& target, int type)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    if (source.isEmpty() || target.isEmpty())
        return TM_EMPTY_OR_NO_WILDCARD;
    if (!QFileInfo::exists(source))
        return TM_SOURCE_MISSING;
    if (sameText(source, target))
        return TM_SAME_PATH;
    try {
        // The converter reports success as exactly 1; any other value becomes the one failure
        // code, and an exception gets its own.
        return ConvertWordFile(source, target, type) == 1 ? TM_OK : TM_CONVERSION_FAILED;
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
}

int ConvertExcelDOC(const QString& source, const QString& target, int type)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    if (source.isEmpty() || target.isEmpty())
        return TM_EMPTY_OR_NO_WILDCARD;
    // A star is refused in either name with the same code as a missing file, because this call
    // handles one workbook; patterns belong to the batch calls.
    if (!QFileInfo::exists(source) || source.contains(QLatin1Char('*')) || target.contains(QLatin1Char('*')))
        return TM_SOURCE_MISSING;
    if (sameText(source, target))
        return TM_SAME_PATH;
    // Placed after the path checks, since this one has to look into the file. The text behind the
    // failure code can then be fetched with refusalReason().
    if (notWhatItsNameSays(source))
        return TM_CONVERSION_FAILED;
    try {
        return ConvertWorkbookFile(source, target, type) == 1 ? TM_OK : TM_CONVERSION_FAILED;
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
}

// Converts the matches of one folder, then calls itself for each sub-folder with topLevel false,
// so that the lists grow across the whole tree. The first failure ends the run; files already
// written stay on disk and in the lists.
int ConvertWordBatch(const QString& sources, const QString& targets, int type, bool subDirectories, bool topLevel)
{
    if (sources.isEmpty() || targets.isEmpty())
        return TM_EMPTY_OR_NO_WILDCARD;
    if (sameText(sources, targets))
        return TM_SAME_PATH;
    // Comes after the argument checks, so a call refused by them leaves the lists of the previous
    // run in place.
    if (topLevel)
        clearLists();
    SplitPattern source;
    SplitPattern target;
    if (!splitSource(sources, &source) || !splitTarget(targets, &target))
        return TM_EMPTY_OR_NO_WILDCARD;
    try {
        // The names are listed once before the loop, so results saved into this same folder do not
        // become sources of the loop.
        for (const QString& found : listMatching(sources, false)) {
            const QString sourcePath = source.prefix + found;
            QString targetPath;
            if (!targetFor(target, found, &targetPath))
                return TM_EMPTY_OR_NO_WILDCARD;
            // The target pattern is the same for each sub-folder, so the tree is flattened into
            // one place and equal names can meet. Checked before the conversion, as afterwards the
            // earlier result would be gone.
            if (writtenFromOtherSource(targetPath, sourcePath))
                return TM_EMPTY_OR_NO_WILDCARD;
            if (sameText(sourcePath, targetPath))
                return TM_SAME_PATH;
            if (ConvertWordFile(sourcePath, targetPath, type) != 1)
                return TM_CONVERSION_FAILED;
            record(targetPath, sourcePath);
        }
        if (subDirectories) {
            for (const QString& folder : listMatching(source.prefix + QStringLiteral("*"), true)) {
                const int result = ConvertWordBatch(source.prefix + folder + QStringLiteral("/*") + source.suffix,
                                                    targets, type, true, false);
                if (result != TM_OK)
                    return result;
            }
        }
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
    return TM_OK;
}

int ConvertWordDOCS(const QString& sources, const QString& targets, int type, bool subDirectories)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    // Read once and kept, so that the start and the quit stay paired even if the switch changes
    // during the run. The batch turns exceptions from the conversions into a code, which lets the
    // quit below be reached.
    const bool once = optimizeForSpeed();
    if (once && StartWordApp() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    const int result = ConvertWordBatch(sources, targets, type, subDirectories, true);
    if (once)
        QuitWordApp();
    return result;
}

// Writes each chosen sheet to its own file. The caller must have started Excel if one session is
// to serve the count and the saves. With topLevel false the lists are kept, so a batch can gather
// the results of many workbooks.
int ConvertSheetsOfFile(const QString& source, const QString& sheets, const QString& target, int type, bool topLevel,
                        bool formulas)
{
    if (source.isEmpty() || target.isEmpty())
        return TM_EMPTY_OR_NO_WILDCARD;
    if (!QFileInfo::exists(source) || source.contains(QLatin1Char('*')) || target.contains(QLatin1Char('*')))
        return TM_SOURCE_MISSING;
    if (!formulas && sheets.isEmpty())
        return TM_BAD_SHEET_LIST;
    if (notWhatItsNameSays(source))
        return TM_CONVERSION_FAILED;
    const int count = CountWorksheets(source);
    // A workbook that cannot be opened has no sheets to list: that is a
    // failed conversion, not a wrong sheet list.
    if (count < 0)
        return TM_CONVERSION_FAILED;
    // Needs the count first, since "*" means sheets 1 to count.
    const NumberRanges pairs = ParseNumberRanges(sheets, count);
    if (pairs.empty())
        return TM_BAD_SHEET_LIST;
    if (sameText(source, target))
        return TM_SAME_PATH;
    // "2" and "2-2" write to the target name as given. "1-2" and "2,4" need a file per sheet, so
    // the sheet number goes into the name.
    const bool multi = pairs.size() > 1 || pairs.front().second > pairs.front().first;
    QString base;
    QString extension;
    if (multi) {
        const qsizetype slash = target.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = target.lastIndexOf(QLatin1Char('.'));
        // A dot before the last slash belongs to a folder: "out.d/book" has no extension to put
        // the number in front of and is refused, while "out/book.csv" splits into "out/book" and
        // "csv".
        if (dot < 0 || dot < slash)
            return TM_SOURCE_MISSING;
        base = target.left(dot);
        extension = target.mid(dot + 1);
    }
    if (topLevel)
        clearLists();
    auto save = [&](int sheet, const QString& path) {
        return formulas ? ConvertWorkbookSheetsFormula(source, sheet, path, type)
                        : ConvertWorkbookSheets(source, sheet, path, type);
    };
    try {
        if (multi) {
            for (const auto& [from, to] : pairs) {
                for (int n = from; n <= to; ++n) {
                    // Tested sheet by sheet, not beforehand: "1-5" on a workbook of three sheets
                    // writes and lists three files, then returns this code.
                    if (n > count)
                        return TM_BAD_SHEET_LIST;
                    const QString name = QStringLiteral("%1_%2.%3").arg(base).arg(n).arg(extension);
                    if (writtenFromOtherSource(name, source))
                        return TM_EMPTY_OR_NO_WILDCARD;
                    // Applies to the numbered names built here, such as "out/book_2.csv", not to a
                    // target the caller spelled out. A refusal stops the run before this sheet is
                    // saved.
                    if (!converters::releaseDerivedName(name))
                        return TM_CONVERSION_FAILED;
                    const int result = save(n, name);
                    if (result < 0)
                        return result; // nothing written: not listed
                    record(name, source);
                }
            }
        } else {
            const int n = pairs.front().first;
            // Also catches "*" on a workbook with no worksheets: the pair is (1,0), which is not
            // multi, and 1 > 0.
            if (n > count)
                return TM_BAD_SHEET_LIST;
            if (writtenFromOtherSource(target, source))
                return TM_EMPTY_OR_NO_WILDCARD;
            const int result = save(n, target);
            if (result < 0)
                return result;
            record(target, source);
        }
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
    return TM_OK;
}

// The same sheet list is applied to each workbook found, so a list naming sheet 3 ends the batch
// at the first workbook with two sheets. Unlike ConvertWordBatch, the lists are cleared before the
// arguments are checked.
int ConvertSheetsBatch(const QString& sources, const QString& sheets, const QString& targets, int type,
                       bool subDirectories, bool topLevel, bool formulas)
{
    if (topLevel)
        clearLists();
    if (sources.isEmpty() || targets.isEmpty())
        return TM_EMPTY_OR_NO_WILDCARD;
    if (!formulas && sheets.isEmpty())
        return TM_BAD_SHEET_LIST;
    if (sameText(sources, targets))
        return TM_SAME_PATH;
    SplitPattern source;
    SplitPattern target;
    if (!splitSource(sources, &source) || !splitTarget(targets, &target))
        return TM_EMPTY_OR_NO_WILDCARD;
    try {
        for (const QString& found : listMatching(sources, false)) {
            QString targetPath;
            if (!targetFor(target, found, &targetPath))
                return TM_EMPTY_OR_NO_WILDCARD;
            // Passes topLevel false, as otherwise each workbook would wipe the entries of the one
            // before.
            const int result = ConvertSheetsOfFile(source.prefix + found, sheets, targetPath, type, false, formulas);
            if (result < 0)
                return result;
        }
        if (subDirectories) {
            for (const QString& folder : listMatching(source.prefix + QStringLiteral("*"), true)) {
                const int result = ConvertSheetsBatch(source.prefix + folder + QStringLiteral("/*") + source.suffix,
                                                      sheets, targets, type, true, false, formulas);
                if (result != TM_OK)
                    return result;
            }
        }
    } catch (...) {
        return TM_APPLICATION_OR_EXCEPTION;
    }
    return TM_OK;
}

int ConvertExcelDocSHEET(const QString& source, const QString& sheets, const QString& target, int type)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    if (StartExcel() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    // One Excel session spans the sheet count and the saves. The result is held back until after
    // the quit, so a failed conversion closes the session too.
    const int result = ConvertSheetsOfFile(source, sheets, target, type, true);
    QuitExcel();
    return result;
}

int ConvertExcelDocSHEETS(const QString& sources, const QString& sheets, const QString& targets, int type,
                          bool subDirectories)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    // With the switch off, no session is opened around the batch here.
    const bool once = optimizeForSpeed();
    if (once && StartExcel() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    const int result = ConvertSheetsBatch(sources, sheets, targets, type, subDirectories, true);
    if (once)
        QuitExcel();
    return result;
}

int ConvertExcelDocSheetFormula(const QString& source, const QString& sheets, const QString& target, int type)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    if (StartExcel() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    const int result = ConvertSheetsOfFile(source, sheets, target, type, true, true);
    QuitExcel();
    return result;
}

int ConvertExcelDocSheetSFormula(const QString& sources, const QString& sheets, const QString& targets, int type,
                                 bool subDirectories)
{
    const platform::readfiles::RunScope run; // what this call reads is never written over
    if (StartExcel() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    const int result = ConvertSheetsBatch(sources, sheets, targets, type, subDirectories, true, true);
    QuitExcel();
    return result;
}

// Returns the number of worksheets or a result code. The path is checked inside the session so
// that each branch runs through the one quit at the end.
int lExcelGetNumberOfSHEETS(const QString& path)
{
    if (StartExcel() != 1)
        return TM_APPLICATION_OR_EXCEPTION;
    int result = 0;
    if (path.isEmpty()) {
        result = TM_EMPTY_OR_NO_WILDCARD;
    } else if (!QFileInfo::exists(path)) {
        result = TM_SOURCE_MISSING;
    } else {
        result = CountWorksheets(path);
        if (result == -1)
            result = TM_APPLICATION_OR_EXCEPTION;
    }
    QuitExcel();
    return result;
}

// A file that cannot be opened or read answers 0, just like one that is not UTF-16. So does an
// empty or one-byte file, which holds no complete unit.
int isUnicodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    unsigned char bytes[kUnicodeProbe] = {};
    const qint64 got = file.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (got < 0)
        return 0;
    return looksLikeUtf16(bytes, static_cast<std::size_t>(got)) ? 1 : 0;
}

} // namespace textmorph
