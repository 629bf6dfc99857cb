#include "rtfreader.h"
#include <QTextCursor>
bool RtfReader::looksLikeRtf(const QByteArray& data) { return data.trimmed().startsWith("{\\rtf"); }
bool RtfReader::read(const QByteArray& data, QTextCursor& cursor, QString* error) { return false; }
