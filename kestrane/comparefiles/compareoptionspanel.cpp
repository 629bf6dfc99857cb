/*
 * Shows and edits a window's compare options on two tabs and watches its two file boxes. A changed
 * control is written at once to the option record reached through m_host, and some changes also
 * raise the window's reload or reindex flags. RefreshCompareOptionsGUI goes the other way, from
 * record to controls, with gbFillingGUI set so that the filling is not written back. Until attach
 * supplies a host, the check boxes and radio buttons change nothing but themselves. The file boxes
 * decide whether the reload, launch and type options buttons are enabled.
 */
#include "kestrane/comparefiles/compareoptionspanel.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/filetypes.h"
#include "platform/core/commandline.h"
#include "platform/core/ui.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The option record's colours are &HBBGGRR: red in the low byte.
QColor toColor(quint32 v)
{
    // For example 0x336699 gives red 0x99 (153), green 0x66 (102) and blue 0x33 (51). The top byte
    // is ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

quint32 fromColor(const QColor& c)
{
    // The reverse of toColor: red 153, green 102 and blue 51 give 0x336699. Alpha is dropped and
    // the top byte stays zero.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

// Points at the six fields of the option record that belong to one style column, so the style code
// is written once for four columns. The pointers lead into the record, which the settings reader
// replaces, so they are fetched anew for each use and must not be kept.
struct ColumnMembers
{
    clsVarBoolean* underline;
    clsVarBoolean* strikeout;
    clsVarBoolean* bold;
    clsVarBoolean* italic;
    clsVarLong* back;
    clsVarLong* fore;
};

QCheckBox* checkBox(const char* name, const QString& text, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

CompareOptionsPanel::CompareOptionsPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CompareOptionsPanel"));
    ssTabCompareOptions = new QTabWidget(this);
    ssTabCompareOptions->setObjectName(QStringLiteral("ssTabCompareOptions"));
    // The order of the tabs matters: connectHandlers knows the View tab by its index, 1.
    ssTabCompareOptions->addTab(buildGeneralTab(), QStringLiteral("General"));
    ssTabCompareOptions->addTab(buildViewTab(), QStringLiteral("View"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ssTabCompareOptions);
    // Comes last because it connects widgets that the two builders store in the members.
    connectHandlers();
}

QWidget* CompareOptionsPanel::buildGeneralTab()
{
    // Has no parent yet; addTab in the constructor hands it to the tab widget, which owns it from
    // then on.
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);

    auto* general = new QGroupBox(QStringLiteral(" General Compare Options"), page);
    auto* g = new QVBoxLayout(general);
    cbIgnoreCase = checkBox("cbIgnoreCase", QStringLiteral("Ignore Case"), general);
    cbIgnoreWhiteSpace = checkBox("cbIgnoreWhiteSpace", QStringLiteral("Ignore White Space"), general);
    cbRemoveEmptyLines = checkBox("cbRemoveEmptyLines", QStringLiteral("Remove Blank/Empty Lines"), general);
    cbIgnoreEmptyLines = checkBox("cbIgnoreEmptyLines", QStringLiteral("Ignore Empty Lines"), general);
    cbRemoveFormatting =
        checkBox("cbRemoveFormatting", QStringLiteral("Remove Formatting (Pure text comparison)"), general);
    cbBeepWhenDone = checkBox("cbBeepWhenDone", QStringLiteral("Beep When Done"), general);
    cmdCompareOptionsAdvanced = button("cmdCompareOptionsAdvanced", QStringLiteral("Advanced.."), general);
    // The list type is spelled out because check boxes and a push button have different pointer
    // types, from which the loop could not deduce one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbIgnoreCase, cbIgnoreWhiteSpace, cbRemoveEmptyLines, cbIgnoreEmptyLines,
                                         cbRemoveFormatting, cbBeepWhenDone, cmdCompareOptionsAdvanced})
        g->addWidget(w);
    // Spans two rows, so it stands beside both the refresh group and the file type group.
    layout->addWidget(general, 0, 0, 2, 1);

    auto* refresh = new QGroupBox(QStringLiteral("Refresh Options"), page);
    auto* r = new QVBoxLayout(refresh);
    // The two radio buttons share a parent, which makes them exclusive: checking one unchecks the
    // other.
    rbReloadOnRefresh = new QRadioButton(QStringLiteral("Reload Selected Files then show differences"), refresh);
    rbReloadOnRefresh->setObjectName(QStringLiteral("rbReloadOnRefresh"));
    rbNoReloadOnRefresh =
        new QRadioButton(QStringLiteral("Do not reload files, show differences of the editor contents."), refresh);
    rbNoReloadOnRefresh->setObjectName(QStringLiteral("rbNoReloadOnRefresh"));
    rbReloadOnRefresh->setChecked(true); // the record's default
    r->addWidget(rbReloadOnRefresh);
    r->addWidget(rbNoReloadOnRefresh);
    layout->addWidget(refresh, 0, 1);

    auto* perType = new QGroupBox(QStringLiteral("Compare Options Specific to File Type"), page);
    auto* t = new QHBoxLayout(perType);
    cmdFileOptionsPDF = button("cmdFileOptionsPDF", QStringLiteral("PDF"), perType);
    cmdFileOptionsXLS = button("cmdFileOptionsXLS", QStringLiteral("Excel"), perType);
    cmdFileOptionsHTML = button("cmdFileOptionsHTML", QStringLiteral("HTML/XML"), perType);
    cmdFileOptionsPPT = button("cmdFileOptionsPPT", QStringLiteral("PowerPoint"), perType);
    cmdFileOptionsDoc = button("cmdFileOptionsDoc", QStringLiteral("Word"), perType);
    for (QWidget* w : std::initializer_list<QWidget*>{cmdFileOptionsPDF, cmdFileOptionsXLS, cmdFileOptionsHTML,
                                                      cmdFileOptionsPPT, cmdFileOptionsDoc})
        t->addWidget(w);
    layout->addWidget(perType, 1, 1);

    auto* margins = new QGroupBox(QStringLiteral("Print Page Setup (Margins in Inches) "), page);
    auto* m = new QFormLayout(margins);
    // A margin is a few digits: its box is as wide as that, not the page.
    m->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    auto margin = [margins](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0.5"), margins);
        e->setObjectName(QLatin1String(name));
        // Measured in the box's own font, so the width follows the font size.
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000")) + 16);
        return e;
    };
    txtLeftMargin = margin("txtLeftMargin");
    txtTopMargin = margin("txtTopMargin");
    txtRightMargin = margin("txtRightMargin");
    txtBottomMargin = margin("txtBottomMargin");
    m->addRow(QStringLiteral("Left"), txtLeftMargin);
    m->addRow(QStringLiteral("Top"), txtTopMargin);
    m->addRow(QStringLiteral("Right"), txtRightMargin);
    m->addRow(QStringLiteral("Bottom"), txtBottomMargin);
    layout->addWidget(margins, 2, 1);

    lblNote = new QLabel(
        QStringLiteral("Note: You must reload the file(s) in order to have these options be implemented."), page);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote, 2, 0);
    // Everything at its natural size in the top left corner; the rest of
    // the page stays empty.
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(3, 1);
    return page;
}

// Fills c with the widgets of one style column and returns their group box. The object names
// differ by column, so buildViewTab sets them afterwards. The box has no parent until a layout on
// the page takes it in.
QWidget* CompareOptionsPanel::buildColumn(StyleColumn& c, const QString& title, const QString& sample)
{
    auto* box = new QGroupBox(title);
    auto* v = new QVBoxLayout(box);
    c.underline = new QCheckBox(QStringLiteral("Underline"), box);
    c.strikeout = new QCheckBox(QStringLiteral("Strike out"), box);
    c.bold = new QCheckBox(QStringLiteral("Bold"), box);
    c.italic = new QCheckBox(QStringLiteral("Italic"), box);
    c.fontColor = new QPushButton(QStringLiteral("Font Color"), box);
    c.backgroundColor = new QPushButton(QStringLiteral("Background Color"), box);
    c.sample = new QLabel(sample, box);
    // A label does not fill its own background by default; without this the Window colour set in
    // its palette would not show.
    c.sample->setAutoFillBackground(true);
    for (QWidget* w : std::initializer_list<QWidget*>{c.underline, c.strikeout, c.bold, c.italic, c.fontColor,
                                                      c.backgroundColor, c.sample})
        v->addWidget(w);
    return box;
}

QWidget* CompareOptionsPanel::buildViewTab()
{
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    auto* changes = new QGroupBox(QStringLiteral("Changes"), page);
    auto* ch = new QHBoxLayout(changes);
    ch->addWidget(buildColumn(changeOriginal, QStringLiteral("Original"), QStringLiteral("  Original Text  ")));
    ch->addWidget(buildColumn(changeModified, QStringLiteral("Modified"), QStringLiteral("Modified Text")));
    layout->addWidget(changes, 0, 0);
    QWidget* deletions = buildColumn(deletion, QStringLiteral("Deletions"), QStringLiteral("  Original Text  "));
    QWidget* additions = buildColumn(addition, QStringLiteral("Additions"), QStringLiteral("  Modified Text  "));
    layout->addWidget(deletions, 0, 1);
    layout->addWidget(additions, 0, 2);

    // Names are handed out by position: the rows must follow cols and the entries in a row must
    // follow ws. For example names[2][5], cmdViewDeletionBackgroundColor, goes to
    // deletion.backgroundColor.
    static const char* const names[4][7] = {
        {"cbViewChangeUnderlineOriginal", "cbViewChangeStrikeoutOriginal", "cbViewChangeBoldOriginal",
         "cbViewChangeItalicOriginal", "cmdViewChangeFontColorOriginal", "cmdViewChangeBackgroundColorOriginal",
         "lblChangedTextOriginal"},
        {"cbViewChangeUnderlineModified", "cbViewChangeStrikeoutModified", "cbViewChangeBoldModified",
         "cbViewChangeItalicModified", "cmdViewChangeFontColorModified", "cmdViewChangeBackgroundColorModified",
         "lblChangedTextModified"},
        {"cbViewDeletionUnderline", "cbViewDeletionStrikeout", "cbViewDeletionBold", "cbViewDeletionItalic",
         "cmdViewDeletionFontColor", "cmdViewDeletionBackgroundColor", "lblDeletionText"},
        {"cbViewAdditionUnderline", "cbViewAdditionStrikeout", "cbViewAdditionBold", "cbViewAdditionItalic",
         "cmdViewAdditionFontColor", "cmdViewAdditionBackgroundColor", "lblAdditionText"}};
    StyleColumn* cols[4] = {&changeOriginal, &changeModified, &deletion, &addition};
    for (int i = 0; i < 4; ++i) {
        QWidget* ws[7] = {cols[i]->underline, cols[i]->strikeout,       cols[i]->bold,  cols[i]->italic,
                          cols[i]->fontColor, cols[i]->backgroundColor, cols[i]->sample};
        for (int j = 0; j < 7; ++j)
            ws[j]->setObjectName(QLatin1String(names[i][j]));
    }

    cbShowSubParagraphChangesSimilarly =
        checkBox("cbShowSubParagraphChangesSimilarly",
                 QStringLiteral("Additions, deletions and changes all shown similarly"), page);
    layout->addWidget(cbShowSubParagraphChangesSimilarly, 1, 0, 1, 3);
    auto* viewer = new QGroupBox(QStringLiteral("Difference Viewer"), page);
    auto* vv = new QVBoxLayout(viewer);
    cbSelectTextInDiffViewer =
        checkBox("cbSelectTextInDiffViewer", QStringLiteral("Select/Highlight Text in Difference Viewer"), viewer);
    vv->addWidget(cbSelectTextInDiffViewer);
    layout->addWidget(viewer, 2, 0, 1, 3);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(3, 1);
    return page;
}

// Keeps the pointer and reads through it at each event, so the host must stay alive and in place
// as long as the panel is in use. Each call adds connections and removes none, so a host is to be
// attached once.
void CompareOptionsPanel::attach(CompareFilesHost* host)
{
    m_host = host;
    if (!host)
        return;
    for (bool original : {true, false}) {
        QComboBox* box = original ? host->cbSelectOriginal : host->cbSelectModified;
        if (!box)
            continue;
        // Typing changes the text and only updates the buttons; a change of the chosen entry also
        // goes through fileBoxClick, which raises the flags of that side.
        connect(box, &QComboBox::currentTextChanged, this, [this, original] { fileBoxChange(original); });
        connect(box, &QComboBox::currentIndexChanged, this, [this, original] { fileBoxClick(original); });
        // A combo box has a line edit only when it is editable.
        if (box->lineEdit())
            connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_host->updateCaption(); });
    }
    if (host->cmdOptionsForFileType)
        connect(host->cmdOptionsForFileType, &QAbstractButton::clicked, this,
                &CompareOptionsPanel::cmdOptionsForFileType_Click);
}

void CompareOptionsPanel::connectHandlers()
{
    // Handlers hang on toggled so that filling the controls from code
    // reaches them too; gbFillingGUI mutes them then.
    auto option = [this](QCheckBox* box, auto member, auto effect) {
        // The member is a pointer to a field, applied to whatever record the host has when the box
        // is toggled. The connection therefore stays right after the settings reader puts a new
        // record in place. The value is stored before the effect runs.
        connect(box, &QCheckBox::toggled, this, [this, member, effect](bool on) {
            if (gbFillingGUI || !m_host || !m_host->options())
                return;
            (m_host->options()->*member).setData(on);
            effect();
        });
    };
    // For options that need the texts indexed again but not loaded again: only the reindex flags
    // are raised, and the status bar says the shown differences are out of date.
    auto reindex = [this] {
        m_host->setBothReindexFlags();
        markStale();
    };
    auto none = [] {};
    option(cbIgnoreCase, &clsCompareFileOptions::bIgnoreCase, reindex);
    option(cbIgnoreWhiteSpace, &clsCompareFileOptions::bIgnoreWhiteSpace, reindex);
    option(cbIgnoreEmptyLines, &clsCompareFileOptions::bIgnoreEmptyLines, reindex);
    option(cbBeepWhenDone, &clsCompareFileOptions::bBeepWhenDone, none);
    // This option and the next raise the reload flags instead, in line with lblNote, which tells
    // the user to reload the files for the options to take effect.
    option(cbRemoveFormatting, &clsCompareFileOptions::bRemoveFormatting, [this] { m_host->setBothReloadFlags(); });
    option(cbRemoveEmptyLines, &clsCompareFileOptions::bRemoveBlankLines, [this] {
        m_host->setBothReloadFlags();
        markStale();
    });
    option(cbSelectTextInDiffViewer, &clsCompareFileOptions::bSelectTextInDiffViewer, none);
    option(cbShowSubParagraphChangesSimilarly, &clsCompareFileOptions::bShowSubParagraphChangesSimilarly, none);

    for (QRadioButton* rb : {rbReloadOnRefresh, rbNoReloadOnRefresh}) {
        // A switch toggles both buttons, so this runs for each of them. It reads rbReloadOnRefresh
        // and not the signal's argument, so it does not matter which one fired.
        connect(rb, &QRadioButton::toggled, this, [this] {
            if (gbFillingGUI || !m_host || !m_host->options())
                return;
            m_host->options()->bReloadOnRefresh = rbReloadOnRefresh->isChecked();
        });
    }

    connectColumn(changeOriginal, Column::ChangeOriginal);
    connectColumn(changeModified, Column::ChangeModified);
    connectColumn(deletion, Column::Deletion);
    connectColumn(addition, Column::Addition);

    connect(cmdCompareOptionsAdvanced, &QPushButton::clicked, this, [this] {
        // The dialog must report true for the flags to be raised; an empty callback counts as no
        // dialog.
        if (showAdvancedDialog && showAdvancedDialog() && m_host)
            m_host->setBothReloadFlags();
    });
    connect(cmdFileOptionsDoc, &QPushButton::clicked, this, [this] { fileOptionsClicked(FileOptionsDialog::Doc); });
    connect(cmdFileOptionsHTML, &QPushButton::clicked, this, [this] { fileOptionsClicked(FileOptionsDialog::Html); });
    connect(cmdFileOptionsPDF, &QPushButton::clicked, this, [this] { fileOptionsClicked(FileOptionsDialog::Pdf); });
    connect(cmdFileOptionsPPT, &QPushButton::clicked, this, [this] { fileOptionsClicked(FileOptionsDialog::Ppt); });
    connect(cmdFileOptionsXLS, &QPushButton::clicked, this, [this] { fileOptionsClicked(FileOptionsDialog::Xls); });
    connect(ssTabCompareOptions, &QTabWidget::currentChanged, this, [this](int index) {
        // Index 1 is the View tab. The record can change or be replaced without the panel hearing
        // of it, so the controls are filled again when the tab comes up.
        if (index == 1)
            RefreshCompareOptionsGUI();
    });
}

CompareOptionsPanel::StyleColumn& CompareOptionsPanel::column(Column which)
{
    switch (which) {
    case Column::ChangeOriginal: return changeOriginal;
    case Column::ChangeModified: return changeModified;
    case Column::Deletion: return deletion;
    // Leaves the switch for the return below, so every path gives a reference, even for a value
    // outside the enumerators.
    case Column::Addition: break;
    }
    return addition;
}

// Callers pass a Column cast to int, so the case numbers must match the values of that enum. The
// function column goes by enumerator names and would not notice a reordering, which would then
// pair one column's controls with another's fields. Each list follows the order of ColumnMembers,
// with the background colour before the font colour.
static ColumnMembers membersOf(clsCompareFileOptions& o, int which)
{
    switch (which) {
    case 0:
        return {&o.bViewChangeUnderlineOriginal, &o.bViewChangeStrikeoutOriginal, &o.bViewChangeBoldOriginal,
                &o.bViewChangeItalicOriginal,    &o.lViewChangeBackColorOriginal, &o.lViewChangeForeColorOriginal};
    case 1:
        return {&o.bViewChangeUnderlineModified, &o.bViewChangeStrikeoutModified, &o.bViewChangeBoldModified,
                &o.bViewChangeItalicModified,    &o.lViewChangeBackColorModified, &o.lViewChangeForeColorModified};
    case 2:
        return {&o.bViewDeletionUnderline, &o.bViewDeletionStrikeout, &o.bViewDeletionBold,
                &o.bViewDeletionItalic,    &o.lViewDeletionBackColor, &o.lViewDeletionForeColor};
    default:
        return {&o.bViewAdditionUnderline, &o.bViewAdditionStrikeout, &o.bViewAdditionBold,
                &o.bViewAdditionItalic,    &o.lViewAdditionBackColor, &o.lViewAdditionForeColor};
    }
}

void CompareOptionsPanel::connectColumn(StyleColumn& c, Column which)
{
    // All four boxes lead to the same handler, which reads every box of the column, so the new
    // state need not be passed along.
    for (QCheckBox* box : {c.underline, c.strikeout, c.bold, c.italic})
        connect(box, &QCheckBox::toggled, this, [this, which] { styleClicked(which); });
    connect(c.fontColor, &QPushButton::clicked, this, [this, which] { colourClicked(which, false); });
    connect(c.backgroundColor, &QPushButton::clicked, this, [this, which] { colourClicked(which, true); });
}

void CompareOptionsPanel::styleClicked(Column which)
{
    // The gbFillingGUI test is vital here because all four fields are written at once. Say the
    // record has underline and bold on while the boxes are all clear: when showColumn checks
    // underline, this handler would store bold as off before showColumn had read it.
    if (gbFillingGUI || !m_host || !m_host->options())
        return;
    StyleColumn& c = column(which);
    const ColumnMembers m = membersOf(*m_host->options(), int(which));
    m.underline->setData(c.underline->isChecked());
    m.strikeout->setData(c.strikeout->isChecked());
    m.bold->setData(c.bold->isChecked());
    m.italic->setData(c.italic->isChecked());
    // Works on a copy of the sample's font, so its family and size are kept.
    QFont f = c.sample->font();
    f.setUnderline(c.underline->isChecked());
    f.setStrikeOut(c.strikeout->isChecked());
    f.setBold(c.bold->isChecked());
    f.setItalic(c.italic->isChecked());
    c.sample->setFont(f);
}

void CompareOptionsPanel::colourClicked(Column which, bool background)
{
    // Needs no gbFillingGUI test, since filling the controls never clicks a colour button.
    if (!m_host || !m_host->options())
        return;
    StyleColumn& c = column(which);
    const ColumnMembers m = membersOf(*m_host->options(), int(which));
    // The dialog opens at the colour the style has now, so that OK at once
    // changes nothing (opened at white, it made that text invisible).
    const quint32 current = quint32(background ? m.back->Data() : m.fore->Data());
    // Stays empty when pickColour gives nothing, the dialog is cancelled or the program runs
    // non-interactively; record and sample are then left alone.
    std::optional<quint32> chosen;
    // When set, this callback takes the place of the dialog, whether or not the program is
    // interactive.
    if (pickColour) {
        chosen = pickColour(current);
    } else if (!platform::ui::isNonInteractive()) {
        const QColor picked = QColorDialog::getColor(toColor(current), this);
        if (picked.isValid())
            chosen = fromColor(picked);
    }
    if (!chosen)
        return;
    QPalette p = c.sample->palette();
    if (background) {
        // The value goes in as a signed number. Colours from the dialog use only the low 24 bits,
        // so the cast keeps their value.
        m.back->setData(qint32(*chosen));
        p.setColor(QPalette::Window, toColor(*chosen));
    } else {
        m.fore->setData(qint32(*chosen));
        p.setColor(QPalette::WindowText, toColor(*chosen));
    }
    c.sample->setPalette(p);
}

// Uses the host and its record without a test, so the caller must have checked both. It must also
// have set gbFillingGUI, or each setChecked that changes a box would run styleClicked.
void CompareOptionsPanel::showColumn(Column which)
{
    StyleColumn& c = column(which);
    const ColumnMembers m = membersOf(*m_host->options(), int(which));
    c.underline->setChecked(m.underline->Data());
    c.strikeout->setChecked(m.strikeout->Data());
    c.bold->setChecked(m.bold->Data());
    c.italic->setChecked(m.italic->Data());
    QFont f = c.sample->font();
    f.setUnderline(m.underline->Data());
    f.setStrikeOut(m.strikeout->Data());
    f.setBold(m.bold->Data());
    f.setItalic(m.italic->Data());
    c.sample->setFont(f);
    QPalette p = c.sample->palette();
    p.setColor(QPalette::Window, toColor(quint32(m.back->Data())));
    p.setColor(QPalette::WindowText, toColor(quint32(m.fore->Data())));
    c.sample->setPalette(p);
}

void CompareOptionsPanel::RefreshCompareOptionsGUI()
{
    if (!m_host || !m_host->options())
        return;
    const clsCompareFileOptions& o = *m_host->options();
    // Mutes the toggled handlers until the end of the function. A return added in between would
    // leave the flag set, and later clicks would no longer reach the record.
    gbFillingGUI = true;
    cbBeepWhenDone->setChecked(o.bBeepWhenDone);
    // Checks the wanted button instead of clearing the other, because Qt does not let code uncheck
    // the checked button of an exclusive group.
    if (o.bReloadOnRefresh)
        rbReloadOnRefresh->setChecked(true);
    else
        rbNoReloadOnRefresh->setChecked(true);
    cbIgnoreCase->setChecked(o.bIgnoreCase);
    cbIgnoreWhiteSpace->setChecked(o.bIgnoreWhiteSpace);
    cbIgnoreEmptyLines->setChecked(o.bIgnoreEmptyLines);
    cbRemoveFormatting->setChecked(o.bRemoveFormatting);
    cbRemoveEmptyLines->setChecked(o.bRemoveBlankLines);
    cbSelectTextInDiffViewer->setChecked(o.bSelectTextInDiffViewer);
    cbShowSubParagraphChangesSimilarly->setChecked(o.bShowSubParagraphChangesSimilarly);
    for (Column c : {Column::ChangeOriginal, Column::ChangeModified, Column::Deletion, Column::Addition})
        showColumn(c);
    // Cleared outright, not put back to an earlier value: a caller that fills more controls under
    // the same flag has to set it again after this call.
    gbFillingGUI = false;
}

void CompareOptionsPanel::markStale()
{
    // Does not test m_host, so callers do that first. An empty status routine is handled by
    // setStatus.
    m_host->setStatus(Translate(QStringLiteral("Diff View not fresh")));
}

void CompareOptionsPanel::fileOptionsClicked(FileOptionsDialog which)
{
    // Runs before the flags are raised, so they are set after any change the dialog makes. The
    // buttons of the General tab and cmdOptionsForFileType_Click all come through here.
    if (showFileOptionsDialog)
        showFileOptionsDialog(which);
    if (!m_host)
        return;
    // Whichever button closed the dialog, its options may have changed.
    m_host->setBothReloadFlags();
    m_host->setBothReindexFlags();
}

void CompareOptionsPanel::cmdOptionsForFileType_Click()
{
    if (!m_host || !m_host->cbSelectOriginal)
        return;
    const clsCompareFileOptions* o = m_host->options();
    using namespace FileTypeCode;
    // The type of the original alone picks the dialog. Without an option record, formatting counts
    // as not removed.
    switch (lFileType(m_host->cbSelectOriginal->currentText(), o && o->bRemoveFormatting)) {
    case CommaSeparated:
    case SpreadsheetWorkbook: fileOptionsClicked(FileOptionsDialog::Xls); break;
    case MarkupPage:
    case Xml: fileOptionsClicked(FileOptionsDialog::Html); break;
    case WordProcessor: fileOptionsClicked(FileOptionsDialog::Doc); break;
    case Presentation: fileOptionsClicked(FileOptionsDialog::Ppt); break;
    case Pdf: fileOptionsClicked(FileOptionsDialog::Pdf); break;
    // Returns instead of breaking, so the focus stays where it is when the type has no dialog.
    default: return;
    }
    if (m_host->focusOriginalEditor)
        m_host->focusOriginalEditor();
}

// Sets the reload and launch buttons of one side, and the options button that both sides share,
// from what the boxes name now. It raises no flags, so it may run on every keystroke.
void CompareOptionsPanel::fileBoxChange(bool original)
{
    if (!m_host)
        return;
    auto enable = [](QAbstractButton* b, bool on) {
        if (b)
            b->setEnabled(on);
    };
    // Switched off first because the loop at the end can only switch it on. A box that names no
    // existing file leaves it off through the early return.
    enable(m_host->cmdOptionsForFileType, false);
    QComboBox* box = original ? m_host->cbSelectOriginal : m_host->cbSelectModified;
    QAbstractButton* reload = original ? m_host->cmdReLoadOriginal : m_host->cmdReLoadModified;
    QAbstractButton* launch = original ? m_host->cmdLaunchOriginal : m_host->cmdLaunchModified;
    // The box holds the kept text of a name, escaped where it is not
    // UTF-8: the file it stands for decides.
    if (!box || !FileExists(platform::reachablePath(box->currentText()))) {
        enable(reload, false);
        enable(launch, false);
        return;
    }
    enable(reload, true);
    enable(launch, true);
    const clsCompareFileOptions* o = m_host->options();
    const bool removeFormatting = o && o->bRemoveFormatting;
    // Both boxes are looked at, since either side's type is enough to enable the shared button.
    for (QComboBox* b : {m_host->cbSelectOriginal, m_host->cbSelectModified}) {
        if (b && fileTypeHasOptions(lFileType(b->currentText(), removeFormatting)))
            enable(m_host->cmdOptionsForFileType, true);
    }
}

void CompareOptionsPanel::fileBoxClick(bool original)
{
    // While the controls are being filled from code, a new entry is not a choice of the user and
    // must not raise flags.
    if (gbFillingGUI || !m_host)
        return;
    fileBoxChange(original);
    bool* reindex = original ? m_host->bReindexOriginal : m_host->bReindexModified;
    bool* reload = original ? m_host->bReloadOriginal : m_host->bReloadModified;
    // Only the side whose box changed is marked; the flags of the other side keep their state.
    if (reindex)
        *reindex = true;
    if (reload)
        *reload = true;
    markStale();
}

// Reached from the loader through its fileBoxChanged callback. It goes to fileBoxChange and not to
// fileBoxClick, so the buttons follow the box while the reload and reindex flags stay as they are.
void CompareOptionsPanel::cbSelectOriginal_Change()
{
    fileBoxChange(true);
}

void CompareOptionsPanel::cbSelectModified_Change()
{
    fileBoxChange(false);
}

// Reads the colour back from the palette, where showColumn and colourClicked put it, in the byte
// order of the option record. Pure red text gives 0x0000FF, which is 255.
quint32 CompareOptionsPanel::labelForeColor(const QLabel* label)
{
    return fromColor(label->palette().color(QPalette::WindowText));
}

// Reads the Window role, the one that the label fills its background with.
quint32 CompareOptionsPanel::labelBackColor(const QLabel* label)
{
    return fromColor(label->palette().color(QPalette::Window));
}
