// What the compare-directories window asks of its comparison engine: the
// folder options, the run, its result records and the three events. The
// window's engine is a Matchloom control named "Matchloom1"
// (MatchloomDirEngineClassic); tests put a scripted one in its place.
#pragma once

#include <QObject>
#include <QString>

namespace matchloom {
class CMatchloomCtrl;
}

// One result record of a folder comparison.
struct DirResultClassic
{
    QString FileName;
    QString DirMaster;
    QString DirSource;
    int IsFile = 0;
    int OnlyInSource = 0;
    int OnlyInMaster = 0;
    int SizeDifferent = 0;
    int DateDifferent = 0;
    int ContentDifferent = 0;
};

class DirCompareEngineClassic : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool DirContentCompare() const = 0;
    virtual void SetDirContentCompare(bool value) = 0;
    virtual bool DirShowOnlyInMaster() const = 0;
    virtual void SetDirShowOnlyInMaster(bool value) = 0;
    virtual bool DirShowOnlyInSource() const = 0;
    virtual void SetDirShowOnlyInSource(bool value) = 0;
    virtual bool DirShowSameInBothPlaces() const = 0;
    virtual void SetDirShowSameInBothPlaces(bool value) = 0;
    virtual bool DirShowDifferentInBothPlaces() const = 0;
    virtual void SetDirShowDifferentInBothPlaces(bool value) = 0;
    virtual bool DirDoSubDirectories() const = 0;
    virtual void SetDirDoSubDirectories(bool value) = 0;
    virtual void SetDirMaster(const QString& value) = 0;
    virtual void SetDirSource(const QString& value) = 0;
    virtual void SetDirFileTypes(const QString& value) = 0;

    virtual bool DirCompareBegin() = 0;
    virtual void DirCompareAbort() = 0;
    virtual void FileCompareAbort() = 0;
    virtual bool DirCompareActive() const = 0;
    virtual int DirCompareResultsCount() const = 0;
    virtual bool DirCompareResultsGet(int index, DirResultClassic& result) = 0;
    virtual bool DirSaveDataToTabFile(const QString& fileName) = 0;

Q_SIGNALS:
    void DirCompareStarted();
    void DirCompareCompleted();
    void OnError(int errorCode, const QString& errorString);
};

// The engine control with the state name of MVO's compare-directories
// window, so it shares its stored folder options with Kestrane's
// compare-folders window. The control is a child object named "Matchloom1"
// (the main window sets its thread priority by that name).
class MatchloomDirEngineClassic : public DirCompareEngineClassic
{
    Q_OBJECT
public:
    explicit MatchloomDirEngineClassic(QObject* parent = nullptr);
    ~MatchloomDirEngineClassic() override;

    matchloom::CMatchloomCtrl* control() const { return m_ctrl; }

    bool DirContentCompare() const override;
    void SetDirContentCompare(bool value) override;
    bool DirShowOnlyInMaster() const override;
    void SetDirShowOnlyInMaster(bool value) override;
    bool DirShowOnlyInSource() const override;
    void SetDirShowOnlyInSource(bool value) override;
    bool DirShowSameInBothPlaces() const override;
    void SetDirShowSameInBothPlaces(bool value) override;
    bool DirShowDifferentInBothPlaces() const override;
    void SetDirShowDifferentInBothPlaces(bool value) override;
    bool DirDoSubDirectories() const override;
    void SetDirDoSubDirectories(bool value) override;
    void SetDirMaster(const QString& value) override;
    void SetDirSource(const QString& value) override;
    void SetDirFileTypes(const QString& value) override;
    bool DirCompareBegin() override;
    void DirCompareAbort() override;
    void FileCompareAbort() override;
    bool DirCompareActive() const override;
    int DirCompareResultsCount() const override;
    bool DirCompareResultsGet(int index, DirResultClassic& result) override;
    bool DirSaveDataToTabFile(const QString& fileName) override;

private:
    matchloom::CMatchloomCtrl* m_ctrl = nullptr;
};
