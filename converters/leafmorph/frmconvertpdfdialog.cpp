/*
 * Builds the conversion window, keeps its two path histories and drives the control through each
 * conversion. The constructor creates the widgets, then reads the histories and the control's
 * target type into them. Convert first puts the typed paths into the histories, then hands paths
 * and type to the control and runs it, asking once for a password if the PDF calls for one. The
 * control pointer is shared with the advanced dialog, so the type box is read again from the
 * control when that dialog closes. Closing or destroying the window saves the histories and the
 * chosen list index, once per object.
 */
#include "converters/leafmorph/frmconvertpdfdialog.h"

#include "converters/leafmorph/frmconvertpdfadvanceddialog.h"
#include "converters/leafmorph/leafmorph.h"
#include "platform/com/com.h"
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace leafmorph {

namespace {

// These two keys serve both the reading and the saving of the histories, so changing one cuts the
// dialog off from the list already stored under it.
const QString kSource = QStringLiteral("mruSource");
const QString kTarget = QStringLiteral("mruTarget");

// Newest first, the newest selected; an empty list leaves the box empty.
void fillComboFromMru(QComboBox* box, const QStringList& list)
{
    box->clear();
    // The list runs oldest first, so it is walked backwards: a, b, c fills the box as c, b, a,
    // with c at index 0.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        box->addItem(list.at(i));
    box->setCurrentIndex(list.isEmpty() ? -1 : 0);
    if (list.isEmpty())
        box->setEditText(QString());
}

// A cancelled prompt and a blank entry both come back as an empty string, so the caller can't tell
// them apart and goes on with an empty password either way.
QString defaultPasswordPrompt(QWidget* parent, const QString& message)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, QStringLiteral("Password"), message, QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QGroupBox* titledFrame(const QString& title, const char* name, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));
    return frame;
}

QToolButton* pictureButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    return b;
}

// Row 1 of a file frame: the editable file box, then its launch and browse
// buttons.
void fileRow(QGridLayout* grid, QWidget* frame, QComboBox*& box, const char* boxName, QToolButton*& launch,
             const char* launchName, QToolButton*& browse, const char* browseName)
{
    // The box and button pointers are taken by reference because the dialog's own members are set
    // here. They are null until this has run, so signal connections must come later.
    box = new QComboBox(frame);
    box->setObjectName(QLatin1String(boxName));
    box->setEditable(true);
    // Pressing Enter in the box must not add the typed text to the list; the entries come only
    // from the stored histories through fillComboFromMru.
    box->setInsertPolicy(QComboBox::NoInsert);
    launch = pictureButton(launchName, QStringLiteral("\u25B6"), frame);
    launch->setToolTip(QStringLiteral("Open selected File in default application"));
    browse = pictureButton(browseName, QStringLiteral("..."), frame);
    grid->addWidget(box, 1, 0, 1, 2);
    grid->addWidget(launch, 1, 2);
    grid->addWidget(browse, 1, 3);
    // The box spans columns 0 and 1, so stretching column 1 gives it the spare width while the two
    // buttons keep their size.
    grid->setColumnStretch(1, 1);
}

} // namespace

QString MessageTitle()
{
    return QStringLiteral("Leafmorph");
}

QString PickFile(QWidget* form, const QString& title, const QString& filter, int* filterIndex, const QString& initial)
{
    // The folder of the initial path; without one, where the last pick on
    // the same form went.
    const char* const kLastFolder = "lastPickFolder";
    // The last folder is kept as a dynamic property on the form itself, so each form has its own
    // and it goes when the form does.
    QString folder = form ? form->property(kLastFolder).toString() : QString();
    if (!initial.isEmpty()) {
        const qsizetype cut = std::max(initial.lastIndexOf(QLatin1Char('/')), initial.lastIndexOf(QLatin1Char('\\')));
        folder = cut >= 0 ? initial.left(cut + 1) : QString();
    }
    // The picker works on a copy, so a cancelled pick returns before the caller's filter index is
    // touched.
    int index = filterIndex ? *filterIndex : 0;
    const QString path = title.contains(QLatin1String("save"), Qt::CaseInsensitive)
                             ? platform::ui::pickSaveFile(form, title, filter, &index, folder)
                             : platform::ui::pickOpenFile(form, title, filter, &index, folder);
    if (path.isEmpty())
        return QString();
    if (form)
        form->setProperty(kLastFolder, QFileInfo(path).absolutePath() + QLatin1Char('/'));
    if (filterIndex)
        *filterIndex = index;
    return path;
}

// The control is borrowed, not owned: nothing here deletes it. It must outlive the dialog, because
// the save on closing still asks it for its settings file.
frmConvertPDFDialog::frmConvertPDFDialog(Leafmorph* control, QWidget* parent)
    : QDialog(parent)
    , leafmorph(control)
{
    setObjectName(QStringLiteral("frmConvertPDFDialog"));
    setWindowTitle(QString());
    setModal(true);
    setSizeGripEnabled(true);
    // 6000 twips at the usual 15 twips per pixel.
    setMinimumWidth(400);

    auto* frameSelectOriginal = titledFrame(QStringLiteral("Select Original File"), "frameSelectOriginal", this);
    auto* original = new QGridLayout(frameSelectOriginal);
    original->addWidget(boldLabel(QStringLiteral("Original File(s)"), frameSelectOriginal), 0, 0);
    original->addWidget(new QLabel(QStringLiteral("(i.e. \"D:\\Docs\\Bills.PDF\""), frameSelectOriginal), 0, 1, 1, 3);
    fileRow(original, frameSelectOriginal, cbOriginalFile, "cbOriginalFile", cmdLaunchOriginal, "cmdLaunchOriginal",
            cmdSelectSourceFile, "cmdSelectSourceFile");

    auto* frameSelectTarget = titledFrame(QStringLiteral("Select Target File"), "frameSelectTarget", this);
    auto* target = new QGridLayout(frameSelectTarget);
    target->addWidget(boldLabel(QStringLiteral("Convert to File Format"), frameSelectTarget), 0, 0);
    cbFileTypeTarget = new QComboBox(frameSelectTarget);
    cbFileTypeTarget->setObjectName(QStringLiteral("cbFileTypeTarget"));
    cmdAdvanced = new QPushButton(QStringLiteral("&Advanced"), frameSelectTarget);
    cmdAdvanced->setObjectName(QStringLiteral("cmdAdvanced"));
    // Advanced and Done give up auto-default so that Enter goes on meaning Convert even when one
    // of them has the focus.
    cmdAdvanced->setAutoDefault(false);
    target->addWidget(cbFileTypeTarget, 1, 0);
    target->addWidget(cmdAdvanced, 1, 1);
    // The target file row gets a grid of its own because fileRow places its widgets in row 1,
    // which the type box and the Advanced button already fill in the outer grid.
    auto* frameTargetFile = new QWidget(frameSelectTarget);
    frameTargetFile->setObjectName(QStringLiteral("frameTargetFile"));
    auto* targetRow = new QGridLayout(frameTargetFile);
    targetRow->setContentsMargins(0, 0, 0, 0);
    targetRow->addWidget(boldLabel(QStringLiteral("Target File(s)"), frameTargetFile), 0, 0);
    targetRow->addWidget(new QLabel(QStringLiteral("(i.e. \"D:\\Converted\\Resume.TXT\""), frameTargetFile), 0, 1, 1,
                         3);
    fileRow(targetRow, frameTargetFile, cbTargetFile, "cbTargetFile", cmdLaunchTarget, "cmdLaunchTarget",
            cmdSelectTargetFile, "cmdSelectTargetFile");
    target->addWidget(frameTargetFile, 2, 0, 1, 3);
    target->setColumnStretch(2, 1);

    cmdConvert = new QPushButton(QStringLiteral("&Convert"), this);
    cmdConvert->setObjectName(QStringLiteral("cmdConvert"));
    cmdConvert->setDefault(true);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    cmdDone->setObjectName(QStringLiteral("cmdDone"));
    cmdDone->setAutoDefault(false);
    cbNotifyWhenDone = new QCheckBox(QStringLiteral("Notify When Completed"), this);
    cbNotifyWhenDone->setObjectName(QStringLiteral("cbNotifyWhenDone"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdConvert);
    buttons->addWidget(cmdDone);
    buttons->addStretch(1);
    buttons->addWidget(cbNotifyWhenDone);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameSelectOriginal);
    layout->addWidget(frameSelectTarget);
    layout->addLayout(buttons);

    askPassword = [this](const QString& message) { return defaultPasswordPrompt(this, message); };
    openInDesktop = [](const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    connect(cmdConvert, &QPushButton::clicked, this, &frmConvertPDFDialog::cmdConvert_Click);
    // accept() ends in the overridden done(), which is where the settings are saved.
    connect(cmdDone, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAdvanced, &QPushButton::clicked, this, &frmConvertPDFDialog::cmdAdvanced_Click);
    connect(cmdSelectSourceFile, &QToolButton::clicked, this, [this] {
        const QString path =
            PickFile(this, QStringLiteral("Select Original"), QStringLiteral("Adobe Acrobat (*.PDF)|*.PDF"),
                     &m_fileFilterIndex, cbOriginalFile->currentText());
        // A picked path only goes into the edit field; it joins the history when Convert is
        // pressed.
        if (!path.isEmpty())
            cbOriginalFile->setEditText(path);
    });
    connect(cmdSelectTargetFile, &QToolButton::clicked, this, [this] {
        const QString path =
            PickFile(this, QStringLiteral("Select Target"),
                     QStringLiteral("Text (*.TXT;*.C;*.cpp etc)|*.TXT;*.C;*.cpp;*.frm|HTML (*.htm;*.html)|*.htm;*.html|"
                                    "All Files (*.*)|*.*"),
                     &m_fileFilterIndex, cbTargetFile->currentText());
        if (!path.isEmpty())
            cbTargetFile->setEditText(path);
    });
    connect(cmdLaunchOriginal, &QToolButton::clicked, this, [this] { launch(cbOriginalFile->currentText()); });
    connect(cmdLaunchTarget, &QToolButton::clicked, this, [this] { launch(cbTargetFile->currentText()); });

    // The type box must be filled before ReadIniFile, whose UpdateGUI looks the control's type up
    // among the items and would find nothing in an empty box.
    FillInFileTypeComboBoxLeafmorph(cbFileTypeTarget);
    ReadIniFile();
}

frmConvertPDFDialog::~frmConvertPDFDialog()
{
    // Covers a dialog destroyed without passing through done(). The child widgets still exist
    // here, since the base class deletes them after this body, so the type box can still be read.
    SaveIniFile();
}

void frmConvertPDFDialog::FillInFileTypeComboBoxLeafmorph(QComboBox* cb1)
{
    cb1->clear();
    // The item data carries the type given to the control, while SaveIniFile stores the position:
    // HTML is 0 and text is 1. Reordering the items would change what a stored index means.
    cb1->addItem(QStringLiteral("[2] As HTML (HTM)"), PDF_TARGET_HTML);
    cb1->addItem(QStringLiteral("[1] As Text"), PDF_TARGET_TEXT);
    cb1->setCurrentIndex(1);
}

void frmConvertPDFDialog::ReadIniFile()
{
    // The path is kept for the dialog's lifetime, so the histories are saved to the file they were
    // read from even if the advanced dialog has the control name another one meanwhile.
    m_settingsFile = leafmorph ? leafmorph->StateFileUser() : QString();
    if (!m_settingsFile.isEmpty()) {
        platform::mru::load(m_settingsFile, kSource, m_mruSource);
        platform::mru::load(m_settingsFile, kTarget, m_mruTarget);
    }
    fillComboFromMru(cbOriginalFile, m_mruSource);
    fillComboFromMru(cbTargetFile, m_mruTarget);
    UpdateGUI();
}

void frmConvertPDFDialog::SaveIniFile()
{
    // done() and the destructor both call this; the flag makes the second call do nothing, so the
    // added paths are written once.
    if (m_saved)
        return;
    m_saved = true;
    if (!m_settingsFile.isEmpty()) {
        // Only what this dialog added: entries another copy stored since
        // the lists were read keep their places.
        platform::mru::saveAdded(m_settingsFile, kSource, m_addedSource);
        platform::mru::saveAdded(m_settingsFile, kTarget, m_addedTarget);
    }
    // The format key goes to the file the control names now.
    const QString now = leafmorph ? leafmorph->StateFileUser() : QString();
    if (!now.isEmpty())
        platform::ini::writeString(now, QStringLiteral("frmMain"), QStringLiteral("cbFileTypeTarget.ListIndex"),
                                   QString::number(cbFileTypeTarget->currentIndex()));
}

// Accepting and rejecting both pass through here, so the save happens however the user closes the
// window.
void frmConvertPDFDialog::done(int result)
{
    SaveIniFile();
    QDialog::done(result);
}

void frmConvertPDFDialog::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Other keys must reach the base class, which among other things turns Enter into a click on
    // the default button.
    QDialog::keyPressEvent(event);
}

void frmConvertPDFDialog::UpdateGUI()
{
    // With no control, or a type that is not in the list, the index is -1 and the present
    // selection stays.
    const int index = leafmorph ? cbFileTypeTarget->findData(leafmorph->TargetFileType()) : -1;
    if (index >= 0)
        cbFileTypeTarget->setCurrentIndex(index);
}

void frmConvertPDFDialog::UpdateMRUs()
{
    // Each path goes into two lists: the full history, which fills the box, and the additions,
    // which are all that gets saved. The text is read for both before the box is refilled, because
    // refilling clears it.
    platform::mru::addItem(m_mruSource, cbOriginalFile->currentText());
    platform::mru::addItem(m_addedSource, cbOriginalFile->currentText());
    fillComboFromMru(cbOriginalFile, m_mruSource);
    platform::mru::addItem(m_mruTarget, cbTargetFile->currentText());
    platform::mru::addItem(m_addedTarget, cbTargetFile->currentText());
    fillComboFromMru(cbTargetFile, m_mruTarget);
}

int frmConvertPDFDialog::PerformConversionItemLeafmorph()
{
    if (!leafmorph)
        return LM_INVALID_ARGUMENTS;
    // At most two rounds. If the first gives a password or permission code, the user is asked and
    // the second runs with the answer; if that gives such a code again, the result is -3. Any
    // other code, 0 included, returns at once.
    for (int attempt = 1;; ++attempt) {
        leafmorph->setInputFile(cbOriginalFile->currentText());
        leafmorph->setOutputFile(cbTargetFile->currentText());
        leafmorph->setTargetFileType(cbFileTypeTarget->currentData().toInt());
        int r = leafmorph->ConvertPDFToFile();
        // A reported success counts only if the target exists as a file afterwards; otherwise the
        // result becomes -100.
        if (r == 0 && !QFileInfo(cbTargetFile->currentText()).isFile())
            r = -100;
        if (r != LM_OPEN_PASSWORD && r != LM_OPEN_PERMISSION)
            return r;
        if (attempt == 2)
            return -3;
        const QString password = askPassword ? askPassword(cbOriginalFile->currentText()
                                                           + QStringLiteral("\nis password protected.\nPlease "
                                                                            "enter a valid password"))
                                             : QString();
        // One prompt serves for both passwords, so the same text is set as user and owner
        // password. It stays in the control after this call.
        leafmorph->setPasswordUser(password);
        leafmorph->setPasswordOwner(password);
    }
}

void frmConvertPDFDialog::cmdConvert_Click()
{
    platform::BusyCursor busy;
    // Done before the conversion, so the paths are remembered even when it fails or throws.
    UpdateMRUs();
    int r = 0;
    try {
        r = PerformConversionItemLeafmorph();
    } catch (const platform::com::AutomationError& e) {
        // The PDF library could not be had: say so and stay open.
        busy.clear();
        platform::ui::message(e.description(), MessageTitle(), platform::ui::Icon::Critical, platform::ui::Buttons::Ok,
                              platform::ui::Answer::Ok, this);
        return;
    }
    if (cbNotifyWhenDone->isChecked()) {
        busy.clear();
        // A plain notice: the words say how it went, with no icon.
        platform::ui::message(
            r != 0 ? QStringLiteral("Failure!: ") + leafmorph->ErrorString() : QStringLiteral("Success!"),
            MessageTitle(), platform::ui::Icon::None, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
        QApplication::beep();
    }
}

void frmConvertPDFDialog::cmdAdvanced_Click()
{
    frmConvertPDFAdvancedDialog dialog(leafmorph, this);
    dialog.exec();
    // The advanced dialog can change the control's target type, so the type box is set from the
    // control again.
    UpdateGUI();
}

void frmConvertPDFDialog::launch(const QString& path)
{
    const QFileInfo info(path);
    // Folders are accepted as well as files. An empty box or a path that doesn't exist gets the
    // message instead of going to the desktop.
    if (!path.isEmpty() && (info.isFile() || info.isDir())) {
        if (openInDesktop)
            openInDesktop(path);
        return;
    }
    platform::ui::message(QStringLiteral("File/Folder does not exist:\r\n\r\n") + path, QStringLiteral("Error"),
                          platform::ui::Icon::Information, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
}

} // namespace leafmorph
