// The translator's widget side (see kestrane/common/modtranslate.h for
// the language files and Translate).
#pragma once

#include <QString>

class QListWidget;
class QWidget;

// Translates a window's caption, its controls' captions, texts, tab
// captions, status-bar panels, menu and tool-bar actions and tool tips, and
// applies the language font.
void TranslateForm(QWidget* window);

// Shows frmLanguage. Returns true when a language or a font was saved.
// bShowRestartNotice is cleared when no new language was chosen.
bool ChooseLanguage(bool& bShowRestartNotice);

void FillLanguageList(QListWidget* list);
bool FontExists(const QString& fontName);
