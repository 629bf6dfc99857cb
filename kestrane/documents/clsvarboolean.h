// One named on/off option that loads itself from and saves itself to a
// section of a settings file. Option records are built from these.
#pragma once

#include <QString>

class QIODevice;

class clsVarBoolean
{
public:
    bool Default = false;
    bool mvarData = false;
    QString Description = QStringLiteral("Not Initialized");

    void setData(bool vData) { mvarData = vData; }
    bool Data() const { return mvarData; }
    clsVarBoolean& operator=(bool vData)
    {
        setData(vData);
        return *this;
    }

    // Read as a plain value, a setting is its Data.
    operator bool() const { return mvarData; }

    void LoadStateFromFile(const QString& sFileName, const QString& sSection);
    void SaveStateToFile(const QString& sFileName, const QString& sSection) const;
    void CreateReport_ActiveData(QIODevice& FileNum) const;
};
