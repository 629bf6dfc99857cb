// The About box: product name, subtitle, version and copyright line from a
// version record, a small animation and a button that starts a mail to the
// support address. Programs and components show it for their own product,
// translated (through the host program's translator) or not.
#pragma once

#include "platform/core/platformexport.h"

#include "platform/core/versionrecord.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

KESTRANE_PLATFORM_API_BEGIN

class QLabel;
class QPushButton;
class QTimer;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    using TextTranslator = std::function<QString(const QString&)>;
    using FormTranslator = std::function<void(QWidget*)>;
    // The program the box belongs to: its record (shown when no product
    // information is given) and how its texts are translated.
    static void setHost(const VersionRecord& record, TextTranslator translateText, FormTranslator translateForm);

    // The host program's own About box.
    explicit frmAbout(QWidget* parent = nullptr);
    // productInfo empty: the product information is not available.
    frmAbout(const std::optional<VersionRecord>& productInfo, bool translate, QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblFileDescription = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyRightInfo = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdMailToProductName = nullptr;
    QPushButton* cmdDone = nullptr;
    QTimer* Timer1 = nullptr;
    // Frames 1 to 16 at indexes 1 to 16 (index 0 unused).
    QList<QLabel*> ImageArray;

    int nextFrame() const { return m_nextFrame; }
    int previousFrame() const { return m_previousFrame; }

    // Non-interactive runs never wait on the box.
    int exec() override;

public Q_SLOTS:
    void Timer1_Timer();

private Q_SLOTS:
    void cmdMailToProductName_Click();

private:
    void build();
    void load(const std::optional<VersionRecord>& productInfo);

    bool m_translate = true;
    QString m_supportMail;
    int m_nextFrame = 1;
    int m_previousFrame = 16;
};
KESTRANE_PLATFORM_API_END
