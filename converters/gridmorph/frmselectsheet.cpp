// The sheet picker.
#include "converters/gridmorph/frmselectsheet.h"

#include "converters/gridmorph/gridmorphtranslator.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace gridmorph {

namespace {

// Builds the sheet picker and turns the selected rows into a quoted, comma-joined sheet list.
// Setup fills and raises whichever of the two stacked lists bMultipleSelect calls for, so the flag
// has to be set before Setup and left alone afterwards. run then shows the dialog modally, or
// hands it to the script kept in the static slot here, and returns sSelectedSheets, which the two
// button handlers write before they hide the window.
frmSelectSheet::Script& scriptSlot()
{
    static frmSelectSheet::Script s;
    return s;
}

} // namespace

void frmSelectSheet::setScript(Script script)
{
    scriptSlot() = std::move(script);
}

const frmSelectSheet::Script& frmSelectSheet::script()
{
    return scriptSlot();
}

frmSelectSheet::frmSelectSheet(QWidget* parent)
    : QDialog(parent)
{
    Translator& t = Translator::instance();
    setWindowTitle(t.Translate(QStringLiteral("Select Sheet")));
    // 4650 x 4680 twips at 96 dots per inch.
    resize(310, 312);
    listSheet = new QListWidget(this);
    listSheet->setObjectName(QStringLiteral("listSheet"));
    listSheet->setSelectionMode(QAbstractItemView::SingleSelection);
    listSheets = new QListWidget(this);
    listSheets->setObjectName(QStringLiteral("listSheets"));
    listSheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdSelect = new QPushButton(t.Translate(QStringLiteral("&Select")), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdCancel = new QPushButton(t.Translate(QStringLiteral("&Cancel")), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* lists = new QStackedLayout;
    lists->addWidget(listSheet);
    lists->addWidget(listSheets);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(buttons);

    connect(cmdSelect, &QPushButton::clicked, this, &frmSelectSheet::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectSheet::cmdCancel_Click);
}

QListWidget* frmSelectSheet::listInUse() const
{
    return bMultipleSelect ? listSheets : listSheet;
}

void frmSelectSheet::Setup(const QStringList& sheetNames)
{
    listSheet->clear();
    listSheets->clear();
    listInUse()->addItems(sheetNames);
    // The constructor puts the stacked layout into the outer layout first, so it is item 0; the
    // static casts rely on that order.
    auto* stack = static_cast<QStackedLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(0)->layout());
    stack->setCurrentWidget(listInUse());
}

// Closing the window without either button leaves sSelectedSheets as it was, which is empty on a
// new form.
QString frmSelectSheet::run()
{
    if (script())
        script()(*this);
    else
        exec();
    return sSelectedSheets;
}

// Hiding the dialog ends the modal loop in run. Jan and Feb selected give "Jan","Feb" with the
// quotes; nothing selected gives an empty text, the same answer as Cancel.
void frmSelectSheet::cmdSelect_Click()
{
    QListWidget* list = listInUse();
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isSelected())
            continue;
        chosen << QLatin1Char('"') + list->item(i)->text() + QLatin1Char('"');
        if (!bMultipleSelect)
            break;
    }
    sSelectedSheets = chosen.join(QLatin1Char(','));
    hide();
}

void frmSelectSheet::cmdCancel_Click()
{
    sSelectedSheets.clear();
    hide();
}

} // namespace gridmorph
