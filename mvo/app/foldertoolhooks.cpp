#include "mvo/app/foldertoolhooks.h"

#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"

namespace {

const QString kCompareFiles = QStringLiteral("frmCompareFiles");

// The pair goes to the compare-files window, which compares it at once.
// The compare-files options dialog, where the user confirms the pair
// first, takes this place once it exists.
void openPair(const QString& masterFile, const QString& sourceFile)
{
    frmMainMDIClassic* main = frmMainMDIClassic::instance();
    main->ShowChildWindow(kCompareFiles);
    auto* files = qobject_cast<frmCompareFilesClassic*>(main->childWindow(kCompareFiles));
    if (!files)
        return;
    files->msFileMaster = masterFile;
    files->msFileSource = sourceFile;
    files->DoComparison();
}

} // namespace

void InstallFolderToolsClassic()
{
    RegisterCompareDirWindowClassic();
    RegisterFindTextWindowClassic();
    frmCompareDirClassic::setOpenPairHook(openPair);
}
