// Shared steps of the typed settings: the profile read with its 500-character
// buffer, the report line, and the protected form of password values.
#pragma once

#include <QString>

class QIODevice;

namespace comparefiles::settingsio {

// Reads key from section with a default text, through a 500-character
// buffer cut at its first NUL (so at most 499 characters arrive).
QString readValue(const QString& file, const QString& section, const QString& key, const QString& def);
void writeValue(const QString& file, const QString& section, const QString& key, const QString& value);
// "   <description> = <value>" ended by CR LF.
void writeReportLine(QIODevice& out, const QString& description, const QString& value);

// Password values: stored protected for the current user; an empty value
// stays empty; a stored value without the protection marker (an older file)
// is taken as it stands; a marked value that cannot be opened reads empty.
QString protectValue(const QString& clear);
QString unprotectValue(const QString& stored);
// What a report shows of a password: nothing of its content.
QString maskedValue(const QString& clear);

} // namespace comparefiles::settingsio
