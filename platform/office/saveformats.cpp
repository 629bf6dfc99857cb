// Save formats of the word processor mapped to LibreOffice Writer filters.
#include "platform/office/saveformats.h"

namespace platform::office {

std::optional<SaveFilter> wordSaveFilter(int fileFormat)
{
    // Plain text is CR LF text; "ANSI" is UTF-8 on this platform.
    const SaveFilter text{QStringLiteral("Text (encoded)"), QStringLiteral("UTF8,CRLF,,"), true};
    const SaveFilter docx{QStringLiteral("MS Word 2007 XML"), QString(), false};
    const SaveFilter html{QStringLiteral("HTML (StarWriter)"), QString(), false};
    switch (fileFormat) {
    case 0: return SaveFilter{QStringLiteral("MS Word 97"), QString(), false};
    case 1: return SaveFilter{QStringLiteral("MS Word 97 Vorlage"), QString(), false};
    case 2:
    case 3: // soft line wraps cannot be reproduced; the text is the same
        return text;
    case 4:
    case 5: // DOS text
        return SaveFilter{QStringLiteral("Text (encoded)"), QStringLiteral("IBM_437,CRLF,,"), false};
    case 6: return SaveFilter{QStringLiteral("Rich Text Format"), QString(), false};
    case 7: // Unicode text: UTF-16 with its byte-order mark
        return SaveFilter{QStringLiteral("Text (encoded)"), QStringLiteral("UNICODE,CRLF,,"), false};
    case 8:
    case 10: // filtered HTML
        return html;
    case 11: return SaveFilter{QStringLiteral("MS Word 2003 XML"), QString(), false};
    case 12:
    case 16: // the default format
        return docx;
    case 13: return SaveFilter{QStringLiteral("MS Word 2007 XML VBA"), QString(), false};
    case 14:
    case 15: return SaveFilter{QStringLiteral("MS Word 2007 XML Template"), QString(), false};
    case 17: return SaveFilter{QStringLiteral("writer_pdf_Export"), QString(), false, true};
    case 23: return SaveFilter{QStringLiteral("writer8"), QString(), false};
    case 24: return SaveFilter{QStringLiteral("Office Open XML Text"), QString(), false};
    default: return std::nullopt;
    }
}

} // namespace platform::office
