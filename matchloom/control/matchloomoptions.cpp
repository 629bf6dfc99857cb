// State file of the engine control. The key names, their order and the
// boolean rule are the file format other installations of the suite share
// (the two folder windows of both programs use one file), so they are
// literal here, mixed case included.
#include "matchloom/control/matchloomoptions.h"

#include "platform/core/ini.h"

namespace matchloom {

namespace {

const QString kSection = QStringLiteral("General");

enum class Kind { Bool, Int, String };

// One row ties a key name to the member that holds its value. Just the member pointer that fits
// kind is set and the other two are null, so load() and save() must choose by kind before they use
// one.
struct Key
{
    const char* name;
    Kind kind;
    bool MatchloomOptions::*boolMember;
    int MatchloomOptions::*intMember;
    QString MatchloomOptions::*stringMember;
};

// This builder and the two below set kind and its member pointer together, so a row cannot pair a
// kind with a member of another type.
constexpr Key b(const char* name, bool MatchloomOptions::*m)
{
    return {name, Kind::Bool, m, nullptr, nullptr};
}
constexpr Key i(const char* name, int MatchloomOptions::*m)
{
    return {name, Kind::Int, nullptr, m, nullptr};
}
Key s(const char* name, QString MatchloomOptions::*m)
{
    return {name, Kind::String, nullptr, nullptr, m};
}

using O = MatchloomOptions;

// Row order is the order in which save() writes and stateKeys() lists, so moving a row changes
// both. The table is built on the first call and shared afterwards, and the count is derived from
// its size, so a new option needs a member and one row here.
const Key* keyTable(int* count)
{
    static const Key table[] = {
        b("b_dir_ignore_date_differences", &O::DirIgnoreDateDifferences),
        b("b_dir_contents_compare", &O::DirContentCompare),
        b("b_dir_show_only_in_master", &O::DirShowOnlyInMaster),
        b("b_dir_show_only_in_source", &O::DirShowOnlyInSource),
        b("b_dir_show_same_in_both_places", &O::DirShowSameInBothPlaces),
        b("b_dir_show_different_in_both_places", &O::DirShowDifferentInBothPlaces),
        b("b_dir_use_subdirectories", &O::DirDoSubDirectories),
        b("b_file_ignore_case", &O::FileIgnoreCase),
        b("b_file_ignore_whitespace", &O::FileIgnoreWhiteSpace),
        b("b_file_ignore_emptylines", &O::FileIgnoreEmptyLines),
        b("b_file_quick", &O::FileQuickCompare),
        b("b_report_html_high_detail", &O::ReportHTMLHighDetail),
        b("b_DoubleWide_Character_Set", &O::ReportDoubleWideCharset),
        b("b_file_show_changes_in_larger_sections", &O::FileShowChangesInLargerSections),
        b("b_file_compare_faster", &O::FileCompareFaster),
        b("b_use_line_bracket", &O::FileUseLineBracket),
        i("l_line_bracket", &O::FileLineBracket),
        i("l_thread_priority", &O::ThreadPriority),
        s("m_dir_source", &O::DirSource),
        s("m_dir_master", &O::DirMaster),
        s("s_dir_search_ext", &O::DirFileTypes),
        s("m_file_source", &O::FileSource),
        s("m_file_master", &O::FileMaster),
        s("m_report_file_master", &O::ReportFileMaster),
        s("m_report_file_source", &O::ReportFileSource),
        s("m_report_file_title", &O::ReportFileTitle),
        s("s_ignore_regular_expression", &O::FileIgnoreRegularExpression),
        b("b_use_ignore_regular_expression", &O::FileUseIgnoreRegularExpression),
    };
    *count = int(sizeof(table) / sizeof(table[0]));
    return table;
}

// The words must stay upper case: stateBoolean() would read a stored "false" back as true.
QString boolText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

// The test looks for one word and takes everything else as true, so an empty or garbled value
// turns its option on.
bool stateBoolean(const QString& text)
{
    return !text.contains(QLatin1String("FALSE"));
}

void MatchloomOptions::load(const QString& iniPath)
{
    // The file is read once for all its keys.
    platform::ini::Session session;
    // A fresh record supplies the fallbacks, not the current members. Loading into a record that
    // was already changed therefore puts a key missing from the file back to its built-in default
    // instead of keeping the changed value.
    const MatchloomOptions defaults;
    int count = 0;
    const Key* table = keyTable(&count);
    for (int n = 0; n < count; ++n) {
        const Key& k = table[n];
        const QString key = QString::fromLatin1(k.name);
        switch (k.kind) {
        case Kind::Bool:
            // The default goes out through boolText() and comes back through stateBoolean(), so a
            // missing key takes the same path as a stored one: a default of false becomes "FALSE"
            // and reads as false.
            this->*k.boolMember =
                stateBoolean(platform::ini::readString(iniPath, kSection, key, boolText(defaults.*k.boolMember)));
            break;
        case Kind::Int:
            this->*k.intMember = platform::ini::readInt(iniPath, kSection, key, defaults.*k.intMember);
            break;
        case Kind::String:
            this->*k.stringMember = platform::ini::readString(iniPath, kSection, key, defaults.*k.stringMember);
            break;
        }
    }
    // Accepted values are 0 to 4. A value outside, such as 7 or -1, falls back to 0 and not to the
    // nearer end of the range.
    if (ThreadPriority < 0 || ThreadPriority > 4)
        ThreadPriority = 0;
}

void MatchloomOptions::save(const QString& iniPath) const
{
    // The keys are stored in one locked update of the file, not one each.
    platform::ini::WriteBatch batch;
    int count = 0;
    const Key* table = keyTable(&count);
    for (int n = 0; n < count; ++n) {
        const Key& k = table[n];
        const QString key = QString::fromLatin1(k.name);
        QString value;
        switch (k.kind) {
        // Each kind is turned into text first, so that one writeString() call serves all three.
        case Kind::Bool: value = boolText(this->*k.boolMember); break;
        case Kind::Int: value = QString::number(this->*k.intMember); break;
        case Kind::String: value = this->*k.stringMember; break;
        }
        // A failed write is not reported: the state is a convenience, and
        // destruction has no one to tell.
        platform::ini::writeString(iniPath, kSection, key, value);
    }
}

// Walks the table that save() walks, so the list cannot drift from what is written.
QStringList MatchloomOptions::stateKeys()
{
    int count = 0;
    const Key* table = keyTable(&count);
    QStringList keys;
    for (int n = 0; n < count; ++n)
        keys << QString::fromLatin1(table[n].name);
    return keys;
}

} // namespace matchloom
