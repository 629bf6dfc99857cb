// Takes the place of a document window whose module is not part of this
// build: it keeps the window's description and its settings section, so
// the main window's numbering, reopening and saving work the same way.
#pragma once

#include <QMap>
#include <QWidget>

class QLabel;

class StandInDocumentWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString sDescription MEMBER sDescription)
public:
    explicit StandInDocumentWindow(const QString& typeName, QWidget* parent = nullptr);

    QString sDescription;
    // The window's settings section as read by Setup; values changed here
    // are written back when the window unloads.
    QMap<QString, QString> settings;

    const QString& typeName() const { return m_typeName; }

    Q_INVOKABLE void Setup(const QString& sDescription, bool bLoadFormState);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_typeName;
    QMap<QString, QString> m_loaded;
    QLabel* m_label = nullptr;
};
