// The words of one page of a poppler document, for the layout and for
// other converters built on this library, and the current layout values.
#pragma once

#include "platform/qrmpdf/pdflayout.h"

#include <memory>
#include <string>
#include <vector>

namespace poppler {
class document;
}

namespace qrmpdf {

struct PageText
{
    std::vector<Word> words;
    double height = 0;
};

// A password as poppler may be given it: cut to the 127 bytes a PDF
// password can hold. Every password bound for poppler goes through it.
QRMPDF_CXX_EXPORT std::string pdfPassword(const std::string& password);
// poppler's load (passwords cut by pdfPassword), with its diagnostics going where SetErrQuiet says
// (silent unless asked for); nullptr when poppler cannot load the file.
QRMPDF_CXX_EXPORT std::unique_ptr<poppler::document> loadDocument(const std::string& path, const std::string& owner,
                                                                  const std::string& user);
// Words of page index (from 0) with their boxes and fonts.
QRMPDF_CXX_EXPORT PageText pageWords(const poppler::document& doc, int index);
// The layout values the setters last left.
QRMPDF_CXX_EXPORT LayoutSettings currentSettings();

} // namespace qrmpdf
