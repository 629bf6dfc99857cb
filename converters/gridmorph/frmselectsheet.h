// The sheet picker: a modal window listing a workbook's worksheets, with a
// single-selection and an extended-selection list in the same place, and
// "&Select" / "&Cancel". The choice comes back as a sheet list:
// the names in double quotes, joined by commas.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace gridmorph {

class frmSelectSheet : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectSheet(QWidget* parent = nullptr);

    bool bMultipleSelect = false;
    // Set by the two buttons only.
    QString sSelectedSheets;

    // Fills the list in use with the names and shows it.
    void Setup(const QStringList& sheetNames);
    QListWidget* listInUse() const;

    QListWidget* listSheet = nullptr;
    QListWidget* listSheets = nullptr;
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Tests: when set, runs in place of the modal loop (it selects and
    // clicks as a person would), so the picker works offscreen.
    using Script = std::function<void(frmSelectSheet& form)>;
    static void setScript(Script script);
    static const Script& script();

    // Shows the window modally (or runs the script); returns the choice.
    QString run();

private:
    void cmdSelect_Click();
    void cmdCancel_Click();
};

} // namespace gridmorph
