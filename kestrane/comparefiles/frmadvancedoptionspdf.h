// frmAdvancedOptionsPDF: how the PDF documents of a compare-files window
// are turned into text: quick text extraction through the PDF conversion
// control, or robust extraction to rich text through the PDF-to-RTF
// converter with its layout options; the PDF passwords (masked, never
// logged) and an optional page range. The values are the window's own
// settings. Apply writes them and closes, unless a page box holds no
// number; Cancel and Esc close without writing.
#pragma once

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class frmCompareFiles;
class WindowSettings;

class frmAdvancedOptionsPDF : public QDialog
{
    Q_OBJECT
public:
    explicit frmAdvancedOptionsPDF(frmCompareFiles* frmMother);

    frmCompareFiles* frmMother = nullptr;

    QLineEdit* txtUserPW = nullptr;
    QLineEdit* txOwnerPW = nullptr;
    QCheckBox* cbSpecifyPageRange = nullptr;
    QWidget* framePageRange = nullptr;
    QLineEdit* txtPageFrom = nullptr;
    QLineEdit* txtPageTo = nullptr;
    QRadioButton* rbQuickTextExtraction = nullptr;
    QRadioButton* rbRobustTextExtraction = nullptr;

    QGroupBox* frameFormattingOptionsTXT = nullptr; // "Quick Options"
    QComboBox* comboSetDupMaxDeltaX = nullptr;

    QGroupBox* frameFormattingOptionsRTF = nullptr; // "Robust Options"
    QRadioButton* rbDocumentType[4] = {};           // 1 to 3
    QCheckBox* cbExtractText = nullptr;
    QWidget* frameTextOptions = nullptr;
    QCheckBox* cbMergeParagraph = nullptr;
    QCheckBox* cbShrinkFonts = nullptr;
    QCheckBox* cbAdjustFontNames = nullptr;
    QCheckBox* cbExtractHyperlinks = nullptr;
    QGroupBox* frameConversionMethod = nullptr;
    QRadioButton* rbConversionMethod[4] = {}; // 1 to 3
    QCheckBox* cbDetectHeader = nullptr;
    QWidget* frameUseTextBoxes = nullptr;
    QCheckBox* cbMergeText = nullptr;
    QCheckBox* cbAdjustSpacing = nullptr;

    // Never shown; its values are loaded and written back as they are.
    QGroupBox* frameImages = nullptr;
    QCheckBox* cbExtractImages2 = nullptr;
    QWidget* frameImage = nullptr;
    QComboBox* cbImageFormat2 = nullptr;
    QWidget* frameJPEGQuality = nullptr;
    QComboBox* cbJPEGQuality2 = nullptr;

    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load();
    void cmdApply_Click();
    void rbDocumentType_Click(int index);
    void rbConversionMethod_Click(int index);
    void methodChosen();
    void mergeParagraphApplies();
    // Reports a page box without a number; False when the text is one.
    bool refusePageBox(QLineEdit* box);
    WindowSettings* settings() const;

    QButtonGroup* m_documentTypes = nullptr;
    QButtonGroup* m_conversionMethods = nullptr;
};

// Opens the dialog from the window's PDF button and the options button for
// a PDF original, and connects the window's PDF-to-RTF converter to its
// route and its progress text.
void attachPdfOptions(frmCompareFiles& window);
