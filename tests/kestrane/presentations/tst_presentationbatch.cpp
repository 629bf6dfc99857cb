// Presentations compared in batch runs of the real program through the
// window's Slidemorph control: two versions of a deck differing in one
// bullet, saved by LibreOffice as .pptx, give exactly that change, as
// plain text and as the presentation application's rich text, and so do
// their OpenDocument forms (.odp and the flat .fodp); a damaged
// deck gives the route's message in the log and exit 255.
#include "../app/tst_batchfixture.h"

#include <QStandardPaths>

namespace {

// Makes both decks in the test's home folder, which the command lines call %H, and reads reports
// and logs back from there through path().
class PresentationBatch : public BatchProcessTest
{
protected:
    // Two versions of the three-slide test deck, the second with its second
    // bullet reworded, saved as .pptx by LibreOffice.
    bool makeDecks()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
            return false;
        const QByteArray deck = readBytes(QStringLiteral(KESTRANE_TEST_DATA "/slidemorph/deck.fodp"));
        QByteArray changed = deck;
        changed.replace("<text:p>Second point</text:p>", "<text:p>Second point, reworded</text:p>");
        // QByteArray::replace changes nothing when the bullet is not found, so equal decks mean
        // that the test deck's wording has moved on; an empty one means it could not be read.
        if (deck.isEmpty() || changed == deck)
            return false;
        for (const auto& [name, bytes] : {std::pair{"a.fodp", deck}, std::pair{"b.fodp", changed}}) {
            // The file is closed at the end of each pass, so both decks are complete on disk
            // before LibreOffice opens them.
            QFile f(path(QLatin1String(name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                return false;
        }
        // One LibreOffice run converts both decks to one format, and the next starts only when it
        // has ended, since the two share a profile. The .fodp form needs no conversion: the
        // sources written above serve as they are.
        for (const char* format : {"pptx", "odp"}) {
            QProcess lo;
            lo.start(QStringLiteral("soffice"),
                     {QStringLiteral("-env:UserInstallation=file://") + path(QStringLiteral("lo")),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QLatin1String(format),
                      QStringLiteral("--outdir"), home(), path(QStringLiteral("a.fodp")),
                      path(QStringLiteral("b.fodp"))});
            if (!lo.waitForFinished(120000))
                return false;
            // The exit code is not looked at; what counts is that each of the two outputs is
            // there.
            for (const char* side : {"a.", "b."})
                if (!QFile::exists(path(QLatin1String(side) + QLatin1String(format))))
                    return false;
        }
        return true;
    }
    QStringList changeList(const QString& report) const
    {
        const QString text = QString::fromUtf8(readBytes(path(report)));
        const qsizetype at = text.indexOf(QLatin1String("^^^^^^^^"));
        // Without a heading the list is empty, so the size check in the test fails before an entry
        // is read. Dropping the empty lines leaves five for one change: the heading, "  Master",
        // its text, "  Source" and its text.
        return at < 0 ? QStringList() : text.mid(at).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    void removeFormatting(bool on) const
    {
        QFile ini(path(QStringLiteral("Kestrane.INI")));
        // Truncating replaces the whole INI, so a run sees this one setting and nothing kept from
        // the run before.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArrayLiteral("[1_CompareFile]\r\nbRemoveFormatting=")
                  + (on ? QByteArrayLiteral("TRUE") : QByteArrayLiteral("FALSE")) + QByteArrayLiteral("\r\n"));
    }
};

TEST_F(PresentationBatch, OneRewordedBulletIsTheOneChange)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_TRUE(makeDecks()) << "LibreOffice could not make the decks";
    for (const bool plain : {true, false}) {
        removeFormatting(plain);
        const QString report = plain ? QStringLiteral("plain.txt") : QStringLiteral("rich.txt");
        Run r = run({QStringLiteral("/M"), QStringLiteral("%H/a.pptx"), QStringLiteral("/S"),
                     QStringLiteral("%H/b.pptx"), QStringLiteral("/T"), QStringLiteral("%H/") + report,
                     QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
        // The status follows the number of differences: 1 for the one reworded bullet.
        EXPECT_EQ(r.status, 1) << plain << r.errors.toStdString();
        const QStringList list = changeList(report);
        ASSERT_EQ(list.size(), 5) << list.join('|').toStdString();
        EXPECT_EQ(list[0], QStringLiteral("^^^^^^^^ [1] Change at line (5) ^^^^^^^^")) << (plain ? "plain" : "rich");
        EXPECT_EQ(list.mid(1), QStringList({QStringLiteral("  Master"), QStringLiteral("    Second point"),
                                            QStringLiteral("  Source"), QStringLiteral("    Second point, reworded")}))
            << (plain ? "plain" : "rich");
        EXPECT_EQ(leftoverFiles(), QStringList());
    }

    // The loop above ended with formatting kept, so plain text has to be chosen again for the
    // OpenDocument pairs.
    removeFormatting(true);
    for (const char* extension : {"odp", "fodp"}) {
        const QString report = QLatin1String(extension) + QStringLiteral(".txt");
        Run r =
            run({QStringLiteral("/M"), QStringLiteral("%H/a.") + QLatin1String(extension), QStringLiteral("/S"),
                 QStringLiteral("%H/b.") + QLatin1String(extension), QStringLiteral("/T"),
                 QStringLiteral("%H/") + report, QStringLiteral("/R2"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(r.status, 1) << extension << r.errors.toStdString();
        const QStringList list = changeList(report);
        ASSERT_EQ(list.size(), 5) << extension << list.join('|').toStdString();
        // The fifth line is the source's text, the last of the single entry.
        EXPECT_EQ(list[4], QStringLiteral("    Second point, reworded")) << extension;
    }

    QFile damaged(path(QStringLiteral("damaged.pptx")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // A .pptx is a ZIP archive with its directory at the end, so the first 300 bytes keep the name
    // and the opening signature but cannot be opened as an archive.
    damaged.write(readBytes(path(QStringLiteral("a.pptx"))).left(300));
    damaged.close();
    // The other side is the intact b.pptx, so the failure can only come from the damaged master;
    // /L names the log that is read below.
    Run r = run({QStringLiteral("/M"), QStringLiteral("%H/damaged.pptx"), QStringLiteral("/S"),
                 QStringLiteral("%H/b.pptx"), QStringLiteral("/T"), QStringLiteral("%H/r2.txt"), QStringLiteral("/R2"),
                 QStringLiteral("/L"), QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(r.status, 255);
    const QString log = QString::fromUtf8(readBytes(path(QStringLiteral("run.log"))));
    // The message is matched with its two trailing spaces and the blank line after it; the next
    // check wants the full path of the damaged deck right after a blank line, so the log must name
    // the file that failed.
    EXPECT_TRUE(log.contains(QStringLiteral("LoadFileIntoEditor(): Unable to convert PPT file.  \n\n")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("\n\n") + path(QStringLiteral("damaged.pptx")))) << log.toStdString();
    // A failed run has to clear up after itself just as the successful ones do.
    EXPECT_EQ(leftoverFiles(), QStringList());
}

} // namespace
