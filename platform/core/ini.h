// Profile-string settings files with the Windows rules: case-insensitive
// section and key names (first match wins), blanks trimmed, one pair of
// enclosing quotes stripped, ";" comments, in-place update, CR LF, UTF-8
// (a line that is not UTF-8 is read as Windows-1252 and, unless changed,
// written back as it was).
// Every call looks at the file itself (a read reuses an earlier parse only
// while the file is unchanged); a write is a locked read-modify-write with an
// atomic replace, so several processes may share one file. A write of a value
// the file already holds, as it would be written, leaves the file alone.
#pragma once

#include "platform/core/platformexport.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::ini {

// Value of key in section, or def when missing. The result is cut to
// bufferSize - 1 characters, as a fixed read buffer would.
QString readString(const QString& file, const QString& section, const QString& key, const QString& def,
                   int bufferSize = 500);
// Optional sign and leading digits; def when missing, 0 when not a number.
int readInt(const QString& file, const QString& section, const QString& key, int def);
// Writes (or replaces) one value. Returns false when the file cannot be written.
bool writeString(const QString& file, const QString& section, const QString& key, const QString& value);
// Writes several values of one section in one locked update.
bool writeStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values);
// A value of the section as the file holds it at the time of the call, or
// def; not cut to any buffer size.
using SectionReader = std::function<QString(const QString& key, const QString& def)>;
// One locked read-modify-write of a section, for lists that several
// processes add to: change() reads the current values through read and
// returns the values to write (none: the file is left alone).
bool updateSection(const QString& file, const QString& section,
                   const std::function<QList<QPair<QString, QString>>(const SectionReader& read)>& change);
// Removes one key; an empty key removes the whole section.
bool deleteKey(const QString& file, const QString& section, const QString& key);
// Key names of a section in file order.
QStringList keys(const QString& file, const QString& section);
// Section names in file order.
QStringList sections(const QString& file);

// Collects the writes (writeString, writeStrings) this thread makes while
// it lives and stores them with one locked update per file when it ends,
// as writeStrings does for one section: for code that saves many values
// one at a time. Such a write answers true when its arguments are valid;
// whether the files could be written is commit()'s answer. Reads on this
// thread see the collected values; other threads and processes see them
// when the batch ends, merged into the file as it is then (their own writes
// meanwhile are kept). updateSection and deleteKey store the file's
// collected writes in the same locked update as their own change. A batch
// made while another is alive on the same thread joins that one; its
// commit() stores what the two hold.
class WriteBatch
{
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Stores what has been collected so far. False when a file could not be
    // written (its collected values are then lost, as a failed write's);
    // failedFiles, when given, receives the files that could not be.
    bool commit(QStringList* failedFiles = nullptr);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

// Reads each file once and stores it once while it lives on this thread,
// for a program's start, where the windows and controls read and save their
// settings one value at a time: the first read of a file reads it, every
// later read answers from that read (with the writes this thread made
// since), and the writes are collected as a WriteBatch's and stored with
// one locked update per file when the session ends. A change another
// process makes meanwhile is not seen by this thread's reads until then,
// and is kept by the store. A session made while another lives on the same
// thread joins that one.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Stores what has been collected so far (see WriteBatch::commit); the
    // session goes on.
    bool commit();

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace platform::ini
KESTRANE_PLATFORM_API_END
