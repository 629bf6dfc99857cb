// State file of the find-in-files control.
#include "seekloom/seekloomstate.h"

#include "platform/core/ini.h"

namespace seekloom {

namespace {

const QString kSection = QStringLiteral("General");

// Counterpart of stateFlag: "TRUE" does not contain "FALSE", so both values survive being saved
// and loaded.
QString flagText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

// An empty text, "0" and "false" in lower case therefore all count as true, while "FALSE" with
// other characters around it still counts as false.
bool stateFlag(const QString& text)
{
    return !text.contains(QLatin1String("FALSE"));
}

// Same names and order as save() writes. A new key has to be added here, in load() and in save().
QStringList SeekloomState::keys()
{
    return {QStringLiteral("CaseSensitive"),     QStringLiteral("WholeWordOnly"),
            QStringLiteral("LookInSubfolders"),  QStringLiteral("RegularExpression"),
            QStringLiteral("SupportOfficeDocs"), QStringLiteral("ThreadPriority")};
}

void SeekloomState::load(const QString& iniPath)
{
    using platform::ini::readString;
    // A fresh object supplies the defaults, so they are stated only in the struct's initialisers
    // and the values held before the call have no influence. Each key falls back by itself.
    const SeekloomState d;
    CaseSensitive =
        stateFlag(readString(iniPath, kSection, QStringLiteral("CaseSensitive"), flagText(d.CaseSensitive)));
    WholeWordOnly =
        stateFlag(readString(iniPath, kSection, QStringLiteral("WholeWordOnly"), flagText(d.WholeWordOnly)));
    LookInSubfolders =
        stateFlag(readString(iniPath, kSection, QStringLiteral("LookInSubfolders"), flagText(d.LookInSubfolders)));
    RegularExpression =
        stateFlag(readString(iniPath, kSection, QStringLiteral("RegularExpression"), flagText(d.RegularExpression)));
    SupportOfficeDocs =
        stateFlag(readString(iniPath, kSection, QStringLiteral("SupportOfficeDocs"), flagText(d.SupportOfficeDocs)));
    const int priority = platform::ini::readInt(iniPath, kSection, QStringLiteral("ThreadPriority"), d.ThreadPriority);
    // An out-of-range number is replaced, not clamped: 7 gives the default 2, not 4.
    ThreadPriority = (priority >= 0 && priority <= 4) ? priority : d.ThreadPriority;
}

void SeekloomState::save(const QString& iniPath) const
{
    // All six pairs go in one call, in the order of the list.
    platform::ini::writeStrings(iniPath, kSection,
                                {{QStringLiteral("CaseSensitive"), flagText(CaseSensitive)},
                                 {QStringLiteral("WholeWordOnly"), flagText(WholeWordOnly)},
                                 {QStringLiteral("LookInSubfolders"), flagText(LookInSubfolders)},
                                 {QStringLiteral("RegularExpression"), flagText(RegularExpression)},
                                 {QStringLiteral("SupportOfficeDocs"), flagText(SupportOfficeDocs)},
                                 {QStringLiteral("ThreadPriority"), QString::number(ThreadPriority)}});
}

} // namespace seekloom
