#include "rtfwriter.h"
#include <QTextDocument>
QByteArray RtfWriter::write(const QTextDocument& document, int from, int to, bool finalMark) { return QByteArray(); }
QByteArray RtfWriter::writeDocument(const QTextDocument& document) { return write(document, 0, document.characterCount() - 1, true); }
