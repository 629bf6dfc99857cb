/*
 * Passes the find-text interface through to a Seekloom control created in the constructor. A
 * caller sets the options, path, extensions and search string, calls Begin, and reads the hits
 * with SearchCount and GetFileData; each of these calls lands directly on the control, which holds
 * all the state. The control's three signals come out again as signals of FindTextControlClassic,
 * so the caller needs no knowledge of Seekloom.
 */
#include "mvo/foldertools/findtextcontrol.h"

#include "seekloom/cseekloomctrl.h"

using seekloom::CSeekloomCtrl;

SeekloomFindControlClassic::SeekloomFindControlClassic(QObject* parent)
    : FindTextControlClassic(parent)
{
    // The same text serves two purposes: as constructor argument it names the control's stored
    // state, and as object name it lets the control be found among the children. Changing one does
    // not change the other.
    m_ctrl = new CSeekloomCtrl(QStringLiteral("Seekloom1"), this);
    m_ctrl->setObjectName(QStringLiteral("Seekloom1"));
    // Relays by connecting signal to signal, so no slot is needed and the arguments of OnError
    // pass through as they are.
    connect(m_ctrl, &CSeekloomCtrl::ScanStarted, this, &FindTextControlClassic::ScanStarted);
    connect(m_ctrl, &CSeekloomCtrl::ScanCompleted, this, &FindTextControlClassic::ScanCompleted);
    connect(m_ctrl, &CSeekloomCtrl::OnError, this, &FindTextControlClassic::OnError);
}

// The control was given this object as parent, so QObject deletes it.
SeekloomFindControlClassic::~SeekloomFindControlClassic() = default;

int SeekloomFindControlClassic::SearchCount() const
{
    return m_ctrl->SearchCount();
}
bool SeekloomFindControlClassic::CaseSensitive() const
{
    return m_ctrl->CaseSensitive();
}
// Like the other setters, this reaches the control at once and does not look at SearchActive
// first.
void SeekloomFindControlClassic::SetCaseSensitive(bool value)
{
    m_ctrl->SetCaseSensitive(value);
}
bool SeekloomFindControlClassic::LookInSubfolders() const
{
    return m_ctrl->LookInSubfolders();
}
void SeekloomFindControlClassic::SetLookInSubfolders(bool value)
{
    m_ctrl->SetLookInSubfolders(value);
}
bool SeekloomFindControlClassic::WholeWordOnly() const
{
    return m_ctrl->WholeWordOnly();
}
void SeekloomFindControlClassic::SetWholeWordOnly(bool value)
{
    m_ctrl->SetWholeWordOnly(value);
}
bool SeekloomFindControlClassic::RegularExpression() const
{
    return m_ctrl->RegularExpression();
}
void SeekloomFindControlClassic::SetRegularExpression(bool value)
{
    m_ctrl->SetRegularExpression(value);
}
bool SeekloomFindControlClassic::SupportOfficeDocs() const
{
    return m_ctrl->SupportOfficeDocs();
}
void SeekloomFindControlClassic::SetSupportOfficeDocs(bool value)
{
    m_ctrl->SetSupportOfficeDocs(value);
}
void SeekloomFindControlClassic::SetSearchPath(const QString& value)
{
    m_ctrl->SetSearchPath(value);
}
void SeekloomFindControlClassic::SetSearchExt(const QString& value)
{
    m_ctrl->SetSearchExt(value);
}
void SeekloomFindControlClassic::SetSearchString(const QString& value)
{
    m_ctrl->SetSearchString(value);
}
bool SeekloomFindControlClassic::SearchActive() const
{
    return m_ctrl->SearchActive();
}
void SeekloomFindControlClassic::SetThreadPriority(int value)
{
    m_ctrl->SetThreadPriority(value);
}
void SeekloomFindControlClassic::Abort()
{
    m_ctrl->Abort();
}
// The hit comes back through the four reference parameters. recordNumber gets no range test here,
// and the bool is the control's own answer.
bool SeekloomFindControlClassic::GetFileData(int recordNumber, QString& filePath, int& lineNumber, int& columnNumber,
                                             QString& textFound)
{
    return m_ctrl->GetFileData(recordNumber, filePath, lineNumber, columnNumber, textFound);
}
bool SeekloomFindControlClassic::SaveDataToTabFile(const QString& fileName)
{
    return m_ctrl->SaveDataToTabFile(fileName);
}
// The bool is the control's reply to the start request; the progress of the scan is told by the
// signals.
bool SeekloomFindControlClassic::Begin()
{
    return m_ctrl->Begin();
}
bool SeekloomFindControlClassic::SaveOfficeDocAsText(const QString& sourceFile, const QString& targetFile)
{
    return m_ctrl->SaveOfficeDocAsText(sourceFile, targetFile);
}
