// The translator's widget side (see kestrane/common/modtranslate.h for
// the language files and Translate).
#pragma once

#include <QString>

class QListWidget;
class QWidget;

// Gives the translator its language dialog (asked on a first start) and
// the About box the program's version record and translator. Called at
// start by the program before the translator runs: set up explicitly, as a
// registration made while the libraries initialise may run before the
// translator's own state is made and be lost.
void InstallTranslatorWidgets();

// Translates a window's caption, its controls' captions, texts, tab
// captions, status-bar panels, menu and tool-bar actions and tool tips, and
// applies the language font.
void TranslateForm(QWidget* window);

// Shows frmLanguage. Returns true when a language or a font was saved.
// bShowRestartNotice is cleared when no new language was chosen.
bool ChooseLanguage(bool& bShowRestartNotice);

void FillLanguageList(QListWidget* list);
bool FontExists(const QString& fontName);
