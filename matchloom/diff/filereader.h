#pragma once
// Reading the two files of a pair and preparing them for the search: binary
// test, identical ends set aside, lines split and given class numbers.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace matchloom::diff {

struct DiffFile;
struct DiffSettings;

// Reads the whole file into its buffer; text mode (CR LF to LF, byte 26
// ends the text) unless text only is on. False on a read error.
bool readWholeFile(DiffFile& file, const DiffSettings& settings);
// The same for a text in memory: copied as if read from a file.
void setText(DiffFile& file, std::string_view text, const DiffSettings& settings);

// 1 when the pair is to be compared as bytes, 0 when prepared as text, -1
// when a file has more lines than the search can index.
// Both files must already be read. classLimit receives one more than the
// highest class number.
int LoadFilePair(DiffFile files[2], bool pretendBinary, const DiffSettings& settings, std::int32_t& classLimit);

// The byte comparison of a pair: 0 same, 1 different.
int compareBytes(const DiffFile files[2]);

// 0 when the lines count as equal under the settings, 1 otherwise. Both
// lines must end with a line feed in memory.
int LinesDiffer(const char* a, std::size_t lengthA, const char* b, std::size_t lengthB, const DiffSettings& settings);

} // namespace matchloom::diff
