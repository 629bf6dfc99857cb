// The program's sheet picker: lists a workbook's sheet names through the
// spreadsheet library's flat functions, without any office application.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class frmSelectSheet : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectSheet(QWidget* parent = nullptr);

    QString sSourceFile;
    bool bMultipleSelect = false;
    QString sSelectedSheets;
    QString msError;
    // Set when the library refused the file as no workbook of its format.
    bool bNotLibraryFormat = false;

    QListWidget* listSheet = nullptr;  // single selection
    QListWidget* listSheets = nullptr; // extended selection
    QPushButton* cmdSelect = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool Setup();
    bool UpdateListBox();

    static QString cancelled() { return QStringLiteral("!!!CANCELLED!!!"); }

private:
    void cmdSelect_Click();
    void cmdCancel_Click();
};
