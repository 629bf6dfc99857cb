// A find-in-files control the tests script: hits are added and the run
// ended by the test, refusals follow the real control's rules.
#pragma once

#include "kestrane/foldertools/findtextsearch.h"

#include <QStringList>

#include <vector>

struct FakeHit
{
    QString path;
    int line = 0;
    int column = 0;
    QString text;
};

class FakeSearchControl : public FindTextSearchControl
{
public:
    std::vector<FakeHit> hits;
    bool active = false;
    bool caseSensitive = false, subfolders = false, wholeWord = false, regex = false, office = false;
    QString path, ext, pattern;
    int priority = 2;
    QStringList calls;
    QString reportPath;

    int SearchCount() const override { return int(hits.size()); }
    bool CaseSensitive() const override { return caseSensitive; }
    void SetCaseSensitive(bool v) override { caseSensitive = v; }
    bool LookInSubfolders() const override { return subfolders; }
    void SetLookInSubfolders(bool v) override { subfolders = v; }
    bool WholeWordOnly() const override { return wholeWord; }
    void SetWholeWordOnly(bool v) override { wholeWord = v; }
    bool RegularExpression() const override { return regex; }
    void SetRegularExpression(bool v) override { regex = v; }
    bool SupportOfficeDocs() const override { return office; }
    void SetSupportOfficeDocs(bool v) override { office = v; }
    void SetSearchPath(const QString& v) override { path = v; }
    void SetSearchExt(const QString& v) override { ext = v; }
    void SetSearchString(const QString& v) override { pattern = v; }
    bool SearchActive() const override { return active; }
    void SetThreadPriority(int v) override { priority = v; }
    void Abort() override
    {
        calls << QStringLiteral("Abort");
        active = false;
    }
    bool GetFileData(int record, QString& filePath, int& line, int& column, QString& text) override
    {
        if (record < 0 || record >= int(hits.size())) {
            Q_EMIT OnError(506, QStringLiteral("RecordNumber argument is invalid"));
            return false;
        }
        const FakeHit& h = hits[size_t(record)];
        filePath = h.path;
        line = h.line;
        column = h.column;
        text = h.text;
        return true;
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
