// A product's version record: what an About box shows and what names a
// program's language files. Programs and components each fill their own.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

struct VersionRecord
{
    int major = 0;
    int minor = 0;
    int revision = 0;
    // Title of the program's own boxes.
    QString title;
    // The apostrophes belong to the product name: language files are named
    // "<language>-'Kestrane'.txt" after it.
    QString productName;
    QString fileDescription;
    QString copyright;
    // Support address; also the caption of the About box's mail button.
    QString supportMail;
    // Page the language dialog's Help button opens, relative to the program
    // folder unless it is an absolute path or an address.
    QString languageHelpPage;
};

// The suite's copyright line and support address, which every program's and
// component's record carries.
inline QString suiteCopyright()
{
    return QStringLiteral("Copyright (C) The Kestrane developers. Licensed under the GPL, version 3 or later.");
}
inline QString suiteSupportMail()
{
    return QStringLiteral("support@kestrane.invalid");
}

KESTRANE_PLATFORM_API_END
