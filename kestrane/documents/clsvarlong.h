// One named whole-number option that loads itself from and saves itself to
// a section of a settings file. The default is kept as decimal text so a
// missing key and a present one go through the same conversion.
#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

class clsVarLong
{
public:
    QString Default = QStringLiteral("Not Initialized");
    qint32 mvarData = 0;
    QString Description = QStringLiteral("Not Initialized");

    void setData(qint32 vData) { mvarData = vData; }
    qint32 Data() const { return mvarData; }
    clsVarLong& operator=(qint32 vData)
    {
        setData(vData);
        return *this;
    }

    // Read as a plain value, a setting is its Data.
    operator qint32() const { return mvarData; }

    void LoadStateFromFile(const QString& sFileName, const QString& sSection);
    void SaveStateToFile(const QString& sFileName, const QString& sSection) const;
    void CreateReport_ActiveData(QIODevice& FileNum) const;

    // Reading of a stored text: optional sign, decimal digits, a fraction
    // rounded half to even; false for anything that is not a number in the
    // signed 32-bit range.
    static bool parseValue(const QString& text, qint32* value);
};
