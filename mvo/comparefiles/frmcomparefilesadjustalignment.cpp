/*
 * Turns typed row numbers into alignment records and hands them to the compare-files window. An
 * Apply handler parses its boxes with WholeNumberClassic, looks the numbers up in column 0 of the
 * line grids with FindRow, and stops with a message at the first bad value. An accepted entry
 * becomes a cChangeAlignment, given first to the window's Matchloom1 control and then to
 * DoAlignmentChange. The list of adjustments, mclnAlign, belongs to the window; the dialog only
 * reads it, to decide whether the undo button shows.
 */
#include "mvo/comparefiles/frmcomparefilesadjustalignment.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"
#include "platform/ui/titlewidth.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

// Word wrap lets the long instructions break into lines instead of stretching the fixed-size
// dialog. The label has no parent until a layout takes it in.
QLabel* boldLabel(const QString& text)
{
    auto* label = new QLabel(text);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

QLineEdit* rowBox(const char* name, const QString& text)
{
    auto* box = new QLineEdit(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

void okMessage(const QString& text, const QString& title, QWidget* owner)
{
    platform::ui::message(text, title, platform::ui::Icon::Warning, platform::ui::Buttons::Ok, platform::ui::Answer::Ok,
                          owner);
}

} // namespace

bool WholeNumberClassic(const QString& text, long& number)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 2147483647.0)
        return false;
    number = long(std::nearbyint(value));
    return true;
}

// CustomizeWindowHint drops the default title bar buttons and only the title is asked for again,
// so there is no close button. The compare window is both Qt parent and m_window, so it outlives
// the dialog.
frmCompareFilesAdjustAlignment::frmCompareFilesAdjustAlignment(frmCompareFilesClassic& window)
    : QDialog(&window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("frmCompareFilesAdjustAlignment"));
    setWindowTitle(QStringLiteral("Compare Files: Adjust Alignment"));
    setModal(true);
    build();
    platform::ui::keepTitleWhole(this);
    bDirty = false;
}

void frmCompareFilesAdjustAlignment::build()
{
    // Widgets here are created without a parent; the tab pages and the dialog's layout adopt them,
    // and with that their deletion.
    tabMain = new QTabWidget;

    auto* align = new QWidget;
    auto* alignLayout = new QVBoxLayout(align);
    alignLayout->addWidget(boldLabel(QStringLiteral("Here you may adjust for any misalignment.  Specify the row "
                                                    "numbers for both the Master and Source files that should line "
                                                    "up.")));
    auto* rows = new QHBoxLayout;
    txtMasterRow = rowBox("txtMasterRow", QStringLiteral("1"));
    txtSourceRow = rowBox("txtSourceRow", QStringLiteral("1"));
    auto* equals = new QLabel(QStringLiteral("="));
    QFont large = equals->font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 2);
    equals->setFont(large);
    rows->addWidget(new QLabel(QStringLiteral("Master Row:")));
    rows->addWidget(txtMasterRow);
    rows->addWidget(equals);
    rows->addWidget(new QLabel(QStringLiteral("Source Row:")));
    rows->addWidget(txtSourceRow);
    alignLayout->addLayout(rows);
    cmdApplyAlignment = new QPushButton(QStringLiteral("Apply"));
    cmdApplyAlignment->setObjectName(QStringLiteral("cmdApplyAlignment"));
    alignLayout->addWidget(cmdApplyAlignment, 0, Qt::AlignRight);
    tabMain->addTab(align, style()->standardIcon(QStyle::SP_ArrowRight), QStringLiteral("  Align Rows"));

    auto* swap = new QWidget;
    auto* swapLayout = new QVBoxLayout(swap);
    swapLayout->addWidget(boldLabel(QStringLiteral("Here you may swap a row, or set of adjacent rows.  Please select "
                                                   "either Master or Source file, then the rows to swap.")));
    // The group makes the two buttons exclusive, so cmdApplySwap_Click needs to ask only
    // rbFileMaster: unchecked means source.
    auto* rbFile = new QButtonGroup(this);
    rbFileMaster = new QRadioButton(QStringLiteral("Swap Master Row(s)"));
    rbFileMaster->setObjectName(QStringLiteral("rbFile0"));
    rbFileSource = new QRadioButton(QStringLiteral("Swap Source Row(s)"));
    rbFileSource->setObjectName(QStringLiteral("rbFile1"));
    rbFile->addButton(rbFileMaster, 0);
    rbFile->addButton(rbFileSource, 1);
    rbFileMaster->setChecked(true);
    auto* sides = new QHBoxLayout;
    sides->addWidget(rbFileMaster);
    sides->addWidget(rbFileSource);
    swapLayout->addLayout(sides);
    auto* numbers = new QGridLayout;
    txtSwap1 = rowBox("txtSwap1", QStringLiteral("1"));
    txtSwap2 = rowBox("txtSwap2", QStringLiteral("2"));
    txtNumberOfRows = rowBox("txtNumberOfRows", QStringLiteral("1"));
    numbers->addWidget(new QLabel(QStringLiteral("Row Start:")), 0, 0);
    numbers->addWidget(txtSwap1, 0, 1);
    numbers->addWidget(new QLabel(QStringLiteral("2nd Row Start:")), 1, 0);
    numbers->addWidget(txtSwap2, 1, 1);
    numbers->addWidget(new QLabel(QStringLiteral("Number of rows:")), 2, 0);
    numbers->addWidget(txtNumberOfRows, 2, 1);
    swapLayout->addLayout(numbers);
    cmdApplySwap = new QPushButton(QStringLiteral("Apply"));
    cmdApplySwap->setObjectName(QStringLiteral("cmdApplySwap"));
    swapLayout->addWidget(cmdApplySwap, 0, Qt::AlignRight);
    tabMain->addTab(swap, style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("  Swap Rows"));

    cmdOk = new QPushButton(QStringLiteral("&Done"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    // Enter in a row box presses this default button, which closes the dialog without applying the
    // numbers.
    cmdOk->setDefault(true);
    cmdUndo = new QPushButton(QStringLiteral("&Undo Last"));
    cmdUndo->setObjectName(QStringLiteral("cmdUndo"));
    cmdUndo->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUndo);
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabMain);
    layout->addLayout(buttons);
    // The dialog follows its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // "&Done" and Esc hide the dialog; it is kept for the next use.
    connect(cmdOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdApplyAlignment, &QPushButton::clicked, this, &frmCompareFilesAdjustAlignment::cmdApplyAlignment_Click);
    connect(cmdApplySwap, &QPushButton::clicked, this, &frmCompareFilesAdjustAlignment::cmdApplySwap_Click);
    connect(cmdUndo, &QPushButton::clicked, this, &frmCompareFilesAdjustAlignment::cmdUndo_Click);
}

// The dialog is reused, and the window's adjustments may have changed while it was hidden, so the
// undo button is set again at each showing.
void frmCompareFilesAdjustAlignment::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    showUndo();
}

// Call this after every call that may change mclnAlign; nothing here is notified of a change.
void frmCompareFilesAdjustAlignment::showUndo()
{
    cmdUndo->setVisible(!m_window.mclnAlign.isEmpty());
}

// The title is fixed to the swap page's wording, so the alignment page shows its messages through
// okMessage instead.
void frmCompareFilesAdjustAlignment::refuse(const QString& text, QLineEdit* box)
{
    okMessage(text, QStringLiteral("Row Swap Error"), this);
    box->setFocus();
    box->selectAll();
}

void frmCompareFilesAdjustAlignment::cmdApplyAlignment_Click()
{
    bDirty = true;
    long m = 0;
    long s = 0;
    if (!WholeNumberClassic(txtMasterRow->text(), m) || !WholeNumberClassic(txtSourceRow->text(), s)) {
        okMessage(QStringLiteral("Invalid row specified"), QStringLiteral("Invalid data"), this);
        return;
    }
    const int rowM = FindRow(m_window.msfgMaster, 0, QString::number(m));
    const int rowS = FindRow(m_window.msfgSource, 0, QString::number(s));
    // Row 0 is the heading, so 0 can stand for a number not found. When both are missing, only the
    // master is reported.
    if (rowM == 0 || rowS == 0) {
        okMessage(rowM == 0 ? QStringLiteral("Invalid Master Row") : QStringLiteral("Invalid Source Row"),
                  QStringLiteral("Row Alignment Error"), this);
        return;
    }
    // The lines already face each other; no record is made, so there is nothing to undo.
    if (rowM == rowS)
        return;
    // Created after the checks, so no message appears under the busy cursor; it lasts until the
    // handler returns.
    platform::BusyCursor busy;
    cChangeAlignment change;
    // The side whose line stands higher gets the insertion. Master on row 12 and source on row 9
    // give AlignmentInsertSource with NumLines 3 and LineStart 9. LineEnd is filled in only for
    // swaps.
    change.NumLines = std::abs(rowM - rowS);
    change.ChangeType = rowM > rowS ? AlignmentInsertSource : AlignmentInsertMaster;
    change.LineStart = rowM > rowS ? rowS : rowM;
    // Control and window must receive the same values, or their alignments would differ.
    m_window.Matchloom1->AlignmentChangeAdd(change.ChangeType, change.LineStart, change.LineEnd, change.NumLines);
    m_window.DoAlignmentChange(change);
    showUndo();
}

void frmCompareFilesAdjustAlignment::cmdApplySwap_Click()
{
    bDirty = true;
    long r1 = 0;
    long r2 = 0;
    long n = 0;
    // Boxes are read in their order on the page, and the first unreadable one gets the focus; the
    // return leaves the whole handler.
    for (auto [box, number] : {std::pair{txtSwap1, &r1}, std::pair{txtSwap2, &r2}, std::pair{txtNumberOfRows, &n}}) {
        if (!WholeNumberClassic(box->text(), *number)) {
            okMessage(QStringLiteral("Invalid row specified"), QStringLiteral("Invalid data"), this);
            box->setFocus();
            box->selectAll();
            return;
        }
    }
    const bool master = rbFileMaster->isChecked();
    LineGrid* grid = master ? m_window.msfgMaster : m_window.msfgSource;
    const int row1 = FindRow(grid, 0, QString::number(r1));
    const int row2 = FindRow(grid, 0, QString::number(r2));
    if (row1 == 0)
        return refuse(QStringLiteral("Invalid Row Specified"), txtSwap1);
    if (row2 == 0)
        return refuse(QStringLiteral("Invalid Row Sepcified"), txtSwap2);
    // This must precede the distance and end tests below, since a negative count would pass both.
    if (n <= 0)
        return refuse(QStringLiteral("Number of rows to swap must be greater than 0"), txtNumberOfRows);
    // The overlap test would catch this too, but here the message is more exact and the focus goes
    // to the second row.
    if (row1 == row2)
        return refuse(QStringLiteral("Cannot swap the same row."), txtSwap2);
    // Blocks may touch but not overlap: rows 5 and 8 allow 3 rows (5 to 7, 8 to 10) and refuse 4.
    // Distances are in grid rows, fillers included.
    if (std::abs(row1 - row2) < n)
        return refuse(QStringLiteral("Cannot swap the same row or overlapping rows."), txtNumberOfRows);
    // A block that would run past the last row.
    if (std::max(row1, row2) + n - 1 > GridRows(grid) - 1) {
        // With 11 grid rows the last index is 10: a lower block starting at row 9 may hold 2 rows,
        // while 3 would end on row 11.
        okMessage(QStringLiteral("Invalid row specified"), QStringLiteral("Invalid data"), this);
        txtNumberOfRows->setFocus();
        txtNumberOfRows->selectAll();
        return;
    }
    platform::BusyCursor busy;
    cChangeAlignment change;
    change.ChangeType = master ? AlignmentSwapMaster : AlignmentSwapSource;
    // The cast cannot lose anything: the overlap test has limited n to the distance between the
    // two rows.
    change.NumLines = int(n);
    // For a swap, LineStart and LineEnd are the first rows of the two blocks, not the ends of one
    // range. They keep the typed order, so LineStart may be the larger.
    change.LineStart = row1;
    change.LineEnd = row2;
    m_window.Matchloom1->AlignmentChangeAdd(change.ChangeType, change.LineStart, change.LineEnd, change.NumLines);
    m_window.DoAlignmentChange(change);
    showUndo();
}

// Works through the window alone and leaves bDirty as it is. The button disappears once the last
// adjustment is gone.
void frmCompareFilesAdjustAlignment::cmdUndo_Click()
{
    m_window.AdjustAlignmentUndo(false);
    showUndo();
}
