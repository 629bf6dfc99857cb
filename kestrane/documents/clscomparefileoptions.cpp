/*
 * Ties each numbered member of the option record to its name, default text and file key in one
 * table. The constructor copies defaults, keys and the password mark from there into the typed
 * settings and collects pointers to them in creation order. Loading, saving and reporting walk
 * that collection, while access by name or number goes through the table. Construction sets
 * defaults but not values: bReloadOnRefresh has Default true, yet Data() stays false until
 * LoadStateFromFile runs. A newly inserted member shifts the table, kCreationOrder and the
 * password range together.
 */
#include "kestrane/documents/clscomparefileoptions.h"

#include <QIODevice>

#include <array>

namespace {

using Record = clsCompareFileOptions;
using MemberPtr =
    std::variant<QString Record::*, clsVarBoolean Record::*, clsVarLong Record::*, clsVarString Record::*>;

struct MemberInfo
{
    const char* name;
    // Points into the class, not into an object, so one table serves every record; the alternative
    // held tells std::visit which kind of member it is.
    MemberPtr member;
    const char* defaultText; // "True"/"False" for switches, decimal text for numbers
    const char* key;         // the settings key when it differs from the name
};

// The name comes from the field itself, so the two cannot drift apart. It is also the file key, so
// renaming a field changes the key unless its row gives the old one.
#define M(field, def)                                                                                                  \
    MemberInfo                                                                                                         \
    {                                                                                                                  \
#field, &Record::field, def, nullptr                                                                           \
    }

// Row n must describe the member numbered n in the header, because rows are found by position
// alone. The array size rejects surplus rows but not missing ones, which would end up with a null
// name.
const std::array<MemberInfo, Record::kLastMember + 1> kMembers = {{
    M(sDescription, "CompareFileOptions"),
    M(sFileOriginal, "Uninitialized"),
    M(sFileModified, "Uninitialized"),
    M(sFileModified_Cnvt, ""),
    M(sFileOriginal_Cnvt, ""),
    M(bIgnoreCase, "False"),
    // Files written so far spell this key with a lower-case "s".
    MemberInfo{"bIgnoreWhiteSpace", &Record::bIgnoreWhiteSpace, "False", "bIgnoreWhitespace"},
    M(bIgnoreEmptyLines, "False"),
    M(bBeepWhenDone, "False"),
    M(bQuickCompare, "False"),
    M(bReloadOnRefresh, "True"),
    M(bRemoveFormatting, "False"),
    M(bShowChangesInLargerSections, "False"),
    M(bCompareFaster, "False"),
    M(bUseLineBracket, "False"),
    M(bModifyOriginalDocuments, "True"),
    M(bOptimizeFileLoading, "True"),
    M(lLoadDelay, "0"),
    M(lLineBracket, "1"),
    M(sIgnoreRegularExpression, ""),
    M(bIgnoreRegExOnBothPasses, "False"),
    M(bSelectTextInDiffViewer, "False"),
    M(bShowSubParagraphChangesSimilarly, "False"),
    M(bViewChangeUnderlineOriginal, "False"),
    M(bViewChangeStrikeoutOriginal, "True"),
    M(bViewChangeBoldOriginal, "True"),
    M(bViewChangeItalicOriginal, "False"),
    M(lViewChangeBackColorOriginal, "16777215"),
    M(lViewChangeForeColorOriginal, "255"),
    M(bViewChangeUnderlineModified, "True"),
    M(bViewChangeStrikeoutModified, "False"),
    M(bViewChangeBoldModified, "True"),
    M(bViewChangeItalicModified, "False"),
    M(lViewChangeBackColorModified, "16777215"),
    M(lViewChangeForeColorModified, "255"),
    M(bViewDeletionUnderline, "False"),
    M(bViewDeletionStrikeout, "True"),
    M(bViewDeletionBold, "True"),
    M(bViewDeletionItalic, "False"),
    M(lViewDeletionBackColor, "16777215"),
    M(lViewDeletionForeColor, "16711680"),
    M(bViewAdditionBold, "True"),
    M(bViewAdditionItalic, "False"),
    M(bViewAdditionUnderline, "True"),
    M(bViewAdditionStrikeout, "False"),
    M(lViewAdditionBackColor, "16777215"),
    M(lViewAdditionForeColor, "32768"),
    M(bExcelQuickTextExtraction, "True"),
    M(bExcelCompareFormulas, "False"),
    M(bExcelIncludeValues, "False"),
    M(sExcelSheetNumberMaster, "1"),
    M(bExcelUseRowsMaster, "False"),
    M(sExcelRowsMaster, "1"),
    M(bExcelUseColsMaster, "False"),
    M(sExcelColsMaster, "1"),
    M(sExcelSheetNumberSource, "1"),
    M(bExcelUseRowsSource, "False"),
    M(sExcelRowsSource, "1"),
    M(bExcelUseColsSource, "False"),
    M(sExcelColsSource, "1"),
    M(bRemoveBlankLines, "False"),
    M(bExcelAddNewLineBetweenSheets, "True"),
    M(bExcelAddSheetNameBetweenSheets, "True"),
    M(lPadLength, "25"),
    M(sExcelPasswordOriginal, ""),
    M(sExcelPasswordModified, ""),
    M(sExcelPasswordOriginal_TW, ""),
    M(sExcelPasswordModified_TW, ""),
    M(sDOCPassword_TO_Original, ""),
    M(sDOCPassword_TOTW_Original, ""),
    M(sDOCPasswordTemplate_TO_Original, ""),
    M(sDOCPasswordTemplate_TOTW_Original, ""),
    M(sDOCPassword_TO_Modified, ""),
    M(sDOCPassword_TOTW_Modified, ""),
    M(sDOCPasswordTemplate_TO_Modified, ""),
    M(sDOCPasswordTemplate_TOTW_Modified, ""),
    M(bHTMLCompareSource, "False"),
}};

#undef M

// The order in which the settings were first declared, which every file
// written so far follows; it differs from the member numbering in four places.
constexpr int kCreationOrder[] = {
    1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 14, 18, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27,
    28, 31, 32, 29, 30, 33, 34, 43, 44, 41, 42, 45, 46, 35, 36, 37, 38, 39, 40, 47, 48, 49, 50, 51, 52,
    53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76,
};
// The 77 members less the three plain texts (0, 3 and 4) leave 74. Only the count is checked, so a
// number listed twice in place of another still compiles.
static_assert(std::size(kCreationOrder) == 74);

// Both ends are included. A password setting numbered outside this range would be saved and
// reported as ordinary text.
constexpr int kFirstPassword = 64;
constexpr int kLastPassword = 75;

} // namespace

clsCompareFileOptions::clsCompareFileOptions()
{
    // This is the section name that loading and saving pass to every setting, so changing it moves
    // the whole record to another section.
    sDescription = QStringLiteral("CompareFileOptions");
    m_clnAllVariables.reserve(std::size(kCreationOrder));
    for (int index : kCreationOrder) {
        const MemberInfo& info = kMembers[index];
        // Only bIgnoreWhiteSpace has a key of its own; for it, files use "bIgnoreWhitespace" while
        // memberIndex still expects the field name.
        const QString key = QLatin1String(info.key ? info.key : info.name);
        const QString def = QLatin1String(info.defaultText);
        std::visit(
            [&](auto ptr) {
                using T = std::remove_reference_t<decltype(this->*ptr)>;
                // The lambda is compiled for every kind of member, and a QString has no Default or
                // Description, so this branch must be discarded at compile time.
                if constexpr (std::is_same_v<T, QString>) {
                    return; // plain texts are not part of the collection
                } else {
                    T& setting = this->*ptr;
                    // A switch keeps its default as a bool, the other kinds as text; a number's
                    // text is parsed only on loading.
                    if constexpr (std::is_same_v<T, clsVarBoolean>)
                        setting.Default = def == QLatin1String("True");
                    else
                        setting.Default = def;
                    setting.Description = key;
                    if constexpr (std::is_same_v<T, clsVarString>)
                        setting.setProtected(index >= kFirstPassword && index <= kLastPassword);
                    // The collection holds addresses of this object's own members, which is why
                    // the record cannot be copied: a copied collection would still point into the
                    // source record.
                    m_clnAllVariables.emplace_back(&setting);
                }
            },
            info.member);
    }
}

void clsCompareFileOptions::LoadStateFromFile(const QString& sFileName)
{
    // Each setting falls back on its own default, so one missing key does not affect the others.
    for (const Setting& s : m_clnAllVariables)
        std::visit([&](auto* setting) { setting->LoadStateFromFile(sFileName, sDescription); }, s);
}

void clsCompareFileOptions::SaveStateToFile(const QString& sFileName) const
{
    for (const Setting& s : m_clnAllVariables)
        std::visit([&](auto* setting) { setting->SaveStateToFile(sFileName, sDescription); }, s);
}

void clsCompareFileOptions::CreateReport_ActiveData(QIODevice& FileNum) const
{
    for (const Setting& s : m_clnAllVariables)
        std::visit([&](auto* setting) { setting->CreateReport_ActiveData(FileNum); }, s);
}

int clsCompareFileOptions::memberIndex(const QString& name)
{
    for (int i = 0; i <= kLastMember; ++i) {
        // The comparison is case-sensitive and uses the field name, not the file key.
        if (name == QLatin1String(kMembers[i].name))
            return i;
    }
    // member() and setMember() refuse negative numbers, so an unknown name can be passed straight
    // on to them.
    return -1;
}

QString clsCompareFileOptions::memberName(int index)
{
    if (index < 0 || index > kLastMember)
        return QString();
    return QLatin1String(kMembers[index].name);
}

QVariant clsCompareFileOptions::member(int index) const
{
    if (index < 0 || index > kLastMember)
        return QVariant();
    return std::visit(
        [this](auto ptr) -> QVariant {
            const auto& m = this->*ptr;
            using T = std::remove_cvref_t<decltype(m)>;
            // Passwords come back in clear here; masking applies only to the report.
            if constexpr (std::is_same_v<T, QString>)
                return m;
            else
                return QVariant::fromValue(m.Data());
        },
        kMembers[index].member);
}

bool clsCompareFileOptions::setMember(int index, const QVariant& value)
{
    // An invalid variant is refused for every kind, so a text cannot be emptied by passing one.
    if (index < 0 || index > kLastMember || !value.isValid())
        return false;
    return std::visit(
        [&](auto ptr) -> bool {
            auto& m = this->*ptr;
            using T = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_same_v<T, QString>) {
                m = value.toString();
            } else if constexpr (std::is_same_v<T, clsVarBoolean>) {
                // This tests the variant's type, not its content. By Qt's rules the text "0" then
                // gives false, whereas "0" read from a file switches the setting on.
                if (!value.canConvert<bool>())
                    return false;
                m.setData(value.toBool());
            } else if constexpr (std::is_same_v<T, clsVarLong>) {
                bool ok = false;
                // Text must be a whole number: "12" is stored as 12, while "12.5" is refused and
                // the old value stays, although loading it from a file would round it.
                const int v = value.toInt(&ok);
                if (!ok)
                    return false;
                m.setData(v);
            } else {
                // A password is given and kept in clear; it is converted to its protected form
                // only on saving.
                m.setData(value.toString());
            }
            return true;
        },
        kMembers[index].member);
}
