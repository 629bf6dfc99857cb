/*
 * Shows a workbook's sheet names for picking and leaves the choice as text in sSelectedSheets. The
 * caller sets sSourceFile and bMultipleSelect, then calls Setup, which has UpdateListBox read the
 * names from the library and brings the matching list to the front. bMultipleSelect decides which
 * of the two lists is filled, shown and read, so it must not change in between. Select stores the
 * picked names, Cancel stores the cancelled() marker.
 */
#include "kestrane/comparefiles/frmselectsheet.h"

#include "kestrane/common/modutilityfile.h"
#include "platform/com/com.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <exception>

frmSelectSheet::frmSelectSheet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelectSheet"));
    setWindowTitle(QStringLiteral("Select Sheet"));
    setModal(true);
    listSheet = new QListWidget(this);
    listSheet->setObjectName(QStringLiteral("listSheet"));
    listSheet->setSelectionMode(QAbstractItemView::SingleSelection);
    listSheets = new QListWidget(this);
    listSheets->setObjectName(QStringLiteral("listSheets"));
    listSheets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdSelect = new QPushButton(QStringLiteral("&Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* lists = new QStackedLayout;
    lists->addWidget(listSheet);
    lists->addWidget(listSheets);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);

    connect(cmdSelect, &QPushButton::clicked, this, &frmSelectSheet::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectSheet::cmdCancel_Click);
}

bool frmSelectSheet::Setup()
{
    if (!UpdateListBox())
        return false;
    QListWidget* shown = bMultipleSelect ? listSheets : listSheet;
    // Relies on the stacked layout being the first item of the dialog's layout; otherwise the cast
    // gives null and no page is switched.
    if (auto* lists = qobject_cast<QStackedLayout*>(layout()->itemAt(0)->layout()))
        lists->setCurrentWidget(shown);
    shown->show();
    shown->raise();
    return true;
}

bool frmSelectSheet::UpdateListBox()
{
    try {
        if (!FileExists(sSourceFile)) {
            msError = QStringLiteral("Source file does not exist: ") + sSourceFile;
            return false;
        }
        platform::com::FlatLibrary lib(QStringLiteral("Tablion"));
        if (!lib.load()) {
            msError = QStringLiteral("Unable to Set Input File");
            return false;
        }
        const QByteArray path = sSourceFile.toUtf8();
        if (lib.resolve<int (*)(const char*)>("OptInputFileSet")(path.constData()) < 0) {
            msError = QStringLiteral("Unable to Set Input File");
            return false;
        }
        // The type too: a file refused before leaves the library without
        // one, and it would then list no sheets of any workbook.
        lib.resolve<int (*)(int)>("OptInputFileTypeSet")(-4143);
        // Cleared again so that an earlier refusal does not cling to a file that reads well now.
        bNotLibraryFormat = false;
        if (const int result = lib.resolve<int (*)()>("ExcelGetProperties")(); result < 0) {
            // -13: no workbook of the format the library reads.
            bNotLibraryFormat = result == -13;
            // The text is the same for each negative result; only bNotLibraryFormat tells -13
            // apart.
            msError = QStringLiteral("Unable to Get Excel Properties");
            return false;
        }
        const int n = lib.resolve<int (*)()>("GetNumberOfSheets")();
        if (n < 0) {
            msError = QStringLiteral("Unable to Get Number Of Sheets");
            return false;
        }
        // Both lists are emptied, so no names stay in the one that is not in use.
        listSheet->clear();
        listSheets->clear();
        QListWidget* target = bMultipleSelect ? listSheets : listSheet;
        auto getName = lib.resolve<int (*)(int, char*, unsigned)>("GetSheetName");
        // Sheets are numbered from 1, and a count of 0 ends in an empty list and true.
        for (int i = 1; i <= n; ++i) {
            // 256 zero bytes with a length of 255 passed leave a last byte for the terminator. A
            // name such as Sheet1 has its zero at index 6, and left(6) cuts it there.
            QByteArray buffer(256, '\0');
            if (getName(i, buffer.data(), 255) < 0) {
                msError = QStringLiteral("Unable to GetSheetName(") + QString::number(i) + QStringLiteral(")");
                return false;
            }
            const qsizetype nul = buffer.indexOf('\0');
            target->addItem(QString::fromUtf8(nul < 0 ? buffer : buffer.left(nul)));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void frmSelectSheet::cmdSelect_Click()
{
    QListWidget* shown = bMultipleSelect ? listSheets : listSheet;
    QStringList names;
    // Goes down the list, so the names come out in list order, not in the order of clicking: Jan
    // and Mar give Jan,Mar. Nothing selected gives an empty string, which differs from
    // cancelled().
    for (int i = 0; i < shown->count(); ++i) {
        if (shown->item(i)->isSelected()) {
            names << shown->item(i)->text();
            if (!bMultipleSelect)
                break;
        }
    }
    sSelectedSheets = names.join(QLatin1Char(','));
    hide();
    accept();
}

void frmSelectSheet::cmdCancel_Click()
{
    sSelectedSheets = cancelled();
    hide();
    reject();
}
