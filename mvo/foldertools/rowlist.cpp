/*
 * Reads the list one character at a time and holds each number back in pending until the next
 * separator shows whether it stands alone or starts a range. In "2-4,6,10" the first comma emits
 * 2, 3, 4, then 6 waits and goes out together with 10 at the end.
 */
#include "mvo/foldertools/rowlist.h"

namespace {

const long kNone = -1;

// A token as a whole number: digits, with blanks around them; kNone for
// anything else.
long wholeNumber(const QString& token)
{
    const QString t = token.trimmed();
    // Nine digits at most, so 999999999 is the largest value and a 32-bit long cannot overflow.
    if (t.isEmpty() || t.size() > 9)
        return kNone;
    long value = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return kNone;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

std::vector<long> RowListNumbersClassic(const QString& list, long maxNumber)
{
    std::vector<long> numbers;
    long pending = kNone;
    bool range = false;
    QString token;
    // Ends a waiting number with a second one, either as a range or as two single numbers.
    // maxNumber limits ranges only.
    const auto emitPair = [&](long end) {
        if (range) {
            for (long n = pending; n <= end && n <= maxNumber; ++n)
                numbers.push_back(n);
            range = false;
        } else {
            numbers.push_back(pending);
            numbers.push_back(end);
        }
        pending = kNone;
    };
    for (const QChar c : list) {
        if (c == QLatin1Char('-')) {
            range = true;
            if (pending != kNone)
                numbers.push_back(pending);
            pending = wholeNumber(token);
            token.clear();
        } else if (c == QLatin1Char(',')) {
            if (!token.isEmpty()) {
                const long number = wholeNumber(token);
                if (pending == kNone) {
                    pending = number;
                } else if (number != kNone) {
                    emitPair(number);
                } else {
                    // A bad piece releases the waiting number and ends the range: "3-x,5" gives 3
                    // and 5.
                    numbers.push_back(pending);
                    pending = kNone;
                    range = false;
                }
            }
            token.clear();
        } else {
            token += c;
        }
    }
    const long last = token.isEmpty() ? kNone : wholeNumber(token);
    if (pending != kNone && last != kNone)
        emitPair(last);
    else if (pending != kNone)
        numbers.push_back(pending);
    else if (last != kNone)
        numbers.push_back(last);
    return numbers;
}
