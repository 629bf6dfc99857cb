// Pieces the options dialogs of the compare-files window build alike: a
// widget with its object name (the names the translations and tests look
// up), and the row of Apply (the default button) and Cancel at the right.
#pragma once

#include <QHBoxLayout>
#include <QLatin1String>
#include <QPushButton>
#include <QString>

namespace dialogparts {

template<typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

inline QHBoxLayout* applyCancelRow(QWidget* dialog, QPushButton*& cmdApply, QPushButton*& cmdCancel)
{
    cmdApply = named(new QPushButton(QStringLiteral("&Apply"), dialog), "cmdApply");
    cmdApply->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), dialog), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    return buttons;
}

} // namespace dialogparts
