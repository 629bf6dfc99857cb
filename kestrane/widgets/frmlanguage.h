// The language dialog: pick the user-interface language and a font, open a
// language file for editing.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

class frmLanguage : public QDialog
{
    Q_OBJECT
public:
    explicit frmLanguage(QWidget* parent = nullptr);

    // The language chosen with Done; empty after Cancel.
    QString Language;
    // The font chosen with Font; empty while none was chosen.
    QString sFontName;

    QLabel* lblSelect = nullptr;
    QListWidget* List1 = nullptr;
    QPushButton* cmdDone = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdFont = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdEditLanguage = nullptr;

    // Path of the language file the Edit Language button opens for an entry.
    static QString editPathFor(const QString& language);

public Q_SLOTS:
    void reject() override;

protected:
    // F1 opens the help without a topic; keys the controls take never arrive.
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void cmdDone_Click();
    void cmdFont_Click();
    void cmdHelp_Click();
    void cmdEditLanguage_Click();
    void List1_Click();
};
