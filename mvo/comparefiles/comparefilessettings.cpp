/*
 * Carries the compare settings between an ini file and the settings structure. read begins with a
 * structure holding its defaults and asks Reader for one key after another; save turns the fields
 * back into text with boolText and floatText and writes them in three steps. The two directions
 * share no table of keys, so a key's section, spelling and text form must be kept the same in both
 * by hand.
 */
#include "mvo/comparefiles/comparefilessettings.h"

#include "mvo/common/modutility.h"
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"

#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("CompareFiles");
const QString kGeneral = QStringLiteral("General");

// Holds only the file's name, no parsed content: each lookup goes back to the ini functions.
// boolean and number both build on text, so they see its TrimAtNull result.
class Reader
{
public:
    explicit Reader(const QString& file)
        : m_file(file)
    {}
    QString text(const QString& section, const char* key, const QString& def) const
    {
        return TrimAtNull(platform::ini::readString(m_file, section, QString::fromLatin1(key), def, 500));
    }
    // The comparison is case-sensitive and knows one word only, so "false", "0" and "no" all read
    // as true. The default travels as text through the same test.
    bool boolean(const QString& section, const char* key, bool def) const
    {
        return text(section, key, def ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) != QLatin1String("FALSE");
    }
    // Rounded, halves to even; a value that is not a number keeps def.
    double number(const char* key, double def, bool whole) const
    {
        bool ok = false;
        const double value = QLocale::c().toDouble(text(kSection, key, QString()).trimmed(), &ok);
        if (!ok || !std::isfinite(value))
            return def;
        // With the default rounding mode 8.5 becomes 8 and 9.5 becomes 10.
        return whole ? std::nearbyint(value) : value;
    }

private:
    QString m_file;
};

// The spelling matters: boolean recognises false only by this exact upper-case "FALSE".
QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The shortest decimal text of a single-precision value: 8, 9.75.
QString floatText(float value)
{
    // Room enough for any float in shortest form, sign and exponent included. to_chars adds no
    // terminating null, so the length must come from result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

CompareFilesSettingsClassic CompareFilesSettingsClassic::read(const QString& iniFile)
{
    // Text fields pass their own initial value as the default, so the structure's initialiser is
    // the one place to change it. The Booleans and the font size repeat theirs as literals here,
    // which must follow any change in the structure.
    CompareFilesSettingsClassic s;
    const Reader r(iniFile);
    s.bShowLegend = r.boolean(kSection, "ShowLegend", true);
    // This key keeps the field's "mb" prefix while the next two drop it. The keys are the stored
    // format: renaming one makes existing files fall back to the default.
    s.mbShowReportOnly_CF = r.boolean(kGeneral, "mbShowReportOnly_CF", false);
    s.mbBeepWhenDone_CF = r.boolean(kGeneral, "BeepWhenDone_CF", true);
    s.mbRemoveBlankLines_CF = r.boolean(kGeneral, "RemoveBlankLines_CF", true);
    s.report.msgReportFileTXT_CF = r.text(kSection, "msgReportFileTXT_CF", s.report.msgReportFileTXT_CF);
    s.report.msgReportFileCSV_CF = r.text(kSection, "msgReportFileCSV_CF", s.report.msgReportFileCSV_CF);
    s.report.msgReportFileHTM_CF = r.text(kSection, "msgReportFileHTM_CF", s.report.msgReportFileHTM_CF);
    s.report.msgReportTitleHTM_CF = r.text(kSection, "msgReportTitleHTM_CF", s.report.msgReportTitleHTM_CF);
    s.report.mlReportDefaultFileType_CF = long(r.number("mlReportDefaultFileType_CF", 1, true));
    s.report.mlReportDefaultStyle_CF = long(r.number("mlReportDefaultStyle_CF", 1, true));
    s.FontName = r.text(kSection, "FontName", s.FontName);
    // Rounding applies on reading only: save writes 9.75 as it is, and the next read returns 10.
    s.FontSize = float(r.number("FontSize", 8, true));
    s.FontBold = r.boolean(kSection, "FontBold", false);
    s.FontItalic = r.boolean(kSection, "FontItalic", false);
    s.msExcelSheetNumberMaster = r.text(kSection, "ExcelSheetNumberMaster", s.msExcelSheetNumberMaster);
    s.msExcelSheetNumberSource = r.text(kSection, "ExcelSheetNumberSource", s.msExcelSheetNumberSource);
    s.msExcelRowsMaster = r.text(kSection, "msExcelRowsMaster", s.msExcelRowsMaster);
    s.msExcelColsMaster = r.text(kSection, "msExcelColsMaster", s.msExcelColsMaster);
    s.msExcelRowsSource = r.text(kSection, "msExcelRowsSource", s.msExcelRowsSource);
    s.msExcelColsSource = r.text(kSection, "msExcelColsSource", s.msExcelColsSource);
    s.mbExcelUseRowsMaster = r.boolean(kSection, "mbExcelUseRowsMaster", false);
    s.mbExcelUseColsMaster = r.boolean(kSection, "mbExcelUseColsMaster", false);
    s.mbExcelUseRowsSource = r.boolean(kSection, "mbExcelUseRowsSource", false);
    s.mbExcelUseColsSource = r.boolean(kSection, "mbExcelUseColsSource", false);
    s.mbExcelCompareFormulas = r.boolean(kSection, "mbExcelCompareFormulas", false);
    s.mbHTMLCompareSource = r.boolean(kSection, "mbHTMLCompareSource", false);
    platform::mru::load(iniFile, QStringLiteral("MasterSearchFile"), s.mclnSearchFileMaster_CF);
    platform::mru::load(iniFile, QStringLiteral("SourceSearchFile"), s.mclnSearchFileSource_CF);
    return s;
}

bool CompareFilesSettingsClassic::save(const QString& iniFile) const
{
    // Refused before any write, so an empty name touches nothing.
    if (iniFile.isEmpty())
        return false;
    bool ok = platform::ini::writeString(iniFile, kSection, QStringLiteral("ShowLegend"), boolText(bShowLegend));
    // The write stands left of && so that it runs even when an earlier one failed; with ok first,
    // one failure would skip the rest. If only the first write fails, the other two groups are
    // still written and the result is false. Nothing already written is taken back.
    ok = platform::ini::writeStrings(iniFile, kGeneral,
                                     {{QStringLiteral("mbShowReportOnly_CF"), boolText(mbShowReportOnly_CF)},
                                      {QStringLiteral("BeepWhenDone_CF"), boolText(mbBeepWhenDone_CF)},
                                      {QStringLiteral("RemoveBlankLines_CF"), boolText(mbRemoveBlankLines_CF)}})
         && ok;
    // The numbers are written without regard to the user's locale, as number expects when reading
    // them back.
    ok = platform::ini::writeStrings(
             iniFile, kSection,
             {{QStringLiteral("msgReportFileTXT_CF"), report.msgReportFileTXT_CF},
              {QStringLiteral("msgReportFileCSV_CF"), report.msgReportFileCSV_CF},
              {QStringLiteral("msgReportFileHTM_CF"), report.msgReportFileHTM_CF},
              {QStringLiteral("msgReportTitleHTM_CF"), report.msgReportTitleHTM_CF},
              {QStringLiteral("mlReportDefaultFileType_CF"), QString::number(report.mlReportDefaultFileType_CF)},
              {QStringLiteral("mlReportDefaultStyle_CF"), QString::number(report.mlReportDefaultStyle_CF)},
              {QStringLiteral("FontName"), FontName},
              {QStringLiteral("FontSize"), floatText(FontSize)},
              {QStringLiteral("FontBold"), boolText(FontBold)},
              {QStringLiteral("FontItalic"), boolText(FontItalic)},
              {QStringLiteral("ExcelSheetNumberMaster"), msExcelSheetNumberMaster},
              {QStringLiteral("ExcelSheetNumberSource"), msExcelSheetNumberSource},
              {QStringLiteral("msExcelRowsMaster"), msExcelRowsMaster},
              {QStringLiteral("msExcelColsMaster"), msExcelColsMaster},
              {QStringLiteral("msExcelRowsSource"), msExcelRowsSource},
              {QStringLiteral("msExcelColsSource"), msExcelColsSource},
              {QStringLiteral("mbExcelUseRowsMaster"), boolText(mbExcelUseRowsMaster)},
              {QStringLiteral("mbExcelUseColsMaster"), boolText(mbExcelUseColsMaster)},
              {QStringLiteral("mbExcelUseRowsSource"), boolText(mbExcelUseRowsSource)},
              {QStringLiteral("mbExcelUseColsSource"), boolText(mbExcelUseColsSource)},
              {QStringLiteral("mbExcelCompareFormulas"), boolText(mbExcelCompareFormulas)},
              {QStringLiteral("mbHTMLCompareSource"), boolText(mbHTMLCompareSource)}})
         && ok;
    return ok;
}
