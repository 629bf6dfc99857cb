// A find-in-files control the tests script: hits are added and the run
// ended by the test, refusals follow the real control's rules.
#pragma once

#include "scriptedfindcontrol.h"

#include <QStringList>

class FakeSearchControl : public ScriptedFindControl
{
public:
    QStringList calls;
    QString reportPath;

    int SearchCount() const override { return int(hits.size()); }
    void Abort() override
    {
        calls << QStringLiteral("Abort");
        active = false;
    }
    bool GetFileData(int record, QString& filePath, int& line, int& column, QString& text) override
    {
        if (copyHit(record, filePath, line, column, text))
            return true;
        Q_EMIT OnError(506, QStringLiteral("RecordNumber argument is invalid"));
        return false;
    }
    bool SaveDataToTabFile(const QString& fileName) override
    {
        reportPath = fileName;
        return true;
    }
    bool Begin() override
    {
        calls << QStringLiteral("Begin");
        if (active) {
            Q_EMIT OnError(502, QStringLiteral("Search is in process, abort current search first."));
            return false;
        }
        if (pattern.isEmpty()) {
            Q_EMIT OnError(507, QStringLiteral("Invalid Search String:  "));
            return false;
        }
        if (path.isEmpty()) {
            Q_EMIT OnError(508, QStringLiteral("Invalid Search Folder/Path: "));
            return false;
        }
        hits.clear();
        active = true;
        Q_EMIT ScanStarted();
        return true;
    }
    bool SaveOfficeDocAsText(const QString&, const QString&) override { return false; }

    // Ends the run as the real control does: inactive, then the event.
    void finish()
    {
        active = false;
        Q_EMIT ScanCompleted();
    }
};
