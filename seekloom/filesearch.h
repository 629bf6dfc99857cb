// The file search of the find-in-files control: the line reader, the
// matching of one file's lines and the hit records, and the folder walk
// that hands files to it. The control runs them on its worker; the
// command-line tool runs them directly.
#pragma once

#include "seekloom/csearchpattern.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace seekloom {

// One accepted match.
struct FindHit
{
    QString FilePath;     // the searched file (an office document's own path), whole
    int LineNumber = 0;   // from 1
    int ColumnNumber = 0; // byte offset of the match start in the line, from 1
    QByteArray TextFound; // the line from the match start on, at most 2046 bytes
};

// Messages the search reports (the control's OnError numbers).
enum SearchMessage : int {
    MsgUnableToOpenFile = 504,
    MsgLongLine = 505,
};

// What the file search asks of its caller while it runs.
class SearchSink
{
public:
    virtual ~SearchSink() = default;
    // Tested before every record: once set, no further record is made.
    virtual bool aborted() const = 0;
    // Read for every match.
    virtual bool wholeWordOnly() const = 0;
    virtual void addHit(FindHit hit) = 0;
    // One accepted match as the search sees it: text is the line from the
    // match start on (at most 2046 bytes), valid only during the call. The
    // default makes the record and hands it to addHit; a sink that writes
    // hits out at once takes them here without the record's copies.
    virtual void addHitText(const QString& filePath, int lineNumber, int columnNumber, const char* text, int length);
    virtual void postError(int code, const QString& detail) = 0;
};

// Reads a file line by line as the find-in-files control numbers lines: a
// line's first byte is dropped when it is a CR or LF (so CR LF is one line
// end, and an empty line ending in a single LF is taken into the next
// one); a line ends at a CR, an LF or the end of the file; the first 2048
// bytes of a line are kept; a final line end gives one more, empty, line.
class LineReader
{
public:
    static constexpr int MaxLine = 2048;

    // Takes a descriptor open for reading; does not close it.
    explicit LineReader(int fd);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line; false after the last one.
    bool next();

    const char* data() const { return m_data; }
    int length() const { return m_length; } // at most MaxLine
    bool cut() const { return m_cut; }      // the line was longer than MaxLine
    int number() const { return m_number; }
    // For a line inside the read buffer: the bytes after it that are
    // already read (the buffer end), so a caller may search ahead; null
    // for a cut line.
    const char* bufferEnd() const { return m_cut ? nullptr : m_buffer.data() + m_end; }
    // Changes whenever the buffer moves, so pointers into it are stale.
    unsigned generation() const { return m_generation; }

    // Where the next line begins, inside the read buffer; null when the
    // buffer holds nothing more yet.
    const char* position() const { return m_begin < m_end ? m_buffer.data() + m_begin : nullptr; }
    const char* readEnd() const { return m_buffer.data() + m_end; }
    // Counts off, without handing them out, the whole lines that end before
    // target (a place in the read buffer), where that can be done in bulk:
    // lines ending in a single LF, no empty line, none longer than MaxLine.
    // Elsewhere it stops, and next() takes the lines one by one.
    void skipBefore(const char* target);

private:
    bool fill();
    const char* findLineEnd(const char* from);
    void invalidate();

    int m_fd;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_done = false;
    unsigned m_generation = 0;
    const char* m_nextLf = nullptr;
    const char* m_nextCr = nullptr;
    bool m_lfKnown = false;
    bool m_crKnown = false;

    const char* m_data = nullptr;
    int m_length = 0;
    bool m_cut = false;
    int m_number = 0;
    QByteArray m_long;
};

// Searches the bytes of readPath and files every accepted match under
// filePath (they differ for an office document read through its text
// copy). A file that cannot be opened, or is no regular file, reports 504
// with filePath; the first cut line reports 505 once.
void searchFileBytes(const QString& readPath, const QString& filePath, const CSearchPattern& pattern, SearchSink& sink);
// The same with the path to read as the file system's own bytes.
void searchFileBytes(const QByteArray& readPath, const QString& filePath, const CSearchPattern& pattern,
                     SearchSink& sink);

// The matches of one line (text up to its first NUL byte), as records.
void searchLine(const char* line, int length, int lineNumber, const QString& filePath, const CSearchPattern& pattern,
                SearchSink& sink);

// True when localPath names something that exists and is no regular file
// (a pipe, a device, a socket, a folder), also through a link: a file the
// office must never be handed.
bool isSpecialFile(const QByteArray& localPath);

// A hit's file path as the first field of a tab-separated hit line: its
// bytes, with a tab, CR or LF (all legal in file names) written as "?", so
// that the path neither splits the line nor moves the other fields.
QByteArray hitFileField(const QString& filePath);

// True when the byte ends a word: a blank or punctuation of the "C"
// locale. Bytes above 127 are word characters, so UTF-8 words stay whole.
bool isWordBoundary(unsigned char b);

// The file-type test: true when the list holds ".*"; otherwise the
// upper-cased extension of name (from its last ".") must occur in the
// upper-cased list as a substring.
bool MatchesFileTypes(const QString& name, const QString& types);

// What the folder walk asks of its caller.
class WalkClient
{
public:
    virtual ~WalkClient() = default;
    virtual bool aborted() const = 0;
    virtual QString fileTypes() const = 0;
    virtual bool lookInSubfolders() const = 0;
    // After every entry of a folder's own listing.
    virtual void pauseAfterEntry() = 0;
    // The walk hands every file here: path as text, and localPath, the
    // bytes that name it in the file system, which a name that is no
    // valid UTF-8 cannot be rebuilt from.
    virtual void searchLocalFile(const QString& path, const QByteArray& localPath) = 0;
    // A file named by its text alone.
    void searchFile(const QString& path);
};

// Walks folder (ending with "/"): its own files whose names match the
// type list first, in name order without regard to case, then (when the
// client asks for it) each subfolder the same way, depth first. Files are
// regular files or links to them; only real folders are entered, so a
// loop of folder links cannot keep the walk going. Folders are entered by
// the bytes their listing gave, so every name is reached.
void searchFolder(const QString& folder, WalkClient& client);

} // namespace seekloom
