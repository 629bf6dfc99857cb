// Folder-options property page of the engine control.
#pragma once

#include "matchloom/ui/matchloompropertypage.h"

namespace matchloom {

class CMatchloomPropPage : public MatchloomPropertyPage
{
    Q_OBJECT
public:
    explicit CMatchloomPropPage(QObject* control, QWidget* parent = nullptr);
};

} // namespace matchloom
