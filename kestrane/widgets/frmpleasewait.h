// The small window a compare-files window shows while it loads and
// compares; Esc aborts the work of the window it serves.
#pragma once

#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;

class frmPleaseWait : public QDialog
{
    Q_OBJECT
public:
    explicit frmPleaseWait(QWidget* owner = nullptr);

    // Keeps the window whose work Esc aborts (through its invokable Abort).
    void Setup(QWidget* frm);

    QFrame* Frame1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPointer<QWidget> m_served;
};
