// frmConvertPDFDialog: Leafmorph's own window for converting one PDF file
// into a text or HTML file by hand through the control that opened it. It
// remembers the last 20 source and target paths in the control's user
// settings file, picks files, retries once with a password when the PDF is
// protected, and opens the source or the result in its application.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

namespace leafmorph {

class Leafmorph;

// The title of the control's own message boxes: its name, not the host's.
QString MessageTitle();

// Picks a file for the dialogs: an open dialog (a save dialog when the title
// holds the word "save") starting in the folder of initial; filterIndex is
// read and, unless the pick was cancelled, written back. Empty when
// cancelled.
QString PickFile(QWidget* form, const QString& title, const QString& filter, int* filterIndex, const QString& initial);

class frmConvertPDFDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmConvertPDFDialog(Leafmorph* control, QWidget* parent = nullptr);
    ~frmConvertPDFDialog() override;

    Leafmorph* leafmorph = nullptr;

    QComboBox* cbOriginalFile = nullptr;
    QToolButton* cmdLaunchOriginal = nullptr;
    QToolButton* cmdSelectSourceFile = nullptr;
    QComboBox* cbFileTypeTarget = nullptr;
    QPushButton* cmdAdvanced = nullptr;
    QComboBox* cbTargetFile = nullptr;
    QToolButton* cmdLaunchTarget = nullptr;
    QToolButton* cmdSelectTargetFile = nullptr;
    QPushButton* cmdConvert = nullptr;
    QPushButton* cmdDone = nullptr;
    QCheckBox* cbNotifyWhenDone = nullptr;

    // The password prompt (its message given); returns the text entered,
    // empty when cancelled. Replaceable for tests.
    std::function<QString(const QString& message)> askPassword;
    // Opens a file ("open") or a folder ("explore") in the desktop's
    // application. Replaceable for tests.
    std::function<void(const QString& path)> openInDesktop;

    int PerformConversionItemLeafmorph();
    void UpdateGUI();
    void UpdateMRUs();
    static void FillInFileTypeComboBoxLeafmorph(QComboBox* cb1);

    const QStringList& sourceList() const { return m_mruSource; }
    const QStringList& targetList() const { return m_mruTarget; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadIniFile();
    void SaveIniFile();
    void cmdConvert_Click();
    void cmdAdvanced_Click();
    void launch(const QString& path);

    QString m_settingsFile;
    QStringList m_mruSource;
    QStringList m_mruTarget;
    // What the lists took since they were read, oldest first.
    QStringList m_addedSource;
    QStringList m_addedTarget;
    int m_fileFilterIndex = 0;
    bool m_saved = false;
};

} // namespace leafmorph
