// leafmorph: converts a PDF document to a text or HTML file from a shell,
// with the conversion steps and messages of the Leafmorph control, and
// without touching the control's settings files.
//
//   leafmorph in.pdf out.txt [--html] [--pages A-B] [--password-file F]
//
// A password is never taken on the command line (other users can read
// it there); --password-file names a file whose first line is the
// password, tried as the user and as the owner password.
// Exit status: 0 converted; 1 bad command line or password file; else the
// control's result code without its sign (2, 5, 6, 7, 8, 9, 11).
#include "converters/leafmorph/leafmorph.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/qrmpdf/qrmpdf.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>

namespace {

const char kUsage[] = "usage: leafmorph in.pdf out.txt [--html] [--pages A-B] [--password-file F]\n";

int usage(const QString& why)
{
    if (!why.isEmpty())
        std::fprintf(stderr, "leafmorph: %s\n", qPrintable(why));
    std::fputs(kUsage, stderr);
    return 1;
}

bool parsePages(const QString& text, int* first, int* last)
{
    const QStringList parts = text.split(QLatin1Char('-'));
    if (parts.size() > 2)
        return false;
    bool ok1 = false;
    bool ok2 = false;
    *first = parts.at(0).toInt(&ok1);
    *last = parts.size() == 2 ? parts.at(1).toInt(&ok2) : *first;
    return ok1 && (parts.size() == 1 || ok2) && *first >= 0 && *last >= 0;
}

// The first line of a regular file.
bool readPassword(const QString& path, QString* password)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An input of the run like the document: the text never replaces it.
    platform::readfiles::recordOpen(file.handle());
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    *password = QString::fromUtf8(line);
    return true;
}

int fail(int code, const QString& input, const QString& reason = QString())
{
    QString text = leafmorph::errorText(code, input);
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return -code;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The conversion is one run: neither the PDF nor the password file it
    // reads is ever written over.
    const platform::readfiles::RunScope run;
    QStringList files;
    bool html = false;
    int first = 0;
    int last = 0;
    QString password;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--html")) {
            html = true;
        } else if (a == QLatin1String("--pages")) {
            if (++i >= args.size() || !parsePages(args.at(i), &first, &last))
                return usage(QStringLiteral("--pages wants A-B, two page numbers from 1 (0 for the whole document)"));
        } else if (a == QLatin1String("--password-file")) {
            if (++i >= args.size() || !readPassword(args.at(i), &password))
                return usage(QStringLiteral("cannot read the password file"));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage(QString());
    const QByteArray input = QFile::encodeName(files.at(0));
    const QByteArray output = QFile::encodeName(files.at(1));
    const QByteArray secret = password.toUtf8();

    int32_t handle = 0;
    const int opened = OpenPDF(input.constData(), -1, secret.constData(), secret.constData(), &handle);
    if (opened != 0) {
        ClosePDF(&handle);
        const int codes[] = {0,
                             leafmorph::LM_OPEN_INVALID,
                             leafmorph::LM_OPEN_CATALOG,
                             leafmorph::LM_OPEN_DAMAGED,
                             leafmorph::LM_OPEN_PASSWORD,
                             leafmorph::LM_OPEN_PERMISSION};
        return fail(opened > 0 && opened <= 5 ? codes[opened] : leafmorph::LM_OPEN_INVALID, files.at(0));
    }
    if (last > GetNumPages(&handle)) {
        ClosePDF(&handle);
        return fail(leafmorph::LM_INVALID_ARGUMENTS, files.at(0));
    }
    errno = 0;
    const int converted = html ? ConvertPDFToHTMLFile(first, last, &handle, output.constData())
                               : ConvertPDFToTextFile(first, last, &handle, output.constData());
    const int error = errno;
    ClosePDF(&handle);
    if (converted)
        return 0;
    // Why the text could not be written, and where.
    return fail(leafmorph::LM_CONVERT_FAILED, files.at(0),
                error != 0 ? files.at(1) + QStringLiteral(": ") + platform::safesave::failureText(error) : QString());
}
