// MVO's version record: what its About box shows.
#pragma once

#include "platform/core/versionrecord.h"

VersionRecord MvoVersionRecord();
