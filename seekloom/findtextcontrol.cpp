/*
 * Puts a CSeekloomCtrl instance behind the FindTextSearchControl interface. The constructor
 * creates the instance and relays its three signals; after that each call goes straight to it and
 * each result comes straight back. No setting or hit is kept here, so the instance's state is the
 * only one and there is no second copy to hold in step.
 */
#include "seekloom/findtextcontrol.h"

#include "seekloom/cseekloomctrl.h"

namespace seekloom {

SeekloomFindTextControl::SeekloomFindTextControl(QObject* parent, Placement placement)
    : FindTextSearchControl(parent)
{
    const QString name = QStringLiteral("Seekloom1");
    // With NamedChild the instance has two owners, this object as parent and m_ctrl. That works
    // because members are destroyed before the QObject base deletes its children, and a deleted
    // child takes itself off its parent's list.
    m_ctrl = std::make_unique<CSeekloomCtrl>(name, placement == Placement::NamedChild ? this : nullptr);
    if (placement == Placement::NamedChild)
        m_ctrl->setObjectName(name);
    // Signal to signal: listeners connect to this object alone. The default connection type queues
    // an emission made on a thread other than this object's.
    connect(m_ctrl.get(), &CSeekloomCtrl::ScanStarted, this, &FindTextSearchControl::ScanStarted);
    connect(m_ctrl.get(), &CSeekloomCtrl::ScanCompleted, this, &FindTextSearchControl::ScanCompleted);
    connect(m_ctrl.get(), &CSeekloomCtrl::OnError, this, &FindTextSearchControl::OnError);
}

// The body runs before m_ctrl is destroyed, so the relays are already cut when the instance's own
// destructor runs.
SeekloomFindTextControl::~SeekloomFindTextControl()
{
    // What the instance reports as it goes (a state file it cannot write)
    // would reach a window that is being destroyed itself.
    m_ctrl->disconnect(this);
}

int SeekloomFindTextControl::SearchCount() const
{
    return m_ctrl->SearchCount();
}
bool SeekloomFindTextControl::CaseSensitive() const
{
    return m_ctrl->CaseSensitive();
}
void SeekloomFindTextControl::SetCaseSensitive(bool value)
{
    m_ctrl->SetCaseSensitive(value);
}
bool SeekloomFindTextControl::LookInSubfolders() const
{
    return m_ctrl->LookInSubfolders();
}
void SeekloomFindTextControl::SetLookInSubfolders(bool value)
{
    m_ctrl->SetLookInSubfolders(value);
}
bool SeekloomFindTextControl::WholeWordOnly() const
{
    return m_ctrl->WholeWordOnly();
}
void SeekloomFindTextControl::SetWholeWordOnly(bool value)
{
    m_ctrl->SetWholeWordOnly(value);
}
bool SeekloomFindTextControl::RegularExpression() const
{
    return m_ctrl->RegularExpression();
}
void SeekloomFindTextControl::SetRegularExpression(bool value)
{
    m_ctrl->SetRegularExpression(value);
}
bool SeekloomFindTextControl::SupportOfficeDocs() const
{
    return m_ctrl->SupportOfficeDocs();
}
void SeekloomFindTextControl::SetSupportOfficeDocs(bool value)
{
    m_ctrl->SetSupportOfficeDocs(value);
}
void SeekloomFindTextControl::SetSearchPath(const QString& value)
{
    m_ctrl->SetSearchPath(value);
}
void SeekloomFindTextControl::SetSearchExt(const QString& value)
{
    m_ctrl->SetSearchExt(value);
}
void SeekloomFindTextControl::SetSearchString(const QString& value)
{
    m_ctrl->SetSearchString(value);
}
bool SeekloomFindTextControl::SearchActive() const
{
    return m_ctrl->SearchActive();
}
void SeekloomFindTextControl::SetThreadPriority(int value)
{
    m_ctrl->SetThreadPriority(value);
}
void SeekloomFindTextControl::Abort()
{
    m_ctrl->Abort();
}
bool SeekloomFindTextControl::GetFileData(int recordNumber, QString& filePath, int& lineNumber, int& columnNumber,
                                          QString& textFound)
{
    // The caller's variables are passed on by reference and not cleared first, whatever the
    // result.
    return m_ctrl->GetFileData(recordNumber, filePath, lineNumber, columnNumber, textFound);
}
bool SeekloomFindTextControl::SaveDataToTabFile(const QString& fileName)
{
    return m_ctrl->SaveDataToTabFile(fileName);
}
bool SeekloomFindTextControl::Begin()
{
    return m_ctrl->Begin();
}
bool SeekloomFindTextControl::SaveOfficeDocAsText(const QString& sourceFile, const QString& targetFile)
{
    return m_ctrl->SaveOfficeDocAsText(sourceFile, targetFile);
}

} // namespace seekloom
