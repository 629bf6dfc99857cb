/*
 * Gives the folder tool windows their shared frame: a five-panel status bar, twip and pixel
 * conversion, placement when the parent changes, and closing on Escape. The bar doubles as a stop
 * button, since the event filter set on it and on its panels turns a mouse press into Abort.
 */
#include "mvo/foldertools/foldertoolwindow.h"

#include "mvo/widgets/modutilityform.h"
#include "platform/core/twips.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

void FolderToolWindowClassic::buildStatusBar(const std::array<const char*, 5>& texts)
{
    sbStatus = new QWidget(this);
    sbStatus->setObjectName(QStringLiteral("sbStatus"));
    auto* status = new QHBoxLayout(sbStatus);
    status->setContentsMargins(2, 0, 2, 0);
    // Texts are indexed from 0 but object names run from sbStatusPanel1 to sbStatusPanel5. Only
    // the third panel has a stretch factor, so it takes the spare width.
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new QLabel(QString::fromLatin1(texts[i]), sbStatus);
        panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        panels[i]->installEventFilter(this);
        status->addWidget(panels[i], i == 2 ? 1 : 0);
    }
    sbStatus->installEventFilter(this);
}

// Panels are numbered from 1; a number outside 1 to 5 gives an empty string.
QString FolderToolWindowClassic::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels[size_t(panel - 1)]->text() : QString();
}

// The panel number must be 1 to 5, as it is used without a range test. The label is updated before
// the signal, so a listener calling panelText sees the new text.
void FolderToolWindowClassic::setPanel(int panel, const QString& text)
{
    panels[size_t(panel - 1)]->setText(text);
    Q_EMIT panelChanged(panel, text);
}

// At least 300 twips, which is 20 pixels at 96 dpi.
int FolderToolWindowClassic::statusBarHeight() const
{
    return std::max(sbStatus->sizeHint().height(), toPixels(300));
}

int FolderToolWindowClassic::toPixels(double twips) const
{
    return platform::twipsToPixels(twips, logicalDpiY());
}

int FolderToolWindowClassic::toTwips(int pixels) const
{
    return platform::pixelsToTwips(pixels, logicalDpiY());
}

void FolderToolWindowClassic::restorePlace()
{
    RestoreFramedFormPosition(this, m_placeRestored);
}

bool FolderToolWindowClassic::event(QEvent* event)
{
    // The base class handles the event first, and its result is returned whether or not the place
    // is restored.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        restorePlace();
    return result;
}

void FolderToolWindowClassic::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void FolderToolWindowClassic::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        CloseFormFrame(this);
        // Returns without calling the base class, which would ignore the key and let it travel on
        // to the parent.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FolderToolWindowClassic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress
        && (watched == sbStatus || std::find(panels.begin(), panels.end(), watched) != panels.end())) {
        Abort();
        // Returning true consumes the press, so neither the label nor the bar handles it further.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
