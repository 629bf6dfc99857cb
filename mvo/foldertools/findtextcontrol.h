// What the find-text window asks of its find-in-files control: the search
// options, the run, its hits, the report and the office text copies, and
// the three events. The window's control is Seekloom named "Seekloom1"
// (SeekloomFindControlClassic); tests put a scripted one in its place.
#pragma once

#include <QObject>
#include <QString>

namespace seekloom {
class CSeekloomCtrl;
}

class FindTextControlClassic : public QObject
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

// Seekloom under the name "Seekloom1", so its state file is the one both
// programs' find windows share; the control is a child object of that name
// (the main window sets its thread priority by it).
class SeekloomFindControlClassic : public FindTextControlClassic
{
    Q_OBJECT
public:
    explicit SeekloomFindControlClassic(QObject* parent = nullptr);
    ~SeekloomFindControlClassic() override;

    seekloom::CSeekloomCtrl* control() const { return m_ctrl; }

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
    seekloom::CSeekloomCtrl* m_ctrl = nullptr;
};
