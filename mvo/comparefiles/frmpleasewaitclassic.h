// The wait form of the compare-files window: a borderless black box without
// title, centred on its owner and kept out of the task bar, showing
// "Please wait while comparison is being done..." while the documents are
// turned into text.
#pragma once

#include <QWidget>

class QLabel;

class frmPleaseWaitClassic : public QWidget
{
    Q_OBJECT
public:
    explicit frmPleaseWaitClassic(QWidget* owner);

    // Shows the form centred on its owner and returns once it is painted on
    // the screen (no input is handled meanwhile).
    void showOverOwner();

    QLabel* lblPleaseWait = nullptr;
};
