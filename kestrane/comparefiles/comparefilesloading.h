// Everything a compare-files window needs for loading its documents and
// keeping its settings, made and wired in one piece: the settings, the
// converters, the conversion routes, the loaders, the options panel and the
// buttons beside the file boxes (browse, reload, open, options of the
// type). The window fills a host with its own members and keeps one of
// these; it places the panel and the buttons in its layout.
#pragma once

#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/documentloader.h"
#include "kestrane/comparefiles/fileconversion.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/componentconverters.h"

#include <QObject>

class CompareOptionsPanel;
class QPushButton;
class QTextEdit;

class CompareFilesLoading : public QObject
{
    Q_OBJECT
public:
    // Buttons the host leaves empty are made here as children of parent;
    // textmorph is the window's word-processor control (may be null).
    CompareFilesLoading(const CompareFilesHost& windowHost, QObject* textmorph, QWidget* parent);
    ~CompareFilesLoading() override;

    CompareFilesHost host;
    WindowSettings settings;
    ComponentConverters converters;
    FileConversion conversion;
    DocumentLoader loader;
    CompareOptionsPanel* panel = nullptr;

    QPushButton* cmdBrowseOriginal = nullptr;
    QPushButton* cmdBrowseModified = nullptr;

    // Makes the two document editors drop targets for files.
    void installDropTargets(QTextEdit* rtbOriginal, QTextEdit* rtbModified);

    void ReadIniFile(const QString& sDescription, bool bLoadFormState);
    void SaveIniFile();

private:
    QPushButton* ensureButton(QAbstractButton*& slot, const char* name, const QString& text, QWidget* parent);
};
