// The extension's settings: the stored item in "KestraneContext.ini" (beside
// Kestrane's settings file), and in Kestrane's own settings file the six
// compare options (section "KestraneContext") and the five most recent
// compares (section "KestraneContextRecentCompares"). Every access goes
// through the shared INI layer, so Kestrane, the command-line front end and
// the file manager's module may write at the same time.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace kestranecontext {

// The six option flags; 8 when set, 0 when not (the value of a menu check mark).
struct ContextOptions
{
    int CompareAllInOne = 0;
    int CompareSideBySide = 0;
    int CompareIgnoreCase = 0;
    int CompareIgnoreWhiteSpace = 0;
    int CompareIgnoreEmptyLines = 0;
    int CompareSubFolders = 0;

    static bool isSet(int flag) { return (flag & 8) != 0; }
};

// One entry of the recent-compares list.
struct RecentCompare
{
    QString name1;
    QString path1;
    QString name2;
    QString path2;
    QString date;
};

class ContextSettings
{
public:
    ContextSettings(QString kestraneIni, QString contextIni);
    // The files the installed suite uses: Kestrane.INI from the platform's
    // folder rule, and KestraneContext.ini in the same folder.
    static ContextSettings standard();

    QString kestraneIni() const { return m_kestraneIni; }
    QString contextIni() const { return m_contextIni; }

    // Section "Files", key "Source" of KestraneContext.ini; empty for none.
    QString storedItem() const;
    bool setStoredItem(const QString& path) const;

    // Reads the six flags (each reduced to 8 or 0) and makes exactly one
    // view option set, writing the options back when it had to change them.
    ContextOptions LoadContextOptions() const;
    bool SaveContextOptions(const ContextOptions& options) const;

    // Entries 1 to 5, newest first, up to the first one without File<n>1.
    QList<RecentCompare> recentCompares() const;
    // Records a started compare: an entry with the same two names gets the
    // new time, otherwise a new entry is added; the touched entry becomes
    // entry 1, the others follow newest first, and a sixth is dropped.
    bool SaveRecentCompare(const QString& master, const QString& source, const QDateTime& now) const;

private:
    QString m_kestraneIni;
    QString m_contextIni;
};

// Part of a path after its last "/" (the whole text when it holds none).
QString shortName(const QString& path);
// Time stamp of a recent compare: "yyyy-MM-dd HH:mm:ss" in local time; older
// locale forms are still read. Invalid when the text is not a date.
QString formatRecentDate(const QDateTime& when);
QDateTime parseRecentDate(const QString& text);

} // namespace kestranecontext
