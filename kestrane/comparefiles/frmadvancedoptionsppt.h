// frmAdvancedOptionsPPT: which slides of each presentation of a
// compare-files window are compared and what text is taken from them
// (slide and shape numbers, speaker notes). The values are the window's own
// settings. Apply writes them and closes; Cancel and Esc close without
// writing.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class frmCompareFiles;
class WindowSettings;

class frmAdvancedOptionsPPT : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdvancedOptionsPPT(frmCompareFiles* frmMother);

    frmCompareFiles* frmMother = nullptr;

    QCheckBox* cbShowSlideAndShapeNumber = nullptr;
    QCheckBox* cbIncludeNotes = nullptr;
    QCheckBox* cbNotesOnly = nullptr;
    // 1 "Compare All Slides", 0 "Specify Which Slides to Compare".
    QRadioButton* rbSelectSlides[2] = {};
    QWidget* frameSlideRange = nullptr;
    QLineEdit* txtSlideFrom = nullptr;
    QLineEdit* txtSlideTo = nullptr;
    QLineEdit* txtSlideFromModified = nullptr;
    QLineEdit* txtSlideToModified = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdApply_Click();
    WindowSettings* settings() const;
};

// Opens the dialog from the window's PowerPoint button and the options
// button for a presentation original, and connects the window's
// presentation control to its route and its progress text.
void attachPresentationOptions(frmCompareFiles& window);
