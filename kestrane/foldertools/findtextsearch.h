// What the find-text window asks of its find-in-files control: the members
// it calls and the three events it handles. The window's control is
// Seekloom (SeekloomFindTextControl); tests put a scripted one in its place.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace seekloom {
// A forward declaration is enough here because the header names the class only through a pointer,
// so files that include it need not pull in Seekloom's own headers.
class CSeekloomCtrl;
}

// The methods are pure virtual, so a replacement has to implement the whole set. The signals are
// declared once, here, and a derived class emits these inherited ones, which lets the window
// connect through this base type.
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
    // The fields of the record come back through the reference parameters, which leaves the return
    // value free for the outcome.
    virtual bool GetFileData(int recordNumber, QString& filePath, int& lineNumber, int& columnNumber,
                             QString& textFound) = 0;
    virtual bool SaveDataToTabFile(const QString& fileName) = 0;
    virtual bool Begin() = 0;
    virtual bool SaveOfficeDocAsText(const QString& sourceFile, const QString& targetFile) = 0;

Q_SIGNALS:
    // The signals for start and end carry no results. A handler that wants them has to ask
    // SearchCount() and GetFileData().
    void ScanStarted();
    void ScanCompleted();
    void OnError(int errorCode, const QString& errorString);
};

// The window's control: a Seekloom instance named "Seekloom1", so every
// find-text window shares that state file.
class SeekloomFindTextControl : public FindTextSearchControl
{
    Q_OBJECT
public:
    explicit SeekloomFindTextControl(QObject* parent = nullptr);
    // Defined out of line because destroying m_ctrl needs the complete CSeekloomCtrl type. An
    // inline default here would not compile in files that see only the forward declaration.
    ~SeekloomFindTextControl() override;

    // Lends the control without giving up ownership: the pointer is good only while this object
    // lives and must not be deleted by the caller.
    seekloom::CSeekloomCtrl* control() const { return m_ctrl.get(); }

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
    // Sole owner of the control, which is therefore destroyed together with this object.
    std::unique_ptr<seekloom::CSeekloomCtrl> m_ctrl;
};
