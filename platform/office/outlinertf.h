// The outline of a presentation as rich text: the text of every shape with
// a text frame (group items included), slide by slide, paragraph by
// paragraph, with each run's font size, bold, italic, underline and colour.
// The presentation application's own rich-text save format; LibreOffice has
// no filter for it, so the office layer writes it.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace platform::office {

struct OutlineRun
{
    QString text;      // a line break inside a paragraph is '\n'
    double sizePt = 0; // 0: the default size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int rgb = -1; // 0xRRGGBB, -1 automatic
};

struct OutlineParagraph
{
    std::vector<OutlineRun> runs;
};

// One slide: its paragraphs in shape order.
using OutlineSlide = std::vector<OutlineParagraph>;

QByteArray outlineRtf(const std::vector<OutlineSlide>& slides);

} // namespace platform::office
