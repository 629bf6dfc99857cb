// Times the compare-files window as a user meets it, offscreen: F5 (reload
// both files and compare) until the coloured view is painted, for the All
// In One and the Side By Side view, against the engine alone on the text
// the window compares plus reading the two files. Median of the runs and
// the peak memory of the process; then the floor, bare text edits given the
// same texts.
//
//   bench_window <original> <modified> [runs]
//
// Runs in private settings and runtime folders of its own.
#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/linefile.h"
#include "matchloom/diff/comparetexts.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void countHunk(void* context, char, long, long, long, long)
{
    ++*static_cast<long*>(context);
}

// The engine alone: both files read, then the texts the window compared,
// as its line files hold them, compared in memory.
double engineSeconds(const QString& original, const QString& modified, const QString& a, const QString& b, long& hunks)
{
    QElapsedTimer t;
    t.start();
    for (const QString& path : {original, modified}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            f.readAll();
    }
    const QByteArray left = comparefiles::lineFileBytes(a, true);
    const QByteArray right = comparefiles::lineFileBytes(b, true);
    hunks = 0;
    matchloom::diff::CompareTexts(std::string_view(left.constData(), size_t(left.size())),
                                  std::string_view(right.constData(), size_t(right.size())), {}, &countHunk, &hunks);
    return double(t.nsecsElapsed()) / 1e9;
}

// F5 until the shown view has been painted.
double refreshSeconds(frmCompareFiles& w)
{
    QElapsedTimer t;
    t.start();
    w.RefreshDisplay(true, true);
    QCoreApplication::processEvents();
    RichEdit* view = w.allInOneShown() ? w.rtbAIODiff : w.rtbOriginalDiffFinal;
    view->viewport()->grab();
    if (!w.allInOneShown())
        w.rtbModifiedDiffFinal->viewport()->grab();
    return double(t.nsecsElapsed()) / 1e9;
}

// The floor: bare text edits of the view's size, shown, each given one of
// the texts as plain text and painted. The window shows three documents
// (both files and the view); one edit is the least any viewer pays.
double bareEditSeconds(const QStringList& texts, const QSize& size)
{
    std::vector<std::unique_ptr<QTextEdit>> edits;
    for (int i = 0; i < int(texts.size()); ++i) {
        edits.emplace_back(new QTextEdit);
        edits.back()->resize(size);
        edits.back()->show();
    }
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (size_t i = 0; i < edits.size(); ++i)
        edits[i]->setPlainText(texts.at(qsizetype(i)));
    QCoreApplication::processEvents();
    for (const auto& edit : edits)
        edit->viewport()->grab();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    for (const char* sub : {"home", "config", "runtime", "sys"})
        QDir(root.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("KESTRANE_HOME", root.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", root.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("KESTRANE_SYSDIR", root.filePath(QStringLiteral("sys")).toUtf8());

    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_window <original> <modified> [runs]\n");
        return 2;
    }
    gsIniFile = root.filePath(QStringLiteral("home/Kestrane.INI"));
    const QString original = QFileInfo(args.at(1)).absoluteFilePath();
    const QString modified = QFileInfo(args.at(2)).absoluteFilePath();
    const int runs = args.size() > 3 ? qMax(1, args.at(3).toInt()) : 3;

    std::unique_ptr<frmCompareFiles> w(new frmCompareFiles);
    w->Setup(QStringLiteral("1_CompareFile"), false);
    w->resize(1280, 900);
    w->show();
    QCoreApplication::processEvents();
    w->CFO->bReloadOnRefresh = true;
    w->cbSelectOriginal->setEditText(original);
    w->cbSelectModified->setEditText(modified);

    std::vector<double> allInOne, sideBySide, engine;
    long hunks = 0;
    for (bool sbs : {false, true}) {
        // The toggle compares once in the other view; it is not timed.
        if (w->allInOneShown() == sbs) {
            w->RefreshDisplay(true, true);
            w->cmdChangeViewFormat->click();
        }
        for (int i = 0; i < runs; ++i)
            (sbs ? sideBySide : allInOne).push_back(refreshSeconds(*w));
    }
    for (int i = 0; i < runs; ++i)
        engine.push_back(engineSeconds(original, modified, w->rtbOriginal->Text(), w->rtbModified->Text(), hunks));
    // The window's peak, before the floor's edits add theirs.
    const long peak = peakMegabytes();
    std::vector<double> bareOne, bareThree;
    const QSize viewSize = w->rtbAIODiff->size();
    const QStringList texts{w->rtbOriginal->Text(), w->rtbModified->Text(), w->rtbAIODiff->Text()};
    for (int i = 0; i < runs; ++i) {
        bareOne.push_back(bareEditSeconds(texts.mid(0, 1), viewSize));
        bareThree.push_back(bareEditSeconds(texts, viewSize));
    }

    const double e = median(engine);
    const double a = median(allInOne);
    const double s = median(sideBySide);
    std::printf("differences %d (engine %ld)\n", w->paragraphResultsCount(), hunks);
    std::printf("engine+read %.3f s  all-in-one %.3f s (%.1fx)  side-by-side %.3f s (%.1fx, %.2fx all-in-one)  "
                "peak %ld MB\n",
                e, a, a / qMax(e, 1e-3), s, s / qMax(e, 1e-3), s / qMax(a, 1e-3), peak);
    std::printf("floor: a bare text edit given the original's text and painted %.3f s (%.1fx), three (both "
                "files and the view) %.3f s (%.1fx)\n",
                median(bareOne), median(bareOne) / qMax(e, 1e-3), median(bareThree), median(bareThree) / qMax(e, 1e-3));
    w->close();
    w.reset();
    return 0;
}
