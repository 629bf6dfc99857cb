/*
 * Builds the parts that load a window's two files and connects them. Missing buttons are made
 * first, then the options panel; after that the conversion can ask the panel to refresh, the
 * loader reports file box changes to it, and button clicks run the loader. The parts are given
 * this object's own copy of the host, and the panel keeps its address.
 */
#include "kestrane/comparefiles/comparefilesloading.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/editordropfilter.h"
#include "kestrane/widgets/translateform.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>

// Members are initialised in the order the header declares them, whatever the order written here.
// The conversion and the loader take earlier members as arguments, so moving a declaration there
// could hand them objects not yet built.
CompareFilesLoading::CompareFilesLoading(const CompareFilesHost& windowHost, QObject* textmorph, QWidget* parent)
    : QObject(parent)
    , host(windowHost)
    , converters(textmorph)
    , conversion(host, settings, converters)
    , loader(host, settings, conversion)
{
    // The captions say which side each button loads; the open-folder
    // picture says what it does.
    const QIcon folder = parent ? parent->style()->standardIcon(QStyle::SP_DirOpenIcon)
                                : QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    cmdBrowseOriginal = new QPushButton(folder, QStringLiteral("    Original"), parent);
    cmdBrowseOriginal->setObjectName(QStringLiteral("cmdBrowseOriginal"));
    cmdBrowseModified = new QPushButton(folder, QStringLiteral("       Modified"), parent);
    cmdBrowseModified->setObjectName(QStringLiteral("cmdBrowseModified"));
    // These calls fill the host's empty slots. They come before attach and the connects below,
    // which use the reload and launch slots without a null test.
    ensureButton(host.cmdReLoadOriginal, "cmdReLoadOriginal", QStringLiteral("Reload"), parent);
    ensureButton(host.cmdLaunchOriginal, "cmdLaunchOriginal", QStringLiteral("Open"), parent);
    ensureButton(host.cmdReLoadModified, "cmdReLoadModified", QStringLiteral("Reload"), parent);
    ensureButton(host.cmdLaunchModified, "cmdLaunchModified", QStringLiteral("Open"), parent);
    ensureButton(host.cmdOptionsForFileType, "cmdOptionsForFileType", QStringLiteral("Options"), parent);
    host.cmdOptionsForFileType->setToolTip(QStringLiteral("Options specific to the selected file type"));

    panel = new CompareOptionsPanel(parent);
    TranslateForm(panel);
    panel->attach(&host);
    conversion.RefreshCompareOptionsGUI = [this] { panel->RefreshCompareOptionsGUI(); };
    loader.fileBoxChanged = [this](bool original) {
        if (original)
            panel->cbSelectOriginal_Change();
        else
            panel->cbSelectModified_Change();
    };

    connect(cmdBrowseOriginal, &QPushButton::clicked, this, [this] { loader.cmdBrowseOriginal_Click(); });
    connect(cmdBrowseModified, &QPushButton::clicked, this, [this] { loader.cmdBrowseModified_Click(); });
    connect(host.cmdReLoadOriginal, &QAbstractButton::clicked, this, [this] { loader.cmdReLoadOriginal_Click(); });
    connect(host.cmdReLoadModified, &QAbstractButton::clicked, this, [this] { loader.cmdReLoadModified_Click(); });
    connect(host.cmdLaunchOriginal, &QAbstractButton::clicked, this, [this] { loader.cmdLaunchOriginal_Click(); });
    connect(host.cmdLaunchModified, &QAbstractButton::clicked, this, [this] { loader.cmdLaunchModified_Click(); });
}

CompareFilesLoading::~CompareFilesLoading() = default;

// The slot is a reference into the host, so a button made here is seen by whatever reads the host
// later. A button the window supplied is kept as it is; the result is null if that one is not a
// QPushButton.
QPushButton* CompareFilesLoading::ensureButton(QAbstractButton*& slot, const char* name, const QString& text,
                                               QWidget* parent)
{
    if (slot)
        return qobject_cast<QPushButton*>(slot);
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setEnabled(false); // until a file box names an existing file
    slot = b;
    return b;
}

void CompareFilesLoading::installDropTargets(QTextEdit* rtbOriginal, QTextEdit* rtbModified)
{
    // Either editor may be null and is then passed over. Each lambda fixes the side, so one filter
    // class serves both.
    if (rtbOriginal)
        new EditorDropFilter(rtbOriginal, [this](const QStringList& files) { loader.dropOnOriginal(files); });
    if (rtbModified)
        new EditorDropFilter(rtbModified, [this](const QStringList& files) { loader.dropOnModified(files); });
}

void CompareFilesLoading::ReadIniFile(const QString& sDescription, bool bLoadFormState)
{
    // Stored before the read, which does not get the description as an argument.
    settings.sDescription = sDescription;
    settings.ReadIniFile(host, panel, bLoadFormState);
}

void CompareFilesLoading::SaveIniFile()
{
    settings.SaveIniFile(host, panel);
}
