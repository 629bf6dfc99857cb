/*
 * Gives the settings of a folder comparison their keys and defaults, then loads and saves them
 * through one list. The constructor first fills the settings by init and then puts their addresses
 * into clnAllVariables. Loading and saving walk that list and hand over sDescription as the
 * section, so its value at the time of the call decides which section is used. A setting left out
 * of the list would be neither loaded nor saved.
 */
#include "kestrane/foldertools/clscomparefolderoptions.h"

#include "platform/core/folders.h"

namespace {

void init(clsVarString& setting, const QString& description, const QString& def)
{
    setting.Description = description;
    setting.Default = def;
}

void init(clsVarBoolean& setting, const QString& description, bool def)
{
    setting.Description = description;
    setting.Default = def;
}

} // namespace

QString clsCompareFolderOptions::defaultFolder()
{
    return QStringLiteral("/");
}

QString clsCompareFolderOptions::defaultReportFolder()
{
    return platform::joinPath(platform::programDataFolder(), QStringLiteral("Reports/"));
}

clsCompareFolderOptions::clsCompareFolderOptions()
{
    init(sFolderOriginal, QStringLiteral("sFolderOriginal"), defaultFolder());
    init(sFolderModified, QStringLiteral("sFolderModified"), defaultFolder());
    init(sExtension, QStringLiteral("sExtension"), QStringLiteral("*.*"));
    init(sReportFolder, QStringLiteral("sReportFolder"), defaultReportFolder());
    init(bBeepWhenDone, QStringLiteral("bBeepWhenDone"), false);
    init(bStreamFindings, QStringLiteral("bStreamFindings"), true);
    init(bContentCompare, QStringLiteral("bContentCompare"), true);
    init(bContentCompareText, QStringLiteral("bContentCompareText"), false);
    init(bShowOnlyInMaster, QStringLiteral("bShowOnlyInMaster"), true);
    init(bShowOnlyInSource, QStringLiteral("bShowOnlyInSource"), true);
    init(bShowSameInBothPlaces, QStringLiteral("bShowSameInBothPlaces"), true);
    init(bShowDifferentInBothPlaces, QStringLiteral("bShowDifferentInBothPlaces"), true);
    init(bIgnoreDateDifferences, QStringLiteral("bIgnoreDateDifferences"), false);
    init(bDoSubDirectories, QStringLiteral("bDoSubDirectories"), true);
    init(bCreateReport, QStringLiteral("bCreateReport"), false);
    // The list points at members of this same object. The addresses hold as long as the object
    // does, because it can be neither copied nor moved.
    clnAllVariables = {&sFolderOriginal,        &sFolderModified,       &sExtension,
                       &sReportFolder,          &bBeepWhenDone,         &bStreamFindings,
                       &bContentCompare,        &bContentCompareText,   &bShowOnlyInMaster,
                       &bShowOnlyInSource,      &bShowSameInBothPlaces, &bShowDifferentInBothPlaces,
                       &bIgnoreDateDifferences, &bDoSubDirectories,     &bCreateReport};
}

void clsCompareFolderOptions::LoadStateFromFile(const QString& sFileName)
{
    // std::visit calls the method of the pointer's real type, so text and switch settings share
    // one loop. A further setting type needs a place in the Setting variant and the same two
    // methods.
    for (const Setting& setting : clnAllVariables)
        std::visit([&](auto* s) { s->LoadStateFromFile(sFileName, sDescription); }, setting);
}

void clsCompareFolderOptions::SaveStateToFile(const QString& sFileName) const
{
    for (const Setting& setting : clnAllVariables)
        std::visit([&](auto* s) { s->SaveStateToFile(sFileName, sDescription); }, setting);
}
