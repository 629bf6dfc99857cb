// File helpers of the spreadsheet conversion control: existence tests,
// folder of a path, the private folder of joined sheets, and the names of per-sheet output files.
// Paths are split at "/".
#pragma once

#include <QString>

#include <optional>

namespace gridmorph {

// False for an empty path; otherwise whether a file of that path (leading
// and trailing blanks removed) exists, hidden and read-only files included.
bool FileExists(const QString& path);

// Whether a folder of that path exists.
bool FolderExists(const QString& path);

// The path up to and including its last "/"; empty when it has none.
QString FolderOfPath(const QString& path);

// A folder of this run's own for the files of single sheets that are
// joined into one target; it goes with everything in it when this ends.
// Not made when not wanted, or when no private folder can be made.
class PrivateParts
{
public:
    explicit PrivateParts(bool wanted);
    ~PrivateParts();
    PrivateParts(const PrivateParts&) = delete;
    PrivateParts& operator=(const PrivateParts&) = delete;
    bool isValid() const { return !m_folder.isEmpty(); }
    // The target's name in the folder.
    QString pathFor(const QString& target) const;
    bool holds(const QString& path) const;

private:
    QString m_folder;
};

// Names of the per-sheet files of one target: folder, base name, "-", the
// sheet's label, and the target's extension when it has one.
class PerSheetName
{
public:
    explicit PerSheetName(const QString& target);

    // The file of one sheet. "/", "\" and NUL in the label become "_", so
    // a sheet name can never leave the target's folder; the labels "." and
    // ".." are refused (none).
    std::optional<QString> forLabel(const QString& label) const;

private:
    QString m_folder;
    QString m_base;
    QString m_extension;
};

} // namespace gridmorph
