// Small workbooks for the spreadsheet tests, written by python3-xlwt (the
// writer of the files users most often receive) so the reader sees a
// workbook made outside the program.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace spreadsheettest {

using Sheet = std::pair<QString, std::vector<QStringList>>; // name, rows of cells

inline QString pythonText(const QString& text)
{
    QString out = QStringLiteral("u'");
    for (QChar c : text)
        out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return out + QLatin1Char('\'');
}

// Writes the workbook; false when python3 with xlwt is not available.
inline bool makeWorkbook(const QString& path, const std::vector<Sheet>& sheets)
{
    QString script = QStringLiteral("import xlwt\nwb = xlwt.Workbook()\n");
    for (const auto& [name, rows] : sheets) {
        script += QStringLiteral("s = wb.add_sheet(%1)\n").arg(pythonText(name));
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                script += QStringLiteral("s.write(%1, %2, %3)\n").arg(r).arg(c).arg(pythonText(rows[r][c]));
    }
    script += QStringLiteral("wb.save(%1)\n").arg(pythonText(path));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    return py.waitForFinished(60000) && py.exitStatus() == QProcess::NormalExit && py.exitCode() == 0
           && QFile::exists(path);
}

} // namespace spreadsheettest
