// The find-in-files control's state file: "<system folder>/<name>.INI",
// section "General", six keys read when the control is made and written
// when it goes. The key order and the flag rule are the format that both
// programs' find windows share.
#pragma once

#include <QString>
#include <QStringList>

namespace seekloom {

struct SeekloomState
{
    bool CaseSensitive = false;
    bool WholeWordOnly = false;
    bool LookInSubfolders = false;
    bool RegularExpression = false;
    bool SupportOfficeDocs = true;
    int ThreadPriority = 2;

    // A missing key (or file) gives the default; a flag is false only when
    // its text holds "FALSE" (upper case, anywhere); a ThreadPriority
    // outside 0 to 4 gives 2.
    void load(const QString& iniPath);
    // Writes the six keys in the file's order; failures are not reported.
    void save(const QString& iniPath) const;

    static QStringList keys();
};

bool stateFlag(const QString& text);

} // namespace seekloom
