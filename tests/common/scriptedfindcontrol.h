// A find-in-files control the tests script, for either program's find-text
// window: the options are plain fields the window sets and the test reads,
// the hits a list the test fills. Each program's tests add the run as their
// window needs it (Begin, Abort, the hit count, the report, office copies).
#pragma once

#include "seekloom/findtextcontrol.h"

#include <vector>

struct ScriptedHit
{
    QString path;
    int line = 0;
    int column = 0;
    QString text;
};

class ScriptedFindControl : public seekloom::FindTextSearchControl
{
public:
    std::vector<ScriptedHit> hits;
    bool active = false;
    bool caseSensitive = false, subfolders = false, wholeWord = false, regex = false, office = false;
    QString path, ext, pattern;
    int priority = 2;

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

protected:
    // Copies hit number `record` of the list; false for one outside it.
    bool copyHit(int record, QString& filePath, int& line, int& column, QString& text) const
    {
        if (record < 0 || record >= int(hits.size()))
            return false;
        const ScriptedHit& h = hits[size_t(record)];
        filePath = h.path;
        line = h.line;
        column = h.column;
        text = h.text;
        return true;
    }
};
