// poppler's core text output as a second source of a page's words: the
// same page pass as the C++ interface's word list, without its iconv
// conversion and glyph records. Built only where the installed poppler's
// private headers offer exactly the calls coretext.cpp makes (the
// configure step compiles that file to find out).
#pragma once

#include "platform/qrmpdf/pdflayout.h"

#include <memory>
#include <string>
#include <vector>

namespace qrmpdf {

struct CoreDocument;

struct CoreDocumentDeleter
{
    void operator()(CoreDocument* doc) const;
};
using CoreDocumentPtr = std::unique_ptr<CoreDocument, CoreDocumentDeleter>;

// Opens path through poppler's core; null when it cannot (passwords as
// the library cut them). Needs poppler's global values, which a document
// open through the C++ interface keeps alive.
CoreDocumentPtr openCoreDocument(const std::string& path, const std::string& owner, const std::string& user);

// The words of page index (from 0) as the C++ interface's word list gives
// them, without font names.
std::vector<Word> coreWords(CoreDocument& doc, int index);

} // namespace qrmpdf
