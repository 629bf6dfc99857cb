#include "kestrane/comparefiles/viewbuildworker.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/differencetexts.h"
#include "platform/ui/richedit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QMutex>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QThread>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace comparefiles {

namespace {

// How often the worker hands its progress to the window.
constexpr qint64 kProgressEveryMs = 100;
// How often the window's loop looks for an abort request, and a word pass
// waited for asks whether the build was stopped.
constexpr int kAbortPollMs = 20;
// The texts of a changed range from which on its word pass runs aside
// while the build waits for it (characters of both sides): below it, the
// pass ends sooner than a thread starts.
constexpr qsizetype kWordPassAsideChars = 256 * 1024;

double progressOf(qint32 index, qint32 count)
{
    const double divisor = count == 0 ? -1.0 : double(count);
    return 100.0 - double(index) / divisor * 100.0;
}

void showDocumentProgress(frmCompareFiles& w, ViewKind kind, qint32 index, qint32 total)
{
    const QString percent = formatHashDot0(progressOf(index, total));
    if (kind == ViewKind::SideBySide)
        w.setPanelText(3, Translate(QStringLiteral("Document ")) + percent
                              + Translate(QStringLiteral("% Done. Click here to Abort.")));
    else
        w.setPanelText(3, Translate(QStringLiteral("Document: ")) + percent + Translate(QStringLiteral("% Done.")));
}

void showSectionProgress(frmCompareFiles& w, double percent)
{
    w.setPanelText(2, Translate(QStringLiteral("Section: ")) + formatHashDot0(percent)
                          + Translate(QStringLiteral("% Done")));
}

// State the worker and the window share during one build.
struct Shared
{
    std::atomic<bool> cancel{false};
    // The first difference shows its progress at once, later ones every
    // so often.
    bool firstStep = true;
    QElapsedTimer sinceProgress;
};

void handOver(BuiltViews& built, QThread* owner)
{
    for (std::unique_ptr<QTextDocument>* doc :
         {&built.allInOne, &built.original, &built.modified, &built.deletions, &built.additions, &built.changes}) {
        if (*doc)
            (*doc)->moveToThread(owner);
    }
}

bool plainStructure(const QTextDocument& document)
{
    // Tables and other frames hang under the root frame.
    if (!document.rootFrame()->childFrames().isEmpty())
        return false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            return false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().objectType() != QTextFormat::NoObject)
                return false;
        }
    }
    return true;
}

} // namespace

namespace {

// The copy of copyForBuild; blocks whose number wanted() refuses are left
// empty, in the default formats.
template<typename Wanted> std::unique_ptr<QTextDocument> copyBlocks(const QTextDocument& source, Wanted wanted)
{
    if (!plainStructure(source))
        return std::unique_ptr<QTextDocument>(source.clone());
    auto copy = std::make_unique<QTextDocument>();
    copy->setUndoRedoEnabled(false);
    copy->setDefaultFont(source.defaultFont());
    copy->setDefaultTextOption(source.defaultTextOption());
    copy->setIndentWidth(source.indentWidth());
    copy->setUseDesignMetrics(source.useDesignMetrics());
    copy->setDefaultStyleSheet(source.defaultStyleSheet());
    copy->setPageSize(source.pageSize());
    copy->setMetaInformation(QTextDocument::DocumentTitle, source.metaInformation(QTextDocument::DocumentTitle));
    copy->setMetaInformation(QTextDocument::DocumentUrl, source.metaInformation(QTextDocument::DocumentUrl));
    copy->rootFrame()->setFrameFormat(source.rootFrame()->frameFormat());
    QTextCursor out(copy.get());
    out.beginEditBlock();
    int number = 0;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next(), ++number) {
        const bool copied = wanted(number);
        if (number == 0) {
            if (copied) {
                out.setBlockFormat(block.blockFormat());
                out.setBlockCharFormat(block.charFormat());
            }
        } else if (copied) {
            out.insertBlock(block.blockFormat(), block.charFormat());
        } else {
            out.insertBlock(QTextBlockFormat(), QTextCharFormat());
        }
        if (!copied)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                out.insertText(fragment.text(), fragment.charFormat());
        }
    }
    out.endEditBlock();
    copy->setUndoRedoEnabled(source.isUndoRedoEnabled());
    copy->setModified(source.isModified());
    return copy;
}

// The paragraphs of the modified document the merged view takes text
// from: the added and the changed ranges, as block numbers.
std::vector<bool> blocksReadByAllInOne(const QTextDocument& modified, const std::vector<documents::Hunk>& hunks)
{
    const int count = modified.blockCount();
    std::vector<bool> read(size_t(count), false);
    for (const documents::Hunk& h : hunks) {
        if (h.type != 'a' && h.type != 'c')
            continue;
        const int first = qMax(1, h.sourceStart);
        const int last = qMin(count, h.sourceEnd);
        for (int p = first; p <= last; ++p)
            read[size_t(p - 1)] = true;
    }
    return read;
}

} // namespace

std::optional<std::vector<documents::Hunk>> wordsUnlessStopped(const QString& original, const QString& modified,
                                                               std::function<std::vector<documents::Hunk>()> pass,
                                                               const std::function<bool()>& stopped)
{
    if (original.size() + modified.size() < kWordPassAsideChars)
        return pass();
    // The pass owns what it reads and where it writes: it may outlive this
    // call, and the build, when the user stops first.
    struct Pass
    {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::vector<documents::Hunk> hunks;
    };
    auto state = std::make_shared<Pass>();
    std::thread([state, pass = std::move(pass)] {
        std::vector<documents::Hunk> hunks = pass();
        const std::lock_guard<std::mutex> guard(state->lock);
        state->hunks = std::move(hunks);
        state->finished = true;
        state->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(state->lock);
    while (
        !state->done.wait_for(guard, std::chrono::milliseconds(kAbortPollMs), [&state] { return state->finished; })) {
        if (stopped())
            return std::nullopt;
    }
    return std::move(state->hunks);
}

std::unique_ptr<QTextDocument> copyForBuild(const QTextDocument& source)
{
    return copyBlocks(source, [](int) { return true; });
}

std::unique_ptr<QTextDocument> copyForAllInOne(const QTextDocument& modified, const std::vector<documents::Hunk>& hunks)
{
    const std::vector<bool> read = blocksReadByAllInOne(modified, hunks);
    return copyBlocks(modified, [&read](int number) { return read[size_t(number)]; });
}

BuiltViews buildOnWorker(frmCompareFiles& w, ViewKind kind, const std::vector<documents::Hunk>& hunks)
{
    // The editors stay the user's while the build runs: it works on copies.
    // The copies become the views; they are handed to the worker's thread.
    // The two are made side by side, the modified one on a thread of its
    // own: each only reads its own editor's document, and this thread lets
    // no event run (nothing can change either) until both are made.
    QThread* owner = QThread::currentThread();
    std::unique_ptr<QTextDocument> modified;
    // The merged view reads only the added and changed paragraphs of the
    // modified document: the others stay empty in its copy.
    std::unique_ptr<QThread> copier(QThread::create([&modified, &w, &hunks, kind, owner] {
        const QTextDocument& source = *w.rtbModified->document();
        modified = kind == ViewKind::AllInOne ? copyForAllInOne(source, hunks) : copyForBuild(source);
        modified->moveToThread(owner);
    }));
    copier->start();
    std::unique_ptr<QTextDocument> original = copyForBuild(*w.rtbOriginal->document());
    copier->wait();

    // The formats as the options give them when the build starts.
    std::array<ViewFormat, 4> formats;
    for (FormatKind k :
         {FormatKind::Addition, FormatKind::Deletion, FormatKind::ChangeOriginal, FormatKind::ChangeModified})
        formats[size_t(k)] = formatOf(*w.CFO, k);
    const bool similar = w.CFO->bShowSubParagraphChangesSimilarly;
    const documents::ComparisonOptions options = w.wordPassOptions();

    auto shared = std::make_shared<Shared>();
    shared->sinceProgress.start();
    const QPointer<frmCompareFiles> window(&w);
    const bool seam = bool(w.onBuildStep);
    const qint32 total = qint32(hunks.size());

    BuildHooks hooks;
    hooks.step = [shared, window, seam, kind, total](qint32 index) {
        if (shared->cancel.load())
            return false;
        if (seam) {
            bool go = false;
            QMetaObject::invokeMethod(
                window.data(),
                [&] {
                    if (!window)
                        return;
                    window->onBuildStep(index);
                    go = !window->bAbort;
                    if (go)
                        showDocumentProgress(*window, kind, index, total);
                },
                Qt::BlockingQueuedConnection);
            return go;
        }
        // The last difference's figure (100.0) is always shown: the text
        // stays in the status bar after the build.
        if (shared->firstStep || index == 0 || shared->sinceProgress.elapsed() >= kProgressEveryMs) {
            shared->firstStep = false;
            shared->sinceProgress.restart();
            QMetaObject::invokeMethod(
                window.data(),
                [window, kind, index, total] {
                    if (window)
                        showDocumentProgress(*window, kind, index, total);
                },
                Qt::QueuedConnection);
        }
        return true;
    };
    hooks.poll = [shared] { return !shared->cancel.load(); };
    hooks.section = [shared, window](double percent) {
        if (shared->sinceProgress.elapsed() < kProgressEveryMs)
            return;
        shared->sinceProgress.restart();
        QMetaObject::invokeMethod(
            window.data(),
            [window, percent] {
                if (window)
                    showSectionProgress(*window, percent);
            },
            Qt::QueuedConnection);
    };
    hooks.format = [formats](FormatKind k) { return formats[size_t(k)]; };
    hooks.similar = [similar] { return similar; };
    hooks.words = [options, shared](const QString& o, const QString& m) {
        return wordsUnlessStopped(
                   o, m, [o, m, options] { return documents::compareWordTexts(o, m, options); },
                   [shared] { return shared->cancel.load(); })
            .value_or(std::vector<documents::Hunk>());
    };

    BuiltViews built;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        built = kind == ViewKind::AllInOne ? buildAllInOne(std::move(original), *modified, hunks, hooks)
                                           : buildSideBySide(std::move(original), std::move(modified), hunks, hooks);
        handOver(built, owner);
    }));
    // The documents the build changes belong to its thread while it runs;
    // the one it only reads stays here.
    original->moveToThread(worker.get());
    if (kind == ViewKind::SideBySide)
        modified->moveToThread(worker.get());
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer abortPoll;
    QObject::connect(&abortPoll, &QTimer::timeout, &loop, [&] {
        if (window && window->bAbort)
            shared->cancel = true;
    });
    abortPoll.start(kAbortPollMs);
    worker->start();
    loop.exec();
    worker->wait();
    // Progress handed over but not yet shown must not outlive the build.
    QCoreApplication::sendPostedEvents(&w, QEvent::MetaCall);
    return built;
}

} // namespace comparefiles
