// The flat PDF text-extraction library over poppler's C++ interface.
// poppler gives each page's words with their boxes, font sizes and font
// names (page::text_list with font information); pdflayout.cpp puts them
// in lines, blocks and reading order by the process-wide layout values,
// and the writers below turn the layout into a text or an HTML file.
#include "platform/qrmpdf/qrmpdf.h"
#include "platform/qrmpdf/pdfdocument.h"
#include "platform/qrmpdf/pdflayout.h"
#if defined(QRMPDF_POPPLER_CORE)
#include "platform/qrmpdf/coretext.h"
#endif

#include "platform/core/readfiles.h"
#include "platform/core/safesavefile.h"

#include <cerrno>
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qrmpdf {
namespace {

// Everything the process shares: the layout values, the page-break text,
// the quiet switch and the open documents. One lock keeps conversions
// apart, since the values apply to the whole process.
struct State
{
    std::recursive_mutex lock;
    LayoutSettings settings;
    std::string pageBreak;
    bool quiet = true;
    int32_t nextHandle = 0;
    std::map<int32_t, std::unique_ptr<poppler::document>> documents;
#if defined(QRMPDF_POPPLER_CORE)
    // The same file opened by poppler's core at the same moment, for the
    // text output; missing where the core could not open it.
    std::map<int32_t, CoreDocumentPtr> textDocuments;
#endif
};

void diagnostics(const std::string& message, void* closure)
{
    const auto* state = static_cast<const State*>(closure);
    if (!state->quiet)
        std::fprintf(stderr, "qrmpdf: %s\n", message.c_str());
}

State& state()
{
    static State* s = [] {
        auto* created = new State;
        poppler::set_debug_error_function(diagnostics, created);
        return created;
    }();
    return *s;
}

int setValue(double LayoutSettings::*member, double value)
{
    // A value that is not a number would make every comparison false and
    // every bucket undefined; it is refused and the old value stays.
    if (!std::isfinite(value))
        return 0;
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.settings.*member = value;
    return 1;
}

poppler::document* documentOf(const int32_t* handle)
{
    if (!handle)
        return nullptr;
    State& s = state();
    const auto it = s.documents.find(*handle);
    return it == s.documents.end() ? nullptr : it->second.get();
}

// True when the file is a readable regular file whose first kilobyte
// holds the PDF header.
bool looksLikePdf(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st
    {};
    char head[1024];
    ssize_t got = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got <= 0)
        return false;
    return std::string(head, static_cast<size_t>(got)).find("%PDF-") != std::string::npos;
}

// Pages first..last as the caller gave them, bound to the document: 0 is
// the first or last page; anything outside the document is refused.
bool pageRange(int first, int last, int count, int* from, int* to)
{
    if (first < 0 || last < 0 || count <= 0)
        return false;
    *from = first == 0 ? 1 : first;
    *to = last == 0 ? count : last;
    return *from <= *to && *to <= count;
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string fileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class Writer
{
public:
    virtual ~Writer() = default;
    virtual void begin(std::string&) {}
    virtual void page(std::string& out, const PageLayout& layout, int number, const std::string& pageBreak) = 0;
    virtual void end(std::string&) {}
};

class TextWriter : public Writer
{
public:
    // Lines end in LF; an empty line separates blocks; the page-break
    // text, when there is one, stands on a line of its own after a page.
    void page(std::string& out, const PageLayout& layout, int, const std::string& pageBreak) override
    {
        bool firstBlock = true;
        for (const Block& b : layout.blocks) {
            if (!firstBlock)
                out.push_back('\n');
            firstBlock = false;
            for (const Line& l : b.lines) {
                out += lineText(l);
                out.push_back('\n');
            }
        }
        if (!pageBreak.empty()) {
            out += pageBreak;
            out.push_back('\n');
        }
    }
};

class HtmlWriter : public Writer
{
public:
    explicit HtmlWriter(std::string title)
        : m_title(std::move(title))
    {}

    void begin(std::string& out) override
    {
        out += "<!DOCTYPE html>\n<html>\n<head>\n"
               "<meta http-equiv='Content-Type' content='text/html; charset=utf-8'>\n<title>";
        out += htmlEscaped(m_title);
        out += "</title>\n</head>\n<body>\n";
    }

    // Every text of the document is escaped: a PDF may hold markup.
    void page(std::string& out, const PageLayout& layout, int number, const std::string& pageBreak) override
    {
        out += "<div class='page' id='page";
        out += std::to_string(number);
        out += "'>\n";
        for (const Block& b : layout.blocks) {
            out += "<p>";
            bool firstLine = true;
            for (const Line& l : b.lines) {
                if (!firstLine)
                    out += "<br>\n";
                firstLine = false;
                for (const LaidWord& lw : l.words) {
                    if (lw.blankBefore)
                        out.push_back(' ');
                    const char* tag = lw.script == Script::Superscript ? "sup"
                                      : lw.script == Script::Subscript ? "sub"
                                                                       : nullptr;
                    if (tag)
                        out += std::string("<") + tag + ">";
                    out += htmlEscaped(lw.word.text);
                    if (tag)
                        out += std::string("</") + tag + ">";
                }
            }
            out += "</p>\n";
        }
        if (!pageBreak.empty())
            out += "<p class='pagebreak'>" + htmlEscaped(pageBreak) + "</p>\n";
        out += "</div>\n";
    }

    void end(std::string& out) override { out += "</body>\n</html>\n"; }

private:
    std::string m_title;
};

// The words of a page for the text and HTML files: from poppler's core
// text output where the library was built with it and the core opened
// the document, else from the C++ interface's word list (the same words).
PageText textPageWords(State& s, const poppler::document& doc, const int32_t* handle, int index)
{
#if defined(QRMPDF_POPPLER_CORE)
    const auto it = s.textDocuments.find(*handle);
    if (it != s.textDocuments.end()) {
        PageText result;
        std::unique_ptr<poppler::page> page(doc.create_page(index));
        if (!page)
            return result;
        result.height = page->page_rect().height();
        result.words = coreWords(*it->second, index);
        return result;
    }
#else
    (void)s;
    (void)handle;
#endif
    return pageWords(doc, index);
}

// Writes the range through the writer into outPath; removes a partly
// written file.
int convert(int first, int last, int32_t* handle, const char* outPath, Writer& writer)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    poppler::document* doc = documentOf(handle);
    if (!doc || !outPath || !*outPath)
        return 0;
    int from = 0;
    int to = 0;
    if (!pageRange(first, last, doc->pages(), &from, &to))
        return 0;

    // Through the safe save: a failure keeps the earlier file whole, and
    // errno tells the caller why.
    platform::safesave::SafeSaveFile out(outPath);
    int error = out.open();
    std::string chunk;
    writer.begin(chunk);
    for (int n = from; n <= to && error == 0; ++n) {
        PageText text = textPageWords(s, *doc, handle, n - 1);
        writer.page(chunk, layoutPage(std::move(text.words), text.height, s.settings), n, s.pageBreak);
        error = out.write(chunk.data(), chunk.size());
        chunk.clear();
    }
    writer.end(chunk);
    if (error == 0)
        error = out.write(chunk.data(), chunk.size());
    if (error == 0)
        error = out.commit();
    if (error == 0)
        return 1;
    out.discard();
    errno = error;
    return 0;
}

// poppler's ustring holds UTF-16; its own to_utf8 opens an iconv
// converter for every word, which costs more than the whole layout.
void appendUtf8(std::string& out, const poppler::ustring& text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD; // a lone surrogate
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
}

} // namespace

PageText pageWords(const poppler::document& doc, int index)
{
    PageText result;
    std::unique_ptr<poppler::page> page(doc.create_page(index));
    if (!page)
        return result;
    result.height = page->page_rect().height();
    std::vector<poppler::text_box> boxes = page->text_list(poppler::page::text_list_include_font);
    result.words.reserve(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        const poppler::text_box& box = boxes[i];
        Word w;
        appendUtf8(w.text, box.text());
        if (w.text.empty())
            continue;
        const poppler::rectf r = box.bbox();
        w.x0 = r.left();
        w.y0 = r.top();
        w.x1 = r.right();
        w.y1 = r.bottom();
        w.fontSize = box.has_font_info() ? box.get_font_size() : 0;
        if (box.has_font_info())
            w.fontName = box.get_font_name();
        w.listIndex = static_cast<int>(i);
        w.spaceAfter = box.has_space_after();
        result.words.push_back(std::move(w));
    }
    return result;
}

std::string pdfPassword(const std::string& password)
{
    // A PDF password is at most 127 bytes of UTF-8 (longer ones are cut
    // there by the format's own rule); poppler's AES-256 key derivation
    // overflows its stack on anything longer.
    constexpr std::size_t kMaxPasswordBytes = 127;
    return password.substr(0, kMaxPasswordBytes);
}

std::unique_ptr<poppler::document> loadDocument(const std::string& path, const std::string& owner,
                                                const std::string& user)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return std::unique_ptr<poppler::document>(
        poppler::document::load_from_file(path, pdfPassword(owner), pdfPassword(user)));
}

LayoutSettings currentSettings()
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    return s.settings;
}

} // namespace qrmpdf

using namespace qrmpdf;

extern "C" {

int OpenPDF(const char* path, int ignoreProtect, const char* userPassword, const char* ownerPassword, int32_t* handle)
{
    if (handle)
        *handle = 0;
    if (!path || !handle || !looksLikePdf(path))
        return QRMPDF_CANNOT_OPEN;
    const std::string user = pdfPassword(userPassword ? userPassword : "");
    const std::string owner = pdfPassword(ownerPassword ? ownerPassword : "");

    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    std::unique_ptr<poppler::document> doc = loadDocument(path, owner, user);
    if (!doc)
        return QRMPDF_DAMAGED;
    platform::readfiles::record(path);
    if (doc->is_locked())
        doc->unlock(owner, user);
    if (doc->is_locked())
        return QRMPDF_BAD_PASSWORD;
    if (doc->pages() <= 0)
        return QRMPDF_BAD_CATALOG;
    if (ignoreProtect == 0 && !doc->has_permission(poppler::perm_copy))
        return QRMPDF_NO_PERMISSION;

    do {
        s.nextHandle = s.nextHandle == INT32_MAX ? 1 : s.nextHandle + 1;
    } while (s.documents.count(s.nextHandle));
    s.documents.emplace(s.nextHandle, std::move(doc));
#if defined(QRMPDF_POPPLER_CORE)
    if (CoreDocumentPtr text = openCoreDocument(path, owner, user))
        s.textDocuments.emplace(s.nextHandle, std::move(text));
#endif
    *handle = s.nextHandle;
    return QRMPDF_OPENED;
}

int GetNumPages(int32_t* handle)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    poppler::document* doc = documentOf(handle);
    return doc ? doc->pages() : 0;
}

int ConvertPDFToTextFile(int firstPage, int lastPage, int32_t* handle, const char* outPath)
{
    TextWriter writer;
    return convert(firstPage, lastPage, handle, outPath, writer);
}

int ConvertPDFToHTMLFile(int firstPage, int lastPage, int32_t* handle, const char* outPath)
{
    HtmlWriter writer(outPath ? fileNameOf(outPath) : std::string());
    return convert(firstPage, lastPage, handle, outPath, writer);
}

int ClosePDF(int32_t* handle)
{
    if (!handle)
        return 0;
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
#if defined(QRMPDF_POPPLER_CORE)
    s.textDocuments.erase(*handle);
#endif
    const bool found = s.documents.erase(*handle) > 0;
    *handle = 0;
    return found ? 1 : 0;
}

int SetPageBreakString(const char* text)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.pageBreak = text ? text : "";
    return 1;
}

int SetErrQuiet(int quiet)
{
    State& s = state();
    std::lock_guard<std::recursive_mutex> guard(s.lock);
    s.quiet = quiet != 0;
    return 1;
}

#define QRMPDF_SETTER(name, member)                                                                                    \
    int name(double value)                                                                                             \
    {                                                                                                                  \
        return setValue(&LayoutSettings::member, value);                                                               \
    }

QRMPDF_SETTER(SetwordMinSpaceWidth, wordMinSpaceWidth)
QRMPDF_SETTER(SetwordMaxSpaceWidth, wordMaxSpaceWidth)
QRMPDF_SETTER(SetwordDefMinSpaceWidth, wordDefMinSpaceWidth)
QRMPDF_SETTER(SetwordDefMaxSpaceWidth, wordDefMaxSpaceWidth)
QRMPDF_SETTER(SetdupMaxDeltaX, dupMaxDeltaX)
QRMPDF_SETTER(SetdupMaxDeltaY, dupMaxDeltaY)
QRMPDF_SETTER(SetlineOverlapSlack, lineOverlapSlack)
QRMPDF_SETTER(SetlineMaxBaselineDelta, lineMaxBaselineDelta)
QRMPDF_SETTER(SetlineMaxFontSizeRatio, lineMaxFontSizeRatio)
QRMPDF_SETTER(SetlineMinDeltaX, lineMinDeltaX)
QRMPDF_SETTER(SetlineMinSubscriptOverlap, lineMinSubscriptOverlap)
QRMPDF_SETTER(SetlineMinSuperscriptOverlap, lineMinSuperscriptOverlap)
QRMPDF_SETTER(SetlineMinSuperscriptFontSizeRatio, lineMinSuperscriptFontSizeRatio)
QRMPDF_SETTER(SetlineMaxSuperscriptFontSizeRatio, lineMaxSuperscriptFontSizeRatio)
QRMPDF_SETTER(SetlineMinSubscriptFontSizeRatio, lineMinSubscriptFontSizeRatio)
QRMPDF_SETTER(SetlineMaxSubscriptFontSizeRatio, lineMaxSubscriptFontSizeRatio)
QRMPDF_SETTER(SetlineMaxSubscriptDeltaX, lineMaxSubscriptDeltaX)
QRMPDF_SETTER(SetlineMaxSuperscriptDeltaX, lineMaxSuperscriptDeltaX)
QRMPDF_SETTER(SetblkMaxSpacing, blkMaxSpacing)
QRMPDF_SETTER(SetblkMaxFontSizeRatio, blkMaxFontSizeRatio)
QRMPDF_SETTER(SetblkOverlapSlack, blkOverlapSlack)
QRMPDF_SETTER(SetflowMaxDeltaY, flowMaxDeltaY)

} // extern "C"
