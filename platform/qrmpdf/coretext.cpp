// poppler's core text output (see coretext.h). The configure step compiles
// this very file against the installed headers; only when it compiles is
// it part of the library.
#include "platform/qrmpdf/coretext.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <TextOutputDev.h>
#include <goo/GooString.h>

#include <cstdint>

namespace qrmpdf {

struct CoreDocument
{
    std::unique_ptr<PDFDoc> doc;
};

void CoreDocumentDeleter::operator()(CoreDocument* doc) const
{
    delete doc;
}

namespace {

// The longest start of bytes that is valid UTF-8 (no surrogate, no
// overlong form, nothing past U+10FFFF): what a UTF-8 decoder keeps of a
// word before it stops at a bad sequence.
size_t validUtf8Length(const char* bytes, size_t n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        uint32_t min = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return i;
        }
        if (i + len > n)
            return i;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return i;
}

} // namespace

CoreDocumentPtr openCoreDocument(const std::string& path, const std::string& owner, const std::string& user)
{
    // The C++ interface's open documents keep poppler's global values; none
    // open, the core has none to work with.
    if (!globalParams)
        return nullptr;
    auto doc = std::make_unique<PDFDoc>(std::make_unique<GooString>(path), GooString(owner), GooString(user));
    if (!doc->isOk())
        return nullptr;
    CoreDocumentPtr core(new CoreDocument);
    core->doc = std::move(doc);
    return core;
}

std::vector<Word> coreWords(CoreDocument& core, int index)
{
    std::vector<Word> words;
    // The text output and the page pass the C++ interface's page::text_list
    // uses, without its copy of the cross-reference table for every page
    // (made for pages read in several threads; the library's lock keeps
    // them apart).
    TextOutputDev output(nullptr, false, 0, false, false);
    core.doc->displayPageSlice(&output, index + 1, 72, 72, 0, false, false, false, -1, -1, -1, -1, nullptr, nullptr,
                               nullptr, nullptr, false);
    const std::unique_ptr<TextWordList> list = output.makeWordList();
    if (!list)
        return words;
    words.reserve(size_t(list->getLength()));
    for (int i = 0; i < list->getLength(); ++i) {
        const TextWord* word = list->get(i);
        const std::unique_ptr<GooString> text(word->getText());
        const size_t n = validUtf8Length(text->c_str(), size_t(text->getLength()));
        if (n == 0)
            continue;
        Word w;
        w.text.assign(text->c_str(), n);
        double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        word->getBBox(&xMin, &yMin, &xMax, &yMax);
        // As the C++ interface's rectangle holds them: origin and size.
        w.x0 = xMin;
        w.y0 = yMin;
        w.x1 = xMin + (xMax - xMin);
        w.y1 = yMin + (yMax - yMin);
        w.fontSize = word->getFontSize();
        w.listIndex = i;
        w.spaceAfter = word->hasSpaceAfter();
        words.push_back(std::move(w));
    }
    return words;
}

} // namespace qrmpdf
