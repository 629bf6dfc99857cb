// Shared set-up of the loading tests: private program, settings and
// temporary folders, a recorded message seam, a window stand-in (editors,
// file boxes, buttons, flags, status text) wired into a host, and fake
// converters that record which route ran.
#pragma once

#include "privatefolders.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/documentloader.h"
#include "kestrane/comparefiles/fileconversion.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/documentconverters.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace loadingtest {

// Records each conversion as "<route>" (word routes as "word:<type>") and
// writes output into the target when the route is set to succeed.
class FakeConverters : public DocumentConverters
{
public:
    // One list for all routes, so it also shows the order in which they were tried.
    QStringList calls;
    QStringList lastPasswords;
    QByteArray output = "converted";
    // Each flag is the result its route reports; a test clears one to make that route fail.
    bool wordOk = true, pdfTxtOk = true, pdfRtfOk = true, excelOk = true, pptOk = true;
    bool unicode = false;
    bool throwOnPdfRtf = false;

    bool ConverterWordDoc(const QString&, const QString& target, int type, const QStringList& passwords) override
    {
        calls << QStringLiteral("word:%1").arg(type);
        lastPasswords = passwords;
        return finish(wordOk, target);
    }
    bool ConverterPDFToTxt(const QString&, const QString& target) override
    {
        calls << QStringLiteral("pdftxt");
        return finish(pdfTxtOk, target);
    }
    bool ConverterPDFToRTF(const QString&, const QString& target) override
    {
        calls << QStringLiteral("pdfrtf");
        // The route is recorded before the throw, so calls still shows the attempt while the
        // target stays unwritten.
        if (throwOnPdfRtf)
            throw std::runtime_error("server gone");
        return finish(pdfRtfOk, target);
    }
    bool bPrepareExcelFileForComparing(const QString&, const QString& target, clsCompareFileOptions&, bool,
                                       const QString&) override
    {
        calls << QStringLiteral("excel");
        return finish(excelOk, target);
    }
    bool bPreparePowerPointFileForComparing(const QString&, const QString& target, clsCompareFileOptions&,
                                            bool) override
    {
        calls << QStringLiteral("ppt");
        return finish(pptOk, target);
    }
    bool IsFileUnicode(const QString&) override { return unicode; }
    bool ConvertUnicodeText(const QString&, const QString& target) override
    {
        calls << QStringLiteral("unicode");
        return finish(true, target);
    }
    // The two clean-up calls are only recorded; they write no target file.
    void csvRemoveEmptyLines(const QString&, const QString&) override { calls << QStringLiteral("csvEmpty"); }
    void DeleteEmptyLinesFromTextFile(const QString&, const QString&) override { calls << QStringLiteral("txtEmpty"); }

private:
    // On failure the target is left untouched, neither created nor truncated.
    bool finish(bool ok, const QString& target)
    {
        if (ok) {
            QFile f(target);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(output);
        }
        return ok;
    }
};

// The window stand-in: what a compare-files window hands the modules.
struct Window
{
    QWidget widget;
    // Slot 0 stays empty, since the editors are numbered 1 to 5. The boxes are declared after the
    // widget and before the documents, so they are destroyed after the documents that use them and
    // before their parent.
    std::array<std::unique_ptr<RichEdit>, 6> boxes;
    std::array<clsRTBDocument, 6> docs;
    std::shared_ptr<clsCompareFileOptions> CFO = std::make_shared<clsCompareFileOptions>();
    bool bReloadOriginal = false, bReloadModified = false, bReindexOriginal = false, bReindexModified = false;
    QString status;
    bool wrap = true;
    qint16 synch = 3;
    int refreshes = 0;
    // The combo boxes and buttons are owned by the widget and deleted with it, hence the plain
    // pointers.
    QComboBox* cbSelectOriginal = new QComboBox(&widget);
    QComboBox* cbSelectModified = new QComboBox(&widget);
    QPushButton* cmdReLoadOriginal = new QPushButton(&widget);
    QPushButton* cmdLaunchOriginal = new QPushButton(&widget);
    QPushButton* cmdReLoadModified = new QPushButton(&widget);
    QPushButton* cmdLaunchModified = new QPushButton(&widget);
    QPushButton* cmdOptionsForFileType = new QPushButton(&widget);
    CompareFilesHost host;
    WindowSettings settings;

    Window()
    {
        // A combo box must be editable to hold a path that is not in its list.
        cbSelectOriginal->setEditable(true);
        cbSelectModified->setEditable(true);
        for (int code = 1; code <= 5; ++code) {
            boxes[code] = std::make_unique<RichEdit>(&widget);
            docs[code].Setup(boxes[code].get());
            host.editors[code] = &docs[code];
        }
        host.window = &widget;
        // The host gets the address of the shared pointer, not of the record, so it also sees a
        // record put in its place later. Like the other addresses and the captured this below, it
        // ties the host to the lifetime of this Window.
        host.CFO = &CFO;
        host.bReloadOriginal = &bReloadOriginal;
        host.bReloadModified = &bReloadModified;
        host.bReindexOriginal = &bReindexOriginal;
        host.bReindexModified = &bReindexModified;
        host.cbSelectOriginal = cbSelectOriginal;
        host.cbSelectModified = cbSelectModified;
        host.cmdReLoadOriginal = cmdReLoadOriginal;
        host.cmdLaunchOriginal = cmdLaunchOriginal;
        host.cmdReLoadModified = cmdReLoadModified;
        host.cmdLaunchModified = cmdLaunchModified;
        host.cmdOptionsForFileType = cmdOptionsForFileType;
        host.setStatusText = [this](const QString& t) { status = t; };
        host.wordWrap = [this] { return wrap; };
        host.SetWordWrap = [this](bool on) { wrap = on; };
        host.synchType = [this] { return synch; };
        host.SetSynchType = [this](qint16 t) { synch = t; };
        settings.sDescription = QStringLiteral("1_CompareFile");
        // The record's defaults, as a window without saved settings has them.
        CFO->sDescription = settings.sDescription;
        CFO->LoadStateFromFile(gsIniFile);
    }
    // Valid codes are 1 to 5; code 0 gives null.
    RichEdit* box(int code) const { return boxes[code].get(); }
};

class LoadingTest : public ::testing::Test
{
protected:
    // The folders are made once for the whole suite, so a document written by one test is still
    // there for the next.
    static void SetUpTestSuite()
    {
        s_root = makePrivateFolders({"docs"});
        ASSERT_TRUE(s_root->isValid());
    }
    static void TearDownTestSuite() { s_root.reset(); }

    void SetUp() override
    {
        messages.clear();
        answer = platform::ui::Answer::Yes;
        gbBatchMode = false;
        gbShowMessageBoxes = true;
        gbDoubleByteLanguage = false;
        gsLogFile.clear();
        // The handler reads answer and pickedPath at the time of each request, so a test can
        // change them after SetUp.
        platform::ui::setHandler([this](const platform::ui::Request& request) {
            messages << request.text;
            platform::ui::Reply reply;
            reply.answer = answer;
            reply.path = pickedPath;
            reply.filterIndex = 3;
            return reply;
        });
        // Must come before the Window is built, because its constructor loads the options from
        // this file and would pick up what an earlier test saved.
        QFile::remove(gsIniFile);
        w = std::make_unique<Window>();
        conversion = std::make_unique<FileConversion>(w->host, w->settings, fake);
        // Stands in for the notice: counts how often it is shown and returns tickNeverAgain as the
        // user's choice.
        conversion->showPdfFallbackNotice = [this](const QString&) {
            ++pdfNotices;
            return tickNeverAgain;
        };
        loader = std::make_unique<DocumentLoader>(w->host, w->settings, *conversion);
        // Replaces the wait with nothing, so that the tests do not spend time on pauses.
        loader->wait = [](int) {};
    }
    void TearDown() override
    {
        // The loader refers to the conversion, and both refer to the window's host and settings,
        // so the window goes last.
        loader.reset();
        conversion.reset();
        w.reset();
        platform::ui::setHandler({});
        gbBatchMode = false;
    }

    // A document in the test's own folder.
    static QString writeDoc(const QString& name, const QByteArray& bytes)
    {
        // Writing the same name again replaces the former content.
        const QString path = s_root->filePath(QStringLiteral("docs/") + name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }
    // Only builds the path, so it can also name a document that does not exist.
    static QString docPath(const QString& name) { return s_root->filePath(QStringLiteral("docs/") + name); }
    // Converted copies left in the private temporary folder or the run's
    // own folder in it.
    static QStringList leftoverCopies()
    {
        // The listing does not descend into subfolders, so the run's folder needs its own query.
        // The result holds bare file names, those from the temporary folder first.
        return QDir(platform::tempFolder()).entryList({QStringLiteral("RTF*")}, QDir::Files)
               + QDir(platform::runFolder()).entryList({QStringLiteral("RTF*")}, QDir::Files);
    }

    // Static because the suite set-up runs before any fixture object exists; inline lets the
    // header define it.
    static inline std::unique_ptr<QTemporaryDir> s_root;
    QStringList messages;
    platform::ui::Answer answer = platform::ui::Answer::Yes;
    QString pickedPath;
    FakeConverters fake;
    std::unique_ptr<Window> w;
    std::unique_ptr<FileConversion> conversion;
    std::unique_ptr<DocumentLoader> loader;
    int pdfNotices = 0;
    bool tickNeverAgain = false;
};

} // namespace loadingtest
