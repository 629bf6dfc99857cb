#pragma once
// Comparison of two paths: two files, or the same-named files of two
// folders (one level, regular files only).

#include <string>
#include <vector>

namespace matchloom::diff {

struct DiffSettings;

// Compares two paths: 0 same, 1 different, 2 trouble. At the top level the
// folders are null and the names are the paths; inside a folder walk a null
// name is an entry that its folder lacks.
int ComparePaths(const std::string* folder0, const std::string* name0, const std::string* folder1,
                 const std::string* name1, int depth, const DiffSettings& settings);

int DiffFolderPair(const std::string& folder0, const std::string& folder1, int depth, const DiffSettings& settings);

// The folder's entry names in listing order, without names that begin with
// "."; false when the path is empty, not a folder or cannot be listed.
bool ListFolder(const std::string& path, std::vector<std::string>& names);

// The folder, then "/" unless it already ends with a separator, then the name.
std::string FolderFilePath(const std::string& folder, const std::string& name);

} // namespace matchloom::diff
