// The program's version record: product information shown by the About box
// and used to name language files. The numbers come from the build's project
// version so the About box and the package never disagree.
#pragma once

#include <QString>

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

// Kestrane's own record.
const VersionRecord& programVersionRecord();
