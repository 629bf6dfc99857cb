// What a find-text window asks of its find-in-files control: the search
// options, the run, its hits, the report and the office text copies, and
// the three events. Both programs' windows drive Seekloom through it
// (SeekloomFindTextControl); their tests put a scripted one in its place.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace seekloom {

class CSeekloomCtrl;

class FindTextSearchControl : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual int SearchCount() const = 0;
    virtual bool CaseSensitive() const = 0;
    virtual void SetCaseSensitive(bool value) = 0;
    virtual bool LookInSubfolders() const = 0;
    virtual void SetLookInSubfolders(bool value) = 0;
    virtual bool WholeWordOnly() const = 0;
    virtual void SetWholeWordOnly(bool value) = 0;
    virtual bool RegularExpression() const = 0;
    virtual void SetRegularExpression(bool value) = 0;
    virtual bool SupportOfficeDocs() const = 0;
    virtual void SetSupportOfficeDocs(bool value) = 0;
    virtual void SetSearchPath(const QString& value) = 0;
    virtual void SetSearchExt(const QString& value) = 0;
    virtual void SetSearchString(const QString& value) = 0;
    virtual bool SearchActive() const = 0;
    virtual void SetThreadPriority(int value) = 0;

    virtual void Abort() = 0;
    virtual bool GetFileData(int recordNumber, QString& filePath, int& lineNumber, int& columnNumber,
                             QString& textFound) = 0;
    virtual bool SaveDataToTabFile(const QString& fileName) = 0;
    virtual bool Begin() = 0;
    virtual bool SaveOfficeDocAsText(const QString& sourceFile, const QString& targetFile) = 0;

Q_SIGNALS:
    void ScanStarted();
    void ScanCompleted();
    void OnError(int errorCode, const QString& errorString);
};

// The windows' control: a Seekloom instance named "Seekloom1", so every
// find-text window of either program shares that state file.
class SeekloomFindTextControl : public FindTextSearchControl
{
    Q_OBJECT
public:
    // Held: the instance is reachable only through this object.
    // NamedChild: it is also this object's child named "Seekloom1", so a
    // main window can find it by name (to set its thread priority).
    enum class Placement { Held, NamedChild };

    explicit SeekloomFindTextControl(QObject* parent = nullptr, Placement placement = Placement::Held);
    // The instance stops its run and writes its state file as it goes.
    ~SeekloomFindTextControl() override;

    int SearchCount() const override;
    bool CaseSensitive() const override;
    void SetCaseSensitive(bool value) override;
    bool LookInSubfolders() const override;
    void SetLookInSubfolders(bool value) override;
    bool WholeWordOnly() const override;
    void SetWholeWordOnly(bool value) override;
    bool RegularExpression() const override;
    void SetRegularExpression(bool value) override;
    bool SupportOfficeDocs() const override;
    void SetSupportOfficeDocs(bool value) override;
    void SetSearchPath(const QString& value) override;
    void SetSearchExt(const QString& value) override;
    void SetSearchString(const QString& value) override;
    bool SearchActive() const override;
    void SetThreadPriority(int value) override;
    void Abort() override;
    bool GetFileData(int recordNumber, QString& filePath, int& lineNumber, int& columnNumber,
                     QString& textFound) override;
    bool SaveDataToTabFile(const QString& fileName) override;
    bool Begin() override;
    bool SaveOfficeDocAsText(const QString& sourceFile, const QString& targetFile) override;

private:
    // Deleted here even when it is a child: the child leaves this object
    // before ~QObject, so both placements end the same way, and what it
    // signals as it goes is not passed on.
    std::unique_ptr<CSeekloomCtrl> m_ctrl;
};

} // namespace seekloom
