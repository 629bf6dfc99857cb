// Internal to the component model.
#pragma once

#include "platform/core/platformexport.h"

#include <QMetaMethod>
#include <QMetaType>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::com {

// Qt has no meta type for a reference type, so an out-parameter's type is
// looked up by the name of the type it refers to.
inline QMetaType parameterType(const QMetaMethod& m, int i)
{
    const QMetaType type = m.parameterMetaType(i);
    if (type.isValid())
        return type;
    QByteArray name = m.parameterTypeName(i);
    if (name.endsWith('&'))
        name.chop(1);
    return QMetaType::fromName(name);
}

} // namespace platform::com
KESTRANE_PLATFORM_API_END
