// The automation class.
#include "kestrane/frame/clskestrane.h"

#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/frame/documentwindowregistry.h"
#include "kestrane/frame/frmmainmdi.h"
#include "kestrane/frame/globals.h"
#include "kestrane/frame/modmain.h"
#include "kestrane/frame/modparsecommandline.h"
#include "kestrane/frame/modtranslate.h"
#include "kestrane/frame/modutilityfile.h"
#include "kestrane/frame/modutilityform.h"
#include "kestrane/frame/modutilitystring.h"

clsKestrane::clsKestrane(QObject* parent) : QObject(parent)
{
    // The translator comes first, as in Main, because SetHelpFileNames picks the file names from
    // gsLanguage.
    InitializeTranslator();
    SetHelpFileNames();
}

qint32 clsKestrane::DoCommandLine(QString& sCommand)
{
    if (ParseCommandLine(sCommand)) {
        // Batch mode is on only for a run that ends the program. In that case it stays on and the
        // main window stays minimised on return; otherwise the lines after the run undo both.
        if (gbExitWhenDone)
            gbBatchMode = true;
        frmMainMDI* main = frmMainMDI::instance();
        main->setWindowState(Qt::WindowMinimized);
        main->show();
        RunCommandLineComparison();
        if (gbExitWhenDone)
            return kDone;
        gbBatchMode = false;
        main->setWindowState(Qt::WindowNoState);
        LoadFormPosition(main);
        return kDone;
    }
    if (!sCommand.isEmpty()) {
        const QString text = QStringLiteral("Missing required command line argument(s)");
        Q_EMIT OnError(kNotUsable, text);
        LogMessage(text, gsLogFile, gbShowMessageBoxes);
        return kNotUsable;
    }
    Q_EMIT OnError(kEmpty, QStringLiteral("Command line is empty"));
    return kEmpty;
}

qint32 clsKestrane::NumDifferencesFound() const
{
    // The raw count of the last run, not capped as ExitStatusForCount does for the process: 300
    // differences give 300 here but exit status 254.
    return qint32(glExitCode);
}

void clsKestrane::Terminate()
{
    // Other kinds of document window fail the cast and are skipped.
    for (QWidget* window : DocumentWindowRegistry::newestFirst()) {
        auto* compareFiles = qobject_cast<frmCompareFiles*>(window);
        if (!compareFiles)
            continue;
        // Deleted here because EndProgram runs no unload handler that could do it. EndProgram
        // itself returns: it calls the installed handler or asks the event loop to exit.
        if (!compareFiles->sLineFileOriginal.isEmpty())
            DeleteFileWithRetry(compareFiles->sLineFileOriginal);
        if (!compareFiles->sLineFileModified.isEmpty())
            DeleteFileWithRetry(compareFiles->sLineFileModified);
    }
    // No window's close or unload handler runs, so none saves its settings.
    EndProgram(0);
}
