#pragma once

#include <cstdint>

namespace matchloom::diff {

// One change of the edit script. Indexes count from 0 at the first line
// after the identical prefix; for an empty side the index is the line before
// which the other side's lines stand.
struct EditChange
{
    std::int32_t inserted = 0;
    std::int32_t deleted = 0;
    std::int32_t line0 = 0;
    std::int32_t line1 = 0;
};

} // namespace matchloom::diff
