// One named text option that loads itself from and saves itself to a
// section of a settings file. A setting marked protected holds a password:
// it is stored in the per-user protected form and never reported in clear.
#pragma once

#include <QString>

class QIODevice;

class clsVarString
{
public:
    QString Default = QStringLiteral("Not Initialized");
    QString mvarData = QStringLiteral("Not Initialized");
    QString Description = QStringLiteral("Not Initialized");

    void setData(const QString& vData) { mvarData = vData; }
    const QString& Data() const { return mvarData; }
    clsVarString& operator=(const QString& vData)
    {
        setData(vData);
        return *this;
    }

    // Read as a plain value, a setting is its Data.
    operator QString() const { return mvarData; }

    void LoadStateFromFile(const QString& sFileName, const QString& sSection);
    void SaveStateToFile(const QString& sFileName, const QString& sSection) const;
    void CreateReport_ActiveData(QIODevice& FileNum) const;

    void setProtected(bool on) { m_protected = on; }
    bool isProtected() const { return m_protected; }

private:
    bool m_protected = false;
};
