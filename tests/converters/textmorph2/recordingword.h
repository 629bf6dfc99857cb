// A word processor that records every call the control makes and answers
// as a script says: creation, failures of single members, a process that
// dies. One script is shared by every application object a factory makes,
// so a test sees the whole conversation, creations included.
#pragma once

#include "platform/com/com.h"
#include "platform/office/wordapplication.h"

#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

struct WordScript
{
    QStringList calls;
    int created = 0;
    // What the installation on disk says, and how often it was asked.
    bool installed = true;
    int installedAsked = 0;
    // Creations from this number on fail (1-based); 0 = never.
    int failCreationFrom = 0;
    QString version = QStringLiteral("16.0");
    // The version the installation on disk names; empty: none found.
    QString versionOnDisk;
    // Member name -> error it raises ("Open", "SaveAs", "Close", "Quit",
    // "Version", "DisplayAlerts").
    QMap<QString, platform::com::AutomationError> failures;
    // Only application objects from this number on fail that way.
    int failuresFrom = 1;
    // A failing SaveAs still writes its target first.
    bool saveWritesBeforeFailing = false;
    // The process ends with the failing call (every later call fails).
    bool dieWithFailure = false;
};

class RecordingWord : public platform::office::WordApplication
{
public:
    RecordingWord(std::shared_ptr<WordScript> script, int id);

    QString version() override;
    bool visible() override;
    void setVisible(bool on) override;
    short displayAlerts() override;
    void setDisplayAlerts(short level) override;
    void documentsOpen(const platform::office::WordOpenArguments& args) override;
    void activeDocumentSaveAs(const platform::office::WordSaveAsArguments& args) override;
    void activeDocumentClose(bool saveChanges) override;
    void quit() override;

    // A factory whose objects share script.
    static platform::office::WordApplicationFactory factory(std::shared_ptr<WordScript> script);
    // The installed test over the same script.
    static std::function<bool()> installedProbe(std::shared_ptr<WordScript> script);

private:
    void record(const QString& call);
    void mayFail(const QString& member);
    void requireDocument();

    std::shared_ptr<WordScript> m_script;
    int m_id;
    bool m_gone = false;
    int m_openDocuments = 0;
    bool m_visible = true;
    short m_alerts = -1;
};
