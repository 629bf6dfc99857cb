/*
 * Sets and reads the background colour and underline type of the selection in the box given to
 * AssignControls, which must come first. The highlight setters all end in APIHighlightHard, with
 * colours taken from the caller, the palette, the dialog or contrastColour. The readers build on
 * GetHighLightColorLong and IsHighlight, and HighLightSlug puts their answer into a text. A
 * missing box is reported as a message, not thrown, and the call then changes nothing or returns a
 * neutral value.
 */
#include "platform/ui/clsapihighlight.h"

#include "platform/ui/richedit.h"

#include "platform/core/ui.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>
#include <QRandomGenerator>

namespace {

// Red sits in the low byte and blue in the third, so rgb(250, 200, 200) is 0xC8C8FA.
constexpr quint32 rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}

// One sink serves every instance. Being a local static, it is built on first use and does not
// depend on the order in which files initialise; an empty one sends messages to the platform's
// own.
ClsAPIHighlight::MessageSink& sink()
{
    static ClsAPIHighlight::MessageSink s;
    return s;
}

const QString kNotSet = QStringLiteral("Object variable or With block variable not set");

} // namespace

ClsAPIHighlight::ClsAPIHighlight(QObject* parent)
    : QObject(parent)
{}

void ClsAPIHighlight::setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}

void ClsAPIHighlight::report(const QString& description)
{
    QString text = description;
    // Only this text gets the hint, which names whatever is unassigned: "RichTextBox and a
    // CommonDialog" when both are missing, "RichTextBox" alone when a dialog is set.
    if (description == kNotSet) {
        text += QLatin1String("\r\nYou need to assign a ");
        if (!m_box)
            text += QLatin1String("RichTextBox");
        if (!m_box && !m_dialog)
            text += QLatin1String(" and a ");
        if (!m_dialog)
            text += QLatin1String("CommonDialog");
        text += QLatin1String(" using\r\n'MyHigh.AssignControls RichTextBox1, CommonDialog1'");
    }
    const QString title = QStringLiteral("ClsAPIHighlight");
    if (sink())
        sink()(text, title);
    else
        platform::ui::message(text, title, platform::ui::Icon::Warning);
}

// m_box is a QPointer, so a box destroyed after AssignControls counts as missing too.
bool ClsAPIHighlight::ensureBox()
{
    if (m_box)
        return true;
    report(kNotSet);
    return false;
}

void ClsAPIHighlight::About(const QVariant&) {}

void ClsAPIHighlight::AssignControls(RichEdit* r, QColorDialog* c)
{
    m_box = r;
    m_dialog = c;
    m_busy = false;
}

void ClsAPIHighlight::APIHighlightHard(quint32 BColr)
{
    if (!ensureBox())
        return;
    RichCharFormat f;
    f.dwMask = RichEdit::CFM_BACKCOLOR;
    // With the mask bit set and no effect bit, the box takes crBackColor instead of its automatic
    // background.
    f.dwEffects = 0;
    f.crBackColor = BColr & 0xFFFFFF;
    m_box->setSelCharFormat(f);
}

void ClsAPIHighlight::APIUnderline(qint32 lValue)
{
    if (!ensureBox())
        return;
    // The type is stored in one byte, so 256 would turn into 0 without this check; the selection
    // stays as it was.
    if (lValue < 0 || lValue > 255) {
        report(QStringLiteral("Overflow"));
        return;
    }
    RichCharFormat f;
    f.dwMask = RichEdit::CFM_UNDERLINETYPE;
    f.bUnderlineType = quint8(lValue);
    m_box->setSelCharFormat(f);
}

void ClsAPIHighlight::APIHighlightAuto(quint32 BColr)
{
    APIHighlightHardHard(BColr, contrastColour(BColr));
}

void ClsAPIHighlight::APIHighlightHardHard(quint32 BColr, quint32 FColr)
{
    APIHighlightHard(BColr);
    // APIHighlightHard has already reported a missing box, so a plain test here avoids a second
    // message.
    if (m_box)
        m_box->setSelColor(FColr);
}

void ClsAPIHighlight::APIHighlightRemove()
{
    // Removing paints the palette's present Base colour, which does not follow a later palette
    // change.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    APIHighlightHard(rgb(window.red(), window.green(), window.blue()));
}

void ClsAPIHighlight::APIHighlightUser()
{
    APIHighlightHard(UserColor());
}

void ClsAPIHighlight::APIHighlightUserAuto()
{
    APIHighlightAuto(UserColor());
}

void ClsAPIHighlight::APIHighlightUserUser()
{
    // Two statements fix the order of the dialogs, background first and then text; as arguments of
    // one call they could open either way round. Cancelling one gives 0, black, and does not stop
    // the other.
    const quint32 back = UserColor();
    const quint32 fore = UserColor();
    APIHighlightHardHard(back, fore);
}

// 0 means no box, an automatic background or real black; IsHighlight gives 1 only for an explicit
// colour.
quint32 ClsAPIHighlight::GetHighLightColorLong()
{
    if (!ensureBox())
        return 0;
    RichCharFormat f;
    m_box->selCharFormat(f);
    return f.dwEffects & RichEdit::CFE_AUTOBACKCOLOR ? 0 : f.crBackColor;
}

QString ClsAPIHighlight::GetHighLightColorRGB()
{
    if (IsHighlight() == 0)
        return QString();
    const quint32 c = GetHighLightColorLong();
    return QString::number(c & 0xFF) + u':' + QString::number((c >> 8) & 0xFF) + u':'
           + QString::number((c >> 16) & 0xFF);
}

// Answers 0 for no box or an automatic background, 1 for an explicit one and 2 when the format is
// not uniform. The test covers the whole format, not just the background: the returned mask must
// be CFM_ALL2, and the effects may add no bit to it.
int ClsAPIHighlight::IsHighlight()
{
    if (!ensureBox())
        return 0;
    RichCharFormat f;
    const quint32 consistent = m_box->selCharFormat(f);
    if (consistent == RichEdit::CFM_ALL2 && consistent == ((f.dwEffects | f.dwMask) & 0xFFFFFFFF))
        return f.dwEffects & RichEdit::CFE_AUTOBACKCOLOR ? 0 : 1;
    return 2;
}

QString ClsAPIHighlight::HighLightDescription()
{
    const quint32 c = GetHighLightColorLong();
    if (c == NamedColour(QStringLiteral("beige")))
        return QStringLiteral("beige");
    if (c == 65280)
        return QStringLiteral("Green");
    if (c == rgb(0, 0, 0))
        return QStringLiteral("Black Highlight");
    if (c == rgb(255, 0, 0))
        return QStringLiteral("New Addition");
    if (c == rgb(192, 192, 192))
        return QStringLiteral("Button on Demo");
    return QString();
}

// Replaces the first bracketed part of MainStr with the highlight as r:g:b, as a number or as a
// name, for mode 0, 1 or 2. With "[" and "]", mode 0 and a beige selection, "Note [old] end"
// becomes "Note [250:200:200] end", and "Note" becomes "Note[250:200:200]".
QString ClsAPIHighlight::HighLightSlug(const QString& MainStr, const QString& LBrkt, int mode, const QString& RBrkt)
{
    QString text;
    const int state = IsHighlight();
    if (state == 1 || state == 2) {
        if (mode == 0)
            text = GetHighLightColorRGB();
        else if (mode == 1)
            text = QString::number(GetHighLightColorLong());
        else if (mode == 2)
            text = HighLightDescription();
    }
    const qsizetype left = LBrkt.isEmpty() ? -1 : MainStr.indexOf(LBrkt);
    if (left < 0)
        return text.isEmpty() ? MainStr : MainStr + LBrkt + text + RBrkt;
    // The search starts behind the left bracket, so both brackets may be the same text. If the
    // right one is missing, everything up to the end is replaced.
    const qsizetype right = RBrkt.isEmpty() ? -1 : MainStr.indexOf(RBrkt, left + LBrkt.size());
    const qsizetype cutEnd = right < 0 ? MainStr.size() : right + RBrkt.size();
    QString out = MainStr.left(left) + LBrkt + text + RBrkt + MainStr.mid(cutEnd);
    // An empty text leaves a bare pair, which goes here, along with any other empty pair in the
    // string.
    out.remove(LBrkt + RBrkt);
    return out;
}

// Case is ignored. An unknown name gives 0, the same as black, and "random" draws a new colour on
// each call with parts from 0 to 254.
quint32 ClsAPIHighlight::NamedColour(const QString& ColStr)
{
    const QString name = ColStr.toLower();
    if (name == QLatin1String("beige") || name == QLatin1String("fadedpink"))
        return rgb(250, 200, 200);
    if (name == QLatin1String("fred"))
        return rgb(23, 200, 200);
    if (name == QLatin1String("random")) {
        auto* gen = QRandomGenerator::global();
        return rgb(int(gen->generateDouble() * 255), int(gen->generateDouble() * 255),
                   int(gen->generateDouble() * 255));
    }
    return 0;
}

// Blocks until the dialog closes, with red preselected each time. No dialog or a cancelled one
// gives 0, which callers use as black.
quint32 ClsAPIHighlight::UserColor()
{
    if (!m_dialog)
        return 0;
    m_dialog->setCurrentColor(QColor(255, 0, 0));
    if (m_dialog->exec() != QDialog::Accepted)
        return 0;
    const QColor c = m_dialog->selectedColor();
    return rgb(c.red(), c.green(), c.blue());
}

quint32 ClsAPIHighlight::contrastColour(quint32 colour)
{
    int r = int(colour & 0xFF);
    int g = int((colour >> 8) & 0xFF);
    int b = int((colour >> 16) & 0xFF);
    const int average = qRound((r + g + b) / 3.0);
    // Inverting a middle grey would give nearly the same grey, 128 becoming 127, so it is shifted
    // first: 128 + 128 - 255 leaves 1, almost black.
    if (qAbs(r - g) <= 9 && qAbs(g - b) <= 9 && qAbs(r - b) <= 9 && average >= 120 && average <= 135) {
        r += 128;
        g += 128;
        b += 128;
    }
    auto clip = [](int v) { return qBound(0, v, 255); };
    const quint32 contrast = rgb(clip(qAbs(r - 255)), clip(qAbs(g - 255)), clip(qAbs(b - 255)));
    if (contrast != (colour & 0xFFFFFF))
        return contrast;
    return rgb(clip(qAbs(r - 128)), clip(qAbs(g - 128)), clip(qAbs(b - 128)));
}
