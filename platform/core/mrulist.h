// Most-recently-used lists kept in a section of a settings file, the form
// both programs use: oldest entry first in memory, each text once (without
// regard to case); on disk under the keys "<name>1" to "<name>20", the
// newest under 20, a missing key read as "+-!#", the mark for no entry.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>
#include <QStringList>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::mru {

// An empty item is ignored; an entry equal to it but for case is removed
// and the item appended as the newest.
void addItem(QStringList& list, const QString& item);
// Empties list and reads keys name1 to name20 of section name in that
// order, adding every value but the no-entry mark.
void load(const QString& iniFile, const QString& name, QStringList& list);
// Stores the entries added to a list since it was read, oldest first: in one
// locked read-modify-write of the stored list they become its newest
// entries, and every other stored entry keeps its place, so entries other
// copies of a program stored meanwhile are never pushed out by stale ones.
// With Qt::CaseSensitive, entries that differ in case are different entries.
void saveAdded(const QString& iniFile, const QString& name, const QStringList& added,
               Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace platform::mru

KESTRANE_PLATFORM_API_END
