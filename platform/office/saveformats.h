// The word processor's save-format numbers and the LibreOffice export
// filters that write them. Callers pass the numbers unchanged; only this
// table knows the filters.
#pragma once

#include <QString>
#include <optional>

namespace platform::office {

struct SaveFilter
{
    QString filterName;
    // FilterOptions of the store call; empty for none.
    QString filterOptions;
    // Plain-text formats are written without a byte-order mark, as the
    // word processor writes them.
    bool stripUtf8Bom = false;
    // The export lays out pages (PDF), which needs the document in a view.
    bool needsView = false;
};

// The filter for a save-format number; none for a number this build cannot
// write (the web archive, XPS, the flat XML packages, unknown numbers).
std::optional<SaveFilter> wordSaveFilter(int fileFormat);

} // namespace platform::office
