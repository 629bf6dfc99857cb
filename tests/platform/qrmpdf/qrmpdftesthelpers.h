// Test helpers for the PDF library: the defaults of every layout value,
// conversions into strings, and fixture documents made with LibreOffice
// and qpdf (tests using those are skipped when the programs are missing).
#pragma once

#include "platform/qrmpdf/qrmpdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace pdftest {

inline void restoreLibraryDefaults()
{
    SetwordMinSpaceWidth(0.15);
    SetwordMaxSpaceWidth(2.0);
    SetwordDefMinSpaceWidth(0.09);
    SetwordDefMaxSpaceWidth(1.5);
    SetdupMaxDeltaX(0.0);
    SetdupMaxDeltaY(0.4);
    SetlineOverlapSlack(0.3);
    SetlineMaxBaselineDelta(0.1);
    SetlineMaxFontSizeRatio(1.4);
    SetlineMinDeltaX(-0.5);
    SetlineMinSubscriptOverlap(0.3);
    SetlineMinSuperscriptOverlap(0.3);
    SetlineMinSuperscriptFontSizeRatio(0.4);
    SetlineMaxSuperscriptFontSizeRatio(1.01);
    SetlineMinSubscriptFontSizeRatio(0.4);
    SetlineMaxSubscriptFontSizeRatio(1.01);
    SetlineMaxSubscriptDeltaX(0.2);
    SetlineMaxSuperscriptDeltaX(0.2);
    SetblkMaxSpacing(2.0);
    SetblkMaxFontSizeRatio(1.3);
    SetblkOverlapSlack(0.5);
    SetflowMaxDeltaY(1.0);
    SetPageBreakString("");
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts pages first..last of path; the library's result, and the file's
// text in *out.
inline int convertFile(const QString& path, int first, int last, QString* out, bool html = false,
                       const char* password = "")
{
    const QString target = path + (html ? QStringLiteral(".html") : QStringLiteral(".txt"));
    QFile::remove(target);
    int32_t h = 0;
    const QByteArray in = QFile::encodeName(path);
    if (OpenPDF(in.constData(), -1, password, password, &h) != 0)
        return -1;
    const QByteArray o = QFile::encodeName(target);
    const int rc = html ? ConvertPDFToHTMLFile(first, last, &h, o.constData())
                        : ConvertPDFToTextFile(first, last, &h, o.constData());
    ClosePDF(&h);
    *out = QString::fromUtf8(readAll(target));
    return rc;
}

inline int openCode(const QString& path, int ignoreProtect, const char* user, const char* owner)
{
    int32_t h = 0;
    const QByteArray in = QFile::encodeName(path);
    const int rc = OpenPDF(in.constData(), ignoreProtect, user, owner, &h);
    ClosePDF(&h);
    return rc;
}

inline bool haveProgram(const char* name)
{
    return !QStandardPaths::findExecutable(QLatin1String(name)).isEmpty();
}

// LibreOffice's PDF of a text file, in the same folder. A private profile
// keeps it apart from other runs.
inline QString libreOfficePdf(const QString& textFile, const QString& workDir)
{
    QProcess p;
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + workDir + QStringLiteral("/profile"),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("pdf"), QStringLiteral("--outdir"), workDir, textFile});
    if (!p.waitForFinished(180000))
        return QString();
    QString pdf = textFile;
    pdf.replace(QRegularExpression(QStringLiteral("\\.[^./]*$")), QStringLiteral(".pdf"));
    return QFile::exists(pdf) ? pdf : QString();
}

inline bool qpdf(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("qpdf"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace pdftest
