// The control end to end: created by its ProgID, converting PDFs that the
// test writes through the real PDF library, and the -7 a host relies on
// for a password prompt (the document encrypted with qpdf).
#include "pdfbuilder.h"
#include "platform/com/com.h"
#include "scopedenv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::com;

namespace {

// Creates the control by name, sets its properties and calls its conversion as a host would, then
// reads the written text back; a file that cannot be opened reads as empty text. One control
// serves most of the steps and keeps its properties between them, so the order matters: pages,
// passwords and protection set in one step still hold in the next. A second, fresh control shows
// the behaviour without any password set. The steps on encrypted documents run only where qpdf is
// installed; elsewhere the test ends early without failing.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(LeafmorphPdf, ConvertsThroughTheComponentWithTheRealLibrary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv env;
    for (const char* sub : {"sys", "cfg", "run"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    // The XDG rules require a runtime folder that only its owner can use, and Qt checks this.
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.set("KESTRANE_SYSDIR", dir.filePath(QStringLiteral("sys")));
    env.set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")));
    env.set("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("run")));
    env.set("KESTRANE_COMPONENT_PATH", QStringLiteral(KESTRANE_BIN_DIR "/components"));
    env.set("KESTRANE_LIBRARY_PATH", QStringLiteral(KESTRANE_BIN_DIR));
    // The component path has only just been set, so the components must be looked up again before
    // createObject can find the control there.
    rescanComponents();

    const QString pdf = dir.filePath(QStringLiteral("doc.pdf"));
    ASSERT_TRUE(pdftest::writePdf(
        pdf, {{{72, 700, 12, "first page"}}, {{72, 700, 12, "second page"}}, {{72, 700, 12, "third page"}}}));
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Leafmorph.Leafmorph")));
    QStringList events;
    // Keeps the signal's name and first argument, for example "OnError:-9"; a signal without
    // arguments leaves the part after the colon empty. Connected before the first conversion so
    // that no signal is missed.
    connectAllSignals(ctl.get(), [&](const QString& name, const QVariantList& args) {
        events << name + QLatin1Char(':') + args.value(0).toString();
    });
    setProperty(ctl.get(), QStringLiteral("InputFile"), pdf);
    setProperty(ctl.get(), QStringLiteral("OutputFile"), dir.filePath(QStringLiteral("out.txt")));
    setProperty(ctl.get(), QStringLiteral("PageBreakString"), QStringLiteral("[page]"));
    // As the main program passes them: 16-bit integers.
    setProperty(ctl.get(), QStringLiteral("TargetFileType"), QVariant::fromValue<short>(1));
    setProperty(ctl.get(), QStringLiteral("FirstPage"), QVariant::fromValue<short>(2));
    setProperty(ctl.get(), QStringLiteral("LastPage"), 3);
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), 0);
    // Both ends of the range are included, so 2 to 3 gives two pages. The break string follows
    // each page on a line of its own, the last page too.
    EXPECT_EQ(readText(dir.filePath(QStringLiteral("out.txt"))),
              QStringLiteral("second page\n[page]\nthird page\n[page]\n"));

    // The document has three pages, so a last page of 4 is out of range.
    setProperty(ctl.get(), QStringLiteral("LastPage"), 4);
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), -9);
    setProperty(ctl.get(), QStringLiteral("LastPage"), -1);
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), -11) << "the library refuses it";
    // Exactly two events: each failure raised OnError with its result, and the successful
    // conversion before them raised nothing.
    EXPECT_EQ(events, QStringList({QStringLiteral("OnError:-9"), QStringLiteral("OnError:-11")}));

    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        return;
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    QProcess qpdf;
    // qpdf takes the user password, the owner password and the key length in this order: "pw"
    // opens the document and "opw" gives the owner's rights.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("pw"), QStringLiteral("opw"),
                                        QStringLiteral("256"), QStringLiteral("--"), pdf, locked});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    setProperty(ctl.get(), QStringLiteral("InputFile"), locked);
    // Zero for both pages means the whole document. Without this the -1 left from the step above
    // would still be in force.
    setProperty(ctl.get(), QStringLiteral("FirstPage"), 0);
    setProperty(ctl.get(), QStringLiteral("LastPage"), 0);
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), -7);
    // The older comparer's retry: the password as both passwords.
    setProperty(ctl.get(), QStringLiteral("PasswordUser"), QStringLiteral("pw"));
    // "pw" is not the owner password, yet the document opens, because the user password is right.
    setProperty(ctl.get(), QStringLiteral("PasswordOwner"), QStringLiteral("pw"));
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), 0);
    EXPECT_TRUE(readText(dir.filePath(QStringLiteral("out.txt"))).startsWith(QStringLiteral("first page\n")));

    // Copying forbidden: honoured only when IgnoreProtect is False.
    const QString noCopy = dir.filePath(QStringLiteral("nocopy.pdf"));
    // The same passwords as before, so those still set on the control open this file too and only
    // the ban on extraction differs.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("pw"), QStringLiteral("opw"), QStringLiteral("256"),
                QStringLiteral("--extract=n"), QStringLiteral("--"), pdf, noCopy});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    setProperty(ctl.get(), QStringLiteral("InputFile"), noCopy);
    setProperty(ctl.get(), QStringLiteral("IgnoreProtect"), QStringLiteral("False"));
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), -8);
    // The same file and passwords now convert, so the -8 came from the protection alone.
    setProperty(ctl.get(), QStringLiteral("IgnoreProtect"), QStringLiteral("True"));
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("ConvertPDFToFile")).toInt(), 0);

    // An empty user password opens for everyone, whatever password the
    // control was given (a new control's is a blank); the owner's
    // permissions still rule the copying.
    const QString open = dir.filePath(QStringLiteral("open.pdf"));
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QString(), QStringLiteral("opw"), QStringLiteral("256"),
                QStringLiteral("--extract=n"), QStringLiteral("--"), pdf, open});
    ASSERT_TRUE(qpdf.waitForFinished(60000));
    // A new control, so the passwords set on the first one play no part. Only the file names are
    // given, and the output starts with the first page.
    std::unique_ptr<QObject> fresh(createObject(QStringLiteral("Leafmorph.Leafmorph")));
    setProperty(fresh.get(), QStringLiteral("InputFile"), open);
    setProperty(fresh.get(), QStringLiteral("OutputFile"), dir.filePath(QStringLiteral("open.txt")));
    EXPECT_EQ(invoke(fresh.get(), QStringLiteral("ConvertPDFToFile")).toInt(), 0)
        << getProperty(fresh.get(), QStringLiteral("ErrorString")).toString().toStdString();
    EXPECT_TRUE(readText(dir.filePath(QStringLiteral("open.txt"))).startsWith(QStringLiteral("first page\n")));
    setProperty(fresh.get(), QStringLiteral("IgnoreProtect"), QStringLiteral("False"));
    EXPECT_EQ(invoke(fresh.get(), QStringLiteral("ConvertPDFToFile")).toInt(), -8);
    setProperty(fresh.get(), QStringLiteral("PasswordUser"), QStringLiteral("wrong"));
    setProperty(fresh.get(), QStringLiteral("PasswordOwner"), QStringLiteral("opw"));
    // IgnoreProtect is still False and the user password is wrong, so the success comes from the
    // owner password alone: it opens the document and lifts the ban on copying.
    EXPECT_EQ(invoke(fresh.get(), QStringLiteral("ConvertPDFToFile")).toInt(), 0) << "the owner may copy";
}

} // namespace
