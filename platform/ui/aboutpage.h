// What a component's About box and About page show: a picture, the
// component's icon and title, the licence line, the scrolling line and, for
// some, the suite's other tools; the OK, Cancel and Apply row of a property
// page; and the About page itself, which edits no property.
#pragma once

#include "platform/core/platformexport.h"

#include <QDialog>
#include <QFrame>
#include <QStringList>
#include <QStyle>

#include <functional>

class QLabel;

KESTRANE_PLATFORM_API_BEGIN
namespace platform::ui {

class AboutMarquee;

struct AboutContents
{
    QStyle::StandardPixmap picture = QStyle::SP_FileDialogContentsView;
    QStyle::StandardPixmap icon = QStyle::SP_FileIcon;
    // The icon's object name; none when empty.
    QString iconName;
    QString title;
    // A centred title takes the heading's width; otherwise it stands left.
    bool centredTitle = false;
    // What the scrolling line shows before its first line.
    QString marqueeText;
    QFrame::Shape marqueeFrame = QFrame::NoFrame;
    Qt::Alignment marqueeAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The "Additional Tools From Brevant" group; none when empty.
    QStringList otherTools;
};

// Builds the contents into owner's vertical layout (made when owner has
// none) and answers the scrolling line ("text206").
QLabel* buildAboutContents(QWidget* owner, const AboutContents& contents);

// OK, Cancel and Apply under a page; OK and Apply call apply, OK then
// closes the page.
void addPageButtons(QDialog* page, const std::function<void()>& apply);

// A property page with the About contents and their scrolling line; the
// position is counter, shared with every page handed the same one.
class AboutPage : public QDialog
{
    Q_OBJECT
public:
    AboutPage(const QString& caption, const AboutContents& contents, int* counter, QStringList lines,
              QWidget* parent = nullptr);

    // The page edits no property.
    Q_INVOKABLE void SetObject(QObject*) {}
    // Saving the page's data stops its scrolling line.
    Q_INVOKABLE void Apply();

    QLabel* marqueeLabel() const { return m_marqueeLabel; }
    bool marqueeRunning() const;

private:
    QLabel* m_marqueeLabel;
    AboutMarquee* m_marquee;
};

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
