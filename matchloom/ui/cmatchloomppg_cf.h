// File-options property page of the engine control.
#pragma once

#include "matchloom/ui/matchloompropertypage.h"

namespace matchloom {

class CMatchloomPPG_CF : public MatchloomPropertyPage
{
    Q_OBJECT
public:
    explicit CMatchloomPPG_CF(QObject* control, QWidget* parent = nullptr);
};

} // namespace matchloom
