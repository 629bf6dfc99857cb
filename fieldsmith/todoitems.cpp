// Item lists: parsing, membership and field picking.
#include "todoitems.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace fieldsmith {

namespace {

// Longest item text kept; characters beyond it are ignored (the number is
// read from the start of the item anyway).
constexpr std::size_t kItemText = 199;
// No more items are read once this many ints are stored.
constexpr int kLastStart = kToDoInts - 2;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Leading white space, an optional sign, then the digits up to the first
// other character; no digits reads as 0, and a number beyond int clamps.
int itemNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at 2147483648 on each digit keeps the multiplication from overflowing however
        // long the item is, and still lets a negated value reach INT_MIN. Without a sign,
        // "99999999999" ends as 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

int fillToDoItems(const char* list, int* pairs, int largest)
{
    if (list == nullptr || *list == '\0' || pairs == nullptr)
        return 0;
    // A star anywhere overrides the rest, so "3,*" gives the single pair (1, largest).
    if (std::strchr(list, '*') != nullptr) {
        pairs[0] = 1;
        pairs[1] = largest;
        return 1;
    }

    std::string item;
    int stored = 0;
    bool rangeOpen = false;
    bool readToEnd = false;
    // The terminating zero is handled as a separator, so the last item is stored by the same code.
    // One pass stores at most two ints, which is why starting at kLastStart still stays inside the
    // array.
    for (const char* p = list; stored <= kLastStart; ++p) {
        const char c = *p;
        if (c != ',' && c != '-' && c != '\0') {
            if (item.size() < kItemText)
                item += c;
            continue;
        }
        // A dash stores the lower end alone and the next number closes the pair: "1-3,5" becomes
        // 1,3,5,5 and returns 2. With nothing before the dash the lower end is 0, so "-5" means 0
        // to 5.
        if (c == '-') {
            pairs[stored++] = itemNumber(item);
            item.clear();
            rangeOpen = true;
        } else if (!item.empty()) {
            const int number = itemNumber(item);
            pairs[stored++] = number;
            if (!rangeOpen)
                pairs[stored++] = number;
            rangeOpen = false;
            item.clear();
        }
        if (c == '\0') {
            readToEnd = true;
            break;
        }
    }
    // The closing -1,-1 pair is written only if it fits and is not part of the returned count.
    if (readToEnd && stored + 2 <= kToDoInts) {
        pairs[stored] = -1;
        pairs[stored + 1] = -1;
    }
    // "3-" leaves a range open and "1-2-3" stores three ints; both return 0, although pairs has
    // already been written to.
    if (rangeOpen || stored % 2 != 0)
        return 0;
    return stored / 2;
}

bool isValidToDo(const int* pairs, int number, int count)
{
    if (pairs == nullptr)
        return false;
    // The cap keeps the index within kToDoInts even for a larger count.
    count = std::min(count, kToDoInts / 2);
    for (int i = 0; i < count; ++i) {
        // Both ends are included; a reversed range such as "5-3" matches nothing.
        if (pairs[2 * i] <= number && number <= pairs[2 * i + 1])
            return true;
    }
    return false;
}

bool getCsvFields(std::string_view line, int a, int b, std::string& dest)
{
    dest.clear();
    if (line.empty() || a < 1 || b < 1)
        return false;
    const int first = std::min(a, b);
    const int last = std::max(a, b);

    std::size_t start = 0;
    for (int field = 1; field < first; ++field) {
        const std::size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            return false;
        start = comma + 1;
    }
    std::size_t end = start;
    for (int field = first;; ++field) {
        const std::size_t comma = line.find(',', end);
        // Fields missing at the end are tolerated: fields 2 to 9 of "a,b,c" give "b,c".
        if (comma == std::string_view::npos) {
            end = line.size();
            break;
        }
        if (field == last) {
            end = comma;
            break;
        }
        // Stepping over the comma without ending the copy keeps the separators between the picked
        // fields.
        end = comma + 1;
    }
    dest.assign(line.substr(start, end - start));
    return true;
}

} // namespace fieldsmith
