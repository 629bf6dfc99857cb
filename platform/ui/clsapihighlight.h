// ClsAPIHighlight: sets and reads the background colour and the underline
// type of a rich-text box's selection through the box's character-format
// message, the two attributes the box's own selection properties lack.
#pragma once

#include "platform/core/platformexport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

KESTRANE_PLATFORM_API_BEGIN

class RichEdit;
class QColorDialog;

class ClsAPIHighlight : public QObject
{
    Q_OBJECT
public:
    explicit ClsAPIHighlight(QObject* parent = nullptr);

    Q_INVOKABLE void About(const QVariant& EndUser = QVariant());
    Q_INVOKABLE void APIHighlightAuto(quint32 BColr);
    Q_INVOKABLE void APIUnderline(qint32 lValue);
    Q_INVOKABLE void APIHighlightHard(quint32 BColr);
    Q_INVOKABLE void APIHighlightHardHard(quint32 BColr, quint32 FColr);
    Q_INVOKABLE void APIHighlightRemove();
    Q_INVOKABLE void APIHighlightUser();
    Q_INVOKABLE void APIHighlightUserAuto();
    Q_INVOKABLE void APIHighlightUserUser();
    // Either may be null; the callers pass no dialog.
    Q_INVOKABLE void AssignControls(RichEdit* r, QColorDialog* c = nullptr);
    Q_INVOKABLE QVariant Busy() const { return QVariant(m_busy); }
    Q_INVOKABLE quint32 GetHighLightColorLong();
    Q_INVOKABLE QString GetHighLightColorRGB();
    Q_INVOKABLE QString HighLightDescription();
    Q_INVOKABLE QString HighLightSlug(const QString& MainStr, const QString& LBrkt, int mode, const QString& RBrkt);
    Q_INVOKABLE int IsHighlight();
    Q_INVOKABLE quint32 NamedColour(const QString& ColStr);
    Q_INVOKABLE quint32 UserColor();

    // Pure colour arithmetic, shared by the "Auto" members.
    static quint32 contrastColour(quint32 colour);

    // Where error messages go; by default the platform's message seam,
    // which does not block a batch or headless run. Tests capture them here.
    using MessageSink = std::function<void(const QString& text, const QString& title)>;
    static void setMessageSink(MessageSink sink);

private:
    void report(const QString& description);
    bool ensureBox();
    int isHighlightQuiet(quint32* colour);

    QPointer<RichEdit> m_box;
    QPointer<QColorDialog> m_dialog;
    bool m_busy = false;
};
KESTRANE_PLATFORM_API_END
