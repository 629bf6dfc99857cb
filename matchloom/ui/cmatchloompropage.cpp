// Folder-options property page of the engine control.
#include "matchloom/ui/cmatchloompropage.h"

namespace matchloom {

// Binds five check boxes to the control's folder options through the base class, which loads each
// value as its box is added. The ids name and look up the boxes and need not be consecutive; the
// calls' order sets the order on screen.
CMatchloomPropPage::CMatchloomPropPage(QObject* control, QWidget* parent)
    : MatchloomPropertyPage(control, QStringLiteral("Directory Compare"), parent)
{
    addBox(202, QStringLiteral("Show Files that are only in the &Master Directory"), "DirShowOnlyInMaster");
    addBox(203, QStringLiteral("Show Files that are only in the &Source Directory"), "DirShowOnlyInSource");
    addBox(204, QStringLiteral("Show Files whose CONTENT are the SA&ME in both directories"),
           "DirShowSameInBothPlaces");
    addBox(205, QStringLiteral("Show Files whose CONTENT is  &DIFFERENT in both directories"),
           "DirShowDifferentInBothPlaces");
    addBox(207, QStringLiteral("&Look in SUBDIRECTORIES"), "DirDoSubDirectories");
    finish();
}

} // namespace matchloom
