// File-options property page of the engine control.
#include "matchloom/ui/cmatchloomppg_cf.h"

namespace matchloom {

// Builds a page of four check boxes, each tied to a control property by name, while the base class
// reads and writes the values. finish() comes last so that the buttons land below the boxes.
CMatchloomPPG_CF::CMatchloomPPG_CF(QObject* control, QWidget* parent)
    : MatchloomPropertyPage(control, QStringLiteral("File Compare"), parent)
{
    addBox(208, QStringLiteral("Ignore &CASE differences"), "FileIgnoreCase");
    addBox(209, QStringLiteral("Ignore &Whitespace characters (i.e. Tabs, Spaces etc.)"), "FileIgnoreWhiteSpace");
    addBox(210, QStringLiteral("Do a &Quick compare (Binary Comparison)"), "FileQuickCompare");
    addBox(211, QStringLiteral("Ignore &Empty Lines"), "FileIgnoreEmptyLines");
    finish();
}

} // namespace matchloom
