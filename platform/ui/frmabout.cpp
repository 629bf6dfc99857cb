// About box.
#include "platform/ui/frmabout.h"

#include "platform/core/launcher.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int kFrameCount = 16;
constexpr int kFrameInterval = 200;
constexpr int kCyclePause = 10000;

// Vertical lengths go through the horizontal DPI as well, so the layout keeps its proportions. At
// 96 DPI, with 1440 twips to the inch, the 6750 by 5235 twips of the box come to 450 by 349
// pixels.
int px(const QWidget* w, int twips)
{
    return platform::twipsToPixels(twips, w->logicalDpiX());
}

QRect twipsRect(const QWidget* w, int left, int top, int width, int height)
{
    return QRect(px(w, left), px(w, top), px(w, width), px(w, height));
}

// Sizes are in points, which Qt scales by the display's DPI itself, so they do not go through
// px().
QFont timesFont(double points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// One picture of the animation: two pages whose marked line walks down
// them, the left page's mark a step ahead of the right one's.
QPixmap animationFrame(int frame, QSize size)
{
    QPixmap pixmap(size);
    // A new pixmap holds undefined pixels until it is filled; transparent lets the dialog's
    // background show around the pages.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const int pageWidth = size.width() * 2 / 5;
    const int pageHeight = size.height() * 4 / 5;
    const int top = size.height() / 10;
    const int lines = 8;
    // Dividing by one more than the number of lines leaves a gap below the last bar: a page 63
    // pixels high gives a step of 7, so the bars start 6 to 55 pixels below its top.
    const int lineStep = pageHeight / (lines + 1);
    for (int page = 0; page < 2; ++page) {
        const QRect rect(page == 0 ? 2 : size.width() - pageWidth - 2, top, pageWidth, pageHeight);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(rect);
        const int marked = ((frame - 1) / 2 + page) % lines;
        for (int line = 0; line < lines; ++line) {
            const QRect bar(rect.left() + 3, rect.top() + lineStep * (line + 1) - 1, rect.width() - 6, 2);
            painter.fillRect(bar, line == marked ? QColor(Qt::red) : QColor(Qt::darkGray));
        }
    }
    return pixmap;
}

struct Host
{
    VersionRecord record;
    frmAbout::TextTranslator translateText;
    frmAbout::FormTranslator translateForm;
};

// Built on first use, so setHost may run at any point of start-up. Until it does, the record is a
// default one and both translators are empty, which is why callers test a translator before
// calling it.
Host& host()
{
    static Host h;
    return h;
}

} // namespace

// Replaces the record and both translators together. A box that is already built keeps the texts
// and support address it copied, but looks up the text translator afresh when a mail cannot be
// started.
void frmAbout::setHost(const VersionRecord& record, TextTranslator translateText, FormTranslator translateForm)
{
    host() = Host{record, std::move(translateText), std::move(translateForm)};
}

// The record is passed as present product information, so this box does not take the "?" branch of
// load().
frmAbout::frmAbout(QWidget* parent)
    : frmAbout(host().record, true, parent)
{}

// Without product information the support address comes from the host record. It has to be set
// before build(), which uses it as the caption of the mail button.
frmAbout::frmAbout(const std::optional<VersionRecord>& productInfo, bool translate, QWidget* parent)
    : QDialog(parent)
    , m_translate(translate)
    , m_supportMail(productInfo ? productInfo->supportMail : host().record.supportMail)
{
    build();
    load(productInfo);
}

void frmAbout::build()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About"));
    // Fixed border, no minimise or maximise button, no task-bar entry.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(this, 6750), px(this, 5235));

    const QString translateFalse = QStringLiteral("TranslateFalse");
    // Tagged labels carry values that load() fills in; the untagged ones, Label4 and Label2, hold
    // fixed captions. The property lets a form translator tell the two apart.
    auto makeLabel = [&](const char* name, const QRect& rect, bool tagged) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(rect);
        label->setWordWrap(true);
        if (tagged)
            label->setProperty("Tag", translateFalse);
        return label;
    };

    lblProductName = makeLabel("lblProductName", twipsRect(this, 1320, 240, 5100, 480), true);
    lblProductName->setFont(timesFont(16.5, true));
    lblFileDescription = makeLabel("lblFileDescription", twipsRect(this, 1320, 720, 5100, 400), true);
    lblFileDescription->setFont(timesFont(11.25, true));
    Label4 = makeLabel("Label4", twipsRect(this, 1320, 1230, 1000, 300), false);
    Label4->setText(QStringLiteral("Version:"));
    lblVersion = makeLabel("lblVersion", twipsRect(this, 2400, 1200, 1200, 360), true);
    lblVersion->setFrameShape(QFrame::Box);
    lblVersion->setAlignment(Qt::AlignCenter);
    QFont versionFont = lblVersion->font();
    versionFont.setBold(true);
    lblVersion->setFont(versionFont);
    lblVersion->setStyleSheet(QStringLiteral("color: blue;"));
    lblCopyRightInfo = makeLabel("lblCopyRightInfo", twipsRect(this, 1320, 1725, 5100, 900), true);
    Label2 = makeLabel("Label2", twipsRect(this, 300, 3000, 6150, 640), false);
    Label2->setFont(timesFont(11.25, true));
    Label2->setText(QStringLiteral("For information/suggestions regarding this application please e-mail to:"));

    cmdMailToProductName = new QPushButton(m_supportMail, this);
    cmdMailToProductName->setObjectName(QStringLiteral("cmdMailToProductName"));
    cmdMailToProductName->setGeometry(twipsRect(this, 1320, 3720, 4100, 420));
    // An auto-default button would take over the Enter key while it has the focus; without that,
    // Enter stays with cmdDone.
    cmdMailToProductName->setAutoDefault(false);

    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setGeometry(twipsRect(this, 5160, 4440, 1300, 480));
    QFont doneFont = cmdDone->font();
    doneFont.setPointSizeF(9.75);
    doneFont.setBold(true);
    cmdDone->setFont(doneFont);
    cmdDone->setDefault(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    // The empty entry makes frame numbers and list indexes the same. It must not be dereferenced,
    // so the frame counters stay within 1 to kFrameCount.
    ImageArray.append(nullptr);
    const QRect frameRect = twipsRect(this, 300, 1725, 840, 1185);
    for (int i = 1; i <= kFrameCount; ++i) {
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("ImageArray_%1").arg(i));
        frame->setGeometry(frameRect);
        frame->setPixmap(animationFrame(i, frameRect.size()));
        if (i != 1 && i != 7)
            frame->setToolTip(QStringLiteral("Click Me"));
        // The frames lie on top of each other. An explicitly hidden child stays hidden when the
        // dialog is shown, so the timer alone decides which one is seen.
        frame->hide();
        ImageArray.append(frame);
    }

    connect(cmdMailToProductName, &QPushButton::clicked, this, &frmAbout::cmdMailToProductName_Click);
    connect(cmdDone, &QPushButton::clicked, this, &frmAbout::accept);
    connect(Timer1, &QTimer::timeout, this, &frmAbout::Timer1_Timer);
}

void frmAbout::load(const std::optional<VersionRecord>& productInfo)
{
    // Changes the top cursor instead of removing it, so a caller's later restoreOverrideCursor()
    // still matches its own set call.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
    m_nextFrame = 1;
    // The first tick hides this frame, which is hidden already, so the start needs no special
    // case.
    m_previousFrame = kFrameCount;

    const VersionRecord& numbers = productInfo ? *productInfo : host().record;
    // Minor number and revision are joined without a dot: 3, 2 and 1 read "3.21". Without product
    // information these are the host's numbers, even though the names show "?".
    lblVersion->setText(QStringLiteral("%1.%2%3").arg(numbers.major).arg(numbers.minor).arg(numbers.revision));

    const Host& h = host();
    auto shown = [&](const QString& text) { return m_translate && h.translateText ? h.translateText(text) : text; };
    if (productInfo) {
        lblProductName->setText(shown(productInfo->productName));
        lblFileDescription->setText(shown(productInfo->fileDescription));
        lblCopyRightInfo->setText(shown(productInfo->copyright));
    } else {
        lblProductName->setText(QStringLiteral("?"));
        lblFileDescription->setText(QStringLiteral("?"));
        lblCopyRightInfo->clear();
    }
    // Runs after the labels are filled, so the translator meets the form with its final texts.
    if (m_translate && h.translateForm)
        h.translateForm(this);

    Timer1->start(kFrameInterval);
}

int frmAbout::exec()
{
    if (platform::ui::isNonInteractive())
        return QDialog::Rejected;
    if (parentWidget()) {
        QRect frame = geometry();
        // Centres on the parent's top-level window, because the geometry of a nested parent would
        // be relative to its own parent, not to the screen.
        frame.moveCenter(parentWidget()->window()->geometry().center());
        move(frame.topLeft());
    }
    return QDialog::exec();
}

// Shows the new frame before hiding the old one, so no gap appears between them. Frame 16 sets the
// long interval and therefore stays for 10 seconds; the tick that shows frame 1 returns to 200 ms.
// A full cycle takes 15 x 200 ms + 10 s = 13 s.
void frmAbout::Timer1_Timer()
{
    ImageArray.at(m_nextFrame)->show();
    ImageArray.at(m_previousFrame)->hide();
    m_previousFrame = m_nextFrame;
    ++m_nextFrame;
    if (m_nextFrame > kFrameCount) {
        m_nextFrame = 1;
        Timer1->setInterval(kCyclePause);
    } else {
        Timer1->setInterval(kFrameInterval);
    }
}

void frmAbout::cmdMailToProductName_Click()
{
    const QString address = QStringLiteral("mailto:") + m_supportMail;
    QString reason;
    if (platform::openUrl(address, &reason))
        return;
    const Host& h = host();
    // Only the fixed phrases are translated; the address and the reason are shown as they are.
    auto shown = [&](const QString& text) { return m_translate && h.translateText ? h.translateText(text) : text; };
    platform::ui::message(shown(QStringLiteral("The file could not be opened:")) + QLatin1Char(' ') + address
                              + QStringLiteral("\n\n") + reason,
                          shown(QStringLiteral("Open File")), platform::ui::Icon::Warning, platform::ui::Buttons::Ok,
                          platform::ui::Answer::Ok, this);
}
