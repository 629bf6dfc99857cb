// frmAdvancedOptionsHTML: whether the markup pages of a compare-files
// window (HTML and XML) are compared as their source text or as their
// textual content. Apply writes and closes; Cancel and Esc close.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class frmCompareFiles;

class frmAdvancedOptionsHTML : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdvancedOptionsHTML(frmCompareFiles* frmMother);

    frmCompareFiles* frmMother = nullptr;

    QCheckBox* cbHTMLCompareSource = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdApply_Click();
};
