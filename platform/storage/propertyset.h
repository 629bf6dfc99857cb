// The summary-information property set ("\005SummaryInformation"): reading
// the 8-bit string properties, and writing a small set (tests, workbooks).
#ifndef PLATFORM_STORAGE_PROPERTYSET_H
#define PLATFORM_STORAGE_PROPERTYSET_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::storage {

inline constexpr char kSummaryInformationStream[] = "\005SummaryInformation";
inline constexpr std::uint16_t kVtLpstr = 0x1E;
inline constexpr std::uint16_t kVtLpwstr = 0x1F;

// The raw bytes of each property of the summary-information section whose
// type is VT_LPSTR, cut at the first NUL, by property id. Properties of any
// other type are left out; a damaged set gives what was read before the fault.
std::map<std::uint32_t, std::string> readSummaryStrings(const std::vector<std::uint8_t>& stream);

struct PropertyValue
{
    std::uint16_t type = kVtLpstr; // VT_LPSTR or VT_LPWSTR
    std::string text;              // bytes for VT_LPSTR, UTF-8 for VT_LPWSTR
};

// A summary-information stream holding the given string properties.
std::vector<std::uint8_t> makeSummaryInformation(const std::map<std::uint32_t, PropertyValue>& props);

} // namespace platform::storage

#endif
