#include "matchloom/diff/ignorepattern.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace matchloom::diff {

namespace {

// The C locale for the calling thread while a pattern is compiled or
// searched: under a UTF-8 locale "." would not match a lone byte >= 128.
class CLocaleScope
{
public:
    CLocaleScope()
    {
        static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (cLocale != locale_t(nullptr))
            m_previous = uselocale(cLocale);
    }
    ~CLocaleScope()
    {
        if (m_previous != locale_t(nullptr))
            uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = locale_t(nullptr);
};

} // namespace

IgnorePattern::IgnorePattern(std::string_view text)
{
    std::memset(&m_buffer, 0, sizeof m_buffer);
    m_buffer.fastmap = static_cast<char*>(std::malloc(256));
    m_buffer.translate = nullptr;
    CLocaleScope locale;
    // The syntax bits are a process-wide variable of the library; set them
    // before every compile so that nobody else's choice leaks in.
    re_syntax_options = 0;
    const char* error = re_compile_pattern(text.data(), text.size(), &m_buffer);
    m_valid = error == nullptr;
}

IgnorePattern::~IgnorePattern()
{
    regfree(&m_buffer);
}

bool IgnorePattern::matches(const char* text, std::size_t length) const
{
    if (!m_valid || length > std::size_t(INT_MAX))
        return false;
    CLocaleScope locale;
    const int n = int(length);
    return re_search(&m_buffer, text, n, 0, n, nullptr) >= 0;
}

} // namespace matchloom::diff
