// Shared pieces of the report tests: comparing a report with its golden
// file once the parts that vary between runs (the heading date, the test's
// own folder) are replaced by fixed markers.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

namespace tst {

inline QByteArray normalizedReport(QByteArray bytes, const QString& folder)
{
    static const QRegularExpression date(
        QStringLiteral("(Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d/\\d\\d/\\d{4} \\d{1,2}:\\d\\d:\\d\\d [AP]M"));
    QString text = QString::fromLatin1(bytes);
    text.replace(date, QStringLiteral("@DATE@"));
    text.replace(QString::fromLatin1(QFile::encodeName(folder)), QStringLiteral("@DIR@"));
    return text.toLatin1();
}

inline QString goldenPath(const QString& name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/matchloom/reports/") + name;
}

// KESTRANE_UPDATE_GOLDEN=1 rewrites the golden file instead (then review
// the difference before committing it).
inline void expectGolden(const QString& name, const QByteArray& actual)
{
    QFile golden(goldenPath(name));
    if (qEnvironmentVariableIsSet("KESTRANE_UPDATE_GOLDEN")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(actual);
        return;
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << "missing golden file " << name.toStdString();
    const QByteArray expected = golden.readAll();
    EXPECT_EQ(expected.toStdString(), actual.toStdString()) << name.toStdString();
}

} // namespace tst
