/*
 * Passes the folder-compare interface through to a Matchloom control that the constructor creates
 * and keeps for the object's whole life. Options, paths, run commands and result queries go
 * straight to that control, with no copy held and no value checked here, so the control is the one
 * source of state. Its three signals are joined to those of the base class, so a window can work
 * with DirCompareEngineClassic alone.
 */
#include "mvo/foldertools/dircompareengine.h"

#include "matchloom/control/cmatchloomctrl.h"

using matchloom::CMatchloomCtrl;

MatchloomDirEngineClassic::MatchloomDirEngineClassic(QObject* parent)
    : DirCompareEngineClassic(parent)
{
    // The first argument is the state name, separate from the object name set below; another
    // string here would part the control from the stored options it shares. Passing this as parent
    // gives Qt the ownership.
    m_ctrl = new CMatchloomCtrl(QStringLiteral("MVO_COMPARE_DIR_MLQ1"), this);
    m_ctrl->setObjectName(QStringLiteral("Matchloom1"));
    // Signal-to-signal connections: each emission goes out again as the base class's own signal,
    // OnError with its code and text. They are made after the control is constructed, so nothing
    // emitted during its construction is relayed.
    connect(m_ctrl, &CMatchloomCtrl::DirCompareStarted, this, &DirCompareEngineClassic::DirCompareStarted);
    connect(m_ctrl, &CMatchloomCtrl::DirCompareCompleted, this, &DirCompareEngineClassic::DirCompareCompleted);
    connect(m_ctrl, &CMatchloomCtrl::OnError, this, &DirCompareEngineClassic::OnError);
}

// No delete is needed, because the control is a child object and the QObject destructor removes
// it.
MatchloomDirEngineClassic::~MatchloomDirEngineClassic() = default;

bool MatchloomDirEngineClassic::DirContentCompare() const
{
    return m_ctrl->DirContentCompare();
}
void MatchloomDirEngineClassic::SetDirContentCompare(bool value)
{
    m_ctrl->SetDirContentCompare(value);
}
bool MatchloomDirEngineClassic::DirShowOnlyInMaster() const
{
    return m_ctrl->DirShowOnlyInMaster();
}
void MatchloomDirEngineClassic::SetDirShowOnlyInMaster(bool value)
{
    m_ctrl->SetDirShowOnlyInMaster(value);
}
bool MatchloomDirEngineClassic::DirShowOnlyInSource() const
{
    return m_ctrl->DirShowOnlyInSource();
}
void MatchloomDirEngineClassic::SetDirShowOnlyInSource(bool value)
{
    m_ctrl->SetDirShowOnlyInSource(value);
}
bool MatchloomDirEngineClassic::DirShowSameInBothPlaces() const
{
    return m_ctrl->DirShowSameInBothPlaces();
}
void MatchloomDirEngineClassic::SetDirShowSameInBothPlaces(bool value)
{
    m_ctrl->SetDirShowSameInBothPlaces(value);
}
bool MatchloomDirEngineClassic::DirShowDifferentInBothPlaces() const
{
    return m_ctrl->DirShowDifferentInBothPlaces();
}
void MatchloomDirEngineClassic::SetDirShowDifferentInBothPlaces(bool value)
{
    m_ctrl->SetDirShowDifferentInBothPlaces(value);
}
bool MatchloomDirEngineClassic::DirDoSubDirectories() const
{
    return m_ctrl->DirDoSubDirectories();
}
void MatchloomDirEngineClassic::SetDirDoSubDirectories(bool value)
{
    m_ctrl->SetDirDoSubDirectories(value);
}
void MatchloomDirEngineClassic::SetDirMaster(const QString& value)
{
    m_ctrl->SetDirMaster(value);
}
void MatchloomDirEngineClassic::SetDirSource(const QString& value)
{
    m_ctrl->SetDirSource(value);
}
void MatchloomDirEngineClassic::SetDirFileTypes(const QString& value)
{
    m_ctrl->SetDirFileTypes(value);
}
bool MatchloomDirEngineClassic::DirCompareBegin()
{
    return m_ctrl->DirCompareBegin();
}
void MatchloomDirEngineClassic::DirCompareAbort()
{
    m_ctrl->DirCompareAbort();
}
void MatchloomDirEngineClassic::FileCompareAbort()
{
    m_ctrl->FileCompareAbort();
}
bool MatchloomDirEngineClassic::DirCompareActive() const
{
    return m_ctrl->DirCompareActive();
}
int MatchloomDirEngineClassic::DirCompareResultsCount() const
{
    return m_ctrl->DirCompareResultsCount();
}
bool MatchloomDirEngineClassic::DirCompareResultsGet(int index, DirResultClassic& r)
{
    // Six int fields follow the three strings, so swapping two of them would still compile and
    // would mix up, say, OnlyInSource and OnlyInMaster.
    return m_ctrl->DirCompareResultsGet(index, r.FileName, r.DirMaster, r.DirSource, r.IsFile, r.OnlyInSource,
                                        r.OnlyInMaster, r.SizeDifferent, r.DateDifferent, r.ContentDifferent);
}
bool MatchloomDirEngineClassic::DirSaveDataToTabFile(const QString& fileName)
{
    return m_ctrl->DirSaveDataToTabFile(fileName);
}
