/*
 * Keeps a settings section alive behind a window that shows nothing but a notice. Setup names the
 * window and, when asked to load, reads its section into two equal maps: a public one for others
 * to change and a private one as the baseline. Closing compares the two, writes the differences
 * and makes the current values the new baseline.
 */
#include "kestrane/mainwindow/standindocumentwindow.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "platform/core/ini.h"

#include <QCloseEvent>
#include <QLabel>
#include <QList>
#include <QPair>
#include <QVBoxLayout>

StandInDocumentWindow::StandInDocumentWindow(const QString& typeName, QWidget* parent)
    : QWidget(parent)
    , m_typeName(typeName)
{
    setObjectName(typeName);
    m_label = new QLabel(Translate(QStringLiteral("This window is not available in this build.")), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    resize(480, 320);
}

void StandInDocumentWindow::Setup(const QString& description, bool bLoadFormState)
{
    sDescription = description;
    setWindowTitle(description);
    // Without loading, both maps stay as they were; in a fresh window they are empty, so whatever
    // is put into settings later counts as changed.
    if (!bLoadFormState)
        return;
    m_loaded.clear();
    const QStringList keys = platform::ini::keys(gsIniFile, sDescription);
    for (const QString& key : keys)
        m_loaded.insert(key, platform::ini::readString(gsIniFile, sDescription, key, QString()));
    settings = m_loaded;
}

void StandInDocumentWindow::closeEvent(QCloseEvent* event)
{
    // Only what changed is written, so values this window does not know
    // stay byte for byte as the real window wrote them.
    QList<QPair<QString, QString>> changed;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        // The contains test is needed because value() gives a null string for a missing key, which
        // compares equal to an empty one: a new key with an empty value would go unnoticed.
        if (!m_loaded.contains(it.key()) || m_loaded.value(it.key()) != it.value())
            changed.append({it.key(), it.value()});
    }
    if (!sDescription.isEmpty() && !changed.isEmpty())
        platform::ini::writeStrings(gsIniFile, sDescription, changed);
    m_loaded = settings;
    event->accept();
}
