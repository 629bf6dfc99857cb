// libFuzzer entry for the RTF reader (clang only, outside the default
// build): every input is read into a fresh document and written out again.
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    QTextCursor cursor(&doc);
    RtfReader::read(input, cursor);
    const QByteArray out = RtfWriter::writeDocument(doc);
    if (!RtfReader::looksLikeRtf(out))
        std::abort();
    return 0;
}
