/*
 * Renders a formula's token stream, which is in postfix order, as infix text. renderFormula keeps
 * a stack of strings: an operand token pushes its text, and an operator or function token pops its
 * operands and pushes the joined text, so a complete formula leaves its text on top. Reader does
 * no bounds checks of its own, so a token's size is tested with has() before its fields are read.
 * The lambdas for references, areas and sheet prefixes hide the two layouts, chosen by ctx.biff8,
 * and names and sheets come from the lists in the context.
 */
#include "formula.h"

#include "numberformat.h"

#include <cstring>

namespace tablion {

namespace {

// One built-in function. A negative fixedArguments means that the count is not fixed; token 0x21,
// which carries no count, then can't be rendered.
struct FunctionEntry
{
    int index;
    const char* name;
    int fixedArguments;
};

const FunctionEntry kFunctions[] = {
#include "functions.inc"
};

const FunctionEntry* function(int index)
{
    for (const FunctionEntry& f : kFunctions)
        if (f.index == index)
            return &f;
    return nullptr;
}

// A code outside the table becomes #N/A, so an error token gives text whatever its code.
const char* errorText(int code)
{
    switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
    }
}

std::string columnLetters(int column)
{
    std::string s;
    column &= 0xFF;
    do {
        s.insert(s.begin(), char('A' + column % 26));
        // The -1 is there because no letter stands for zero: 25 is Z, while 26 gives A and then 26
        // / 26 - 1 = 0, another A, so AA; 255 gives IV.
        column = column / 26 - 1;
    } while (column >= 0);
    return s;
}

// A cursor over the tokens without checks: u8, u16 and f64 read whatever lies at the position, so
// has() must be asked first.
class Reader
{
public:
    Reader(const std::uint8_t* d, std::size_t n)
        : m_d(d)
        , m_n(n)
    {}
    bool has(std::size_t k) const { return m_pos + k <= m_n; }
    std::uint8_t u8() { return m_d[m_pos++]; }
    std::uint16_t u16()
    {
        const std::uint16_t v = std::uint16_t(m_d[m_pos] | (m_d[m_pos + 1] << 8));
        m_pos += 2;
        return v;
    }
    double f64()
    {
        double v;
        // The eight bytes may start at any address, where a double could not be read directly.
        std::memcpy(&v, m_d + m_pos, 8);
        m_pos += 8;
        return v;
    }
    void skip(std::size_t k) { m_pos += k; }
    bool done() const { return m_pos >= m_n; }
    const std::uint8_t* here() const { return m_d + m_pos; }

private:
    const std::uint8_t* m_d;
    std::size_t m_n;
    std::size_t m_pos = 0;
};

} // namespace

std::string functionName(int index)
{
    const FunctionEntry* f = function(index);
    return f ? f->name : std::string();
}

std::string quotedSheetName(const std::string& name)
{
    // A leading digit forces quotes although digits are fine further on: Q1 stays as it is, 2024
    // becomes '2024'. An empty name is quoted too.
    bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
        plain = plain
                && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
                    || (static_cast<unsigned char>(c) >= 0x80));
    if (plain)
        return name;
    std::string out = "'";
    for (char c : name) {
        if (c == '\'')
            out.push_back('\'');
        out.push_back(c);
    }
    return out + "'";
}

// Row and column count from 0, and a part that is not relative gets a $: row 4, column 2, with
// only the column relative, gives C$5.
std::string cellAddress(int row, int column, bool rowRelative, bool columnRelative)
{
    std::string out;
    if (!columnRelative)
        out.push_back('$');
    out += columnLetters(column);
    if (!rowRelative)
        out.push_back('$');
    out += std::to_string(row + 1);
    return out;
}

bool renderFormula(const std::uint8_t* tokens, std::size_t length, const FormulaContext& ctx, std::string& text)
{
    std::vector<std::string> stack;
    auto pop = [&] {
        if (stack.empty())
            return std::string(); // a count larger than the stack degrades this formula only
        std::string s = std::move(stack.back());
        stack.pop_back();
        return s;
    };
    // Used for success and failure alike, so a failed formula still hands back the top of the
    // stack; entries below it are dropped.
    auto finish = [&](bool ok) {
        text = stack.empty() ? std::string() : stack.back();
        return ok;
    };
    const bool b8 = ctx.biff8;
    // A reference's row and column with their relative flags.
    auto readRef = [&](Reader& r, bool relativeToCell, int& row, int& col, bool& rowRel, bool& colRel) {
        if (b8) {
            // BIFF8 holds the row in a word of its own and the flags in the top two bits of the
            // column word.
            row = r.u16();
            const std::uint16_t c = r.u16();
            rowRel = c & 0x8000;
            colRel = c & 0x4000;
            col = c & 0xFF;
            if (relativeToCell) {
                // Here a relative part is a signed distance from the cell: in row 9 a stored
                // 0xFFFE is -2 and gives row 7. The mask wraps a sum that leaves the sheet, so -1
                // from row 0 gives 65535.
                if (rowRel)
                    row = (ctx.row + std::int16_t(row)) & 0xFFFF;
                if (colRel)
                    col = (ctx.column + std::int8_t(col)) & 0xFF;
            }
        } else {
            // BIFF5 puts the flags in the top two bits of the row word, which leaves 14 bits for
            // the row, and the column in one byte.
            const std::uint16_t rw = r.u16();
            rowRel = rw & 0x8000;
            colRel = rw & 0x4000;
            row = rw & 0x3FFF;
            col = r.u8();
            if (relativeToCell) {
                // Shifting left by 2 brings the 14-bit sign to the top of an int16 and shifting
                // back spreads it: 0x3FFF becomes 0xFFFC, which is -4, and then -1.
                if (rowRel)
                    row = (ctx.row + (std::int16_t(std::uint16_t(row << 2)) >> 2)) & 0x3FFF;
                if (colRel)
                    col = (ctx.column + std::int8_t(col)) & 0xFF;
            }
        }
    };
    // Both rows are stored before both columns, so the corners can't be read by calling readRef
    // twice. Each corner has its own flags, as in $A$1:B2.
    auto readArea = [&](Reader& r, bool relativeToCell) {
        int r1, r2, c1, c2;
        bool r1Rel, r2Rel, c1Rel, c2Rel;
        if (b8) {
            r1 = r.u16();
            r2 = r.u16();
            const std::uint16_t a = r.u16(), b = r.u16();
            r1Rel = a & 0x8000;
            c1Rel = a & 0x4000;
            c1 = a & 0xFF;
            r2Rel = b & 0x8000;
            c2Rel = b & 0x4000;
            c2 = b & 0xFF;
            if (relativeToCell) {
                if (r1Rel)
                    r1 = (ctx.row + std::int16_t(r1)) & 0xFFFF;
                if (r2Rel)
                    r2 = (ctx.row + std::int16_t(r2)) & 0xFFFF;
                if (c1Rel)
                    c1 = (ctx.column + std::int8_t(c1)) & 0xFF;
                if (c2Rel)
                    c2 = (ctx.column + std::int8_t(c2)) & 0xFF;
            }
        } else {
            const std::uint16_t a = r.u16(), b = r.u16();
            r1Rel = a & 0x8000;
            c1Rel = a & 0x4000;
            r1 = a & 0x3FFF;
            r2Rel = b & 0x8000;
            c2Rel = b & 0x4000;
            r2 = b & 0x3FFF;
            c1 = r.u8();
            c2 = r.u8();
            if (relativeToCell) {
                if (r1Rel)
                    r1 = (ctx.row + (std::int16_t(std::uint16_t(r1 << 2)) >> 2)) & 0x3FFF;
                if (r2Rel)
                    r2 = (ctx.row + (std::int16_t(std::uint16_t(r2 << 2)) >> 2)) & 0x3FFF;
                if (c1Rel)
                    c1 = (ctx.column + std::int8_t(c1)) & 0xFF;
                if (c2Rel)
                    c2 = (ctx.column + std::int8_t(c2)) & 0xFF;
            }
        }
        return cellAddress(r1, c1, r1Rel, c1Rel) + ":" + cellAddress(r2, c2, r2Rel, c2Rel);
    };
    // Reads the sheet part of a 3-D reference, 2 bytes in BIFF8 or 14 in BIFF5, and leaves the
    // reader at the cell part.
    auto sheetPrefix = [&](Reader& r, std::size_t biff5Size) {
        std::string sheet;
        if (b8) {
            const std::uint16_t ixti = r.u16();
            // The entry is used as it stands, so the list must hold text already quoted where
            // needed.
            if (ctx.externSheets && ixti < ctx.externSheets->size())
                sheet = (*ctx.externSheets)[ixti];
        } else {
            const std::int16_t ixals = std::int16_t(r.u16());
            r.skip(8);
            const std::uint16_t first = r.u16();
            const std::uint16_t last = r.u16();
            (void)biff5Size;
            // A negative index selects sheets of this workbook, with first and last as zero-based
            // places in allSheets; 0 and 2 give a span like Jan:Mar.
            if (ixals < 0 && ctx.allSheets) {
                if (first < ctx.allSheets->size())
                    sheet = quotedSheetName((*ctx.allSheets)[first]);
                if (last != first && last < ctx.allSheets->size()) {
                    sheet.push_back(':');
                    sheet += quotedSheetName((*ctx.allSheets)[last]);
                }
            }
        }
        // When no sheet is found there is still a prefix, so the reference that follows keeps its
        // place in the text.
        if (sheet.empty())
            sheet = "#REF";
        sheet.push_back('!');
        return sheet;
    };

    Reader r(tokens, length);
    // The order follows the tokens 0x03 to 0x11, so moving an entry changes what a token prints:
    // 0x08 is index 5, "&".
    static const char* const kBinary[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};
    while (!r.done()) {
        std::uint8_t t = r.u8();
        // 0x44 and 0x64 both become 0x24, so the cases below need only one value per token.
        if (t >= 0x40)
            t = std::uint8_t((t & 0x1F) | 0x20); // value and array classes read like the reference class
        switch (t) {
        case 0x03:
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x0E:
        case 0x0F:
        case 0x10:
        case 0x11: {
            // The right operand was pushed last and so comes off first; taken the other way round,
            // A1-B1 would read B1-A1.
            std::string b = pop();
            std::string a = pop();
            stack.push_back(a + kBinary[t - 0x03] + b);
            break;
        }
        case 0x12: stack.push_back("+" + pop()); break;
        case 0x13: stack.push_back("-" + pop()); break;
        case 0x14: stack.push_back(pop() + "%"); break;
        // Parentheses have their own token, so the operators add none for precedence.
        case 0x15: stack.push_back("(" + pop() + ")"); break;
        // A left-out argument pushes an empty string so that the function still pops the right
        // number, as in IF(A1,,2).
        case 0x16: stack.push_back(std::string()); break;
        case 0x17: {
            if (!r.has(b8 ? 2 : 1))
                return finish(false);
            const std::size_t n = r.u8();
            // b8 is tested first so that a BIFF5 string, which has no option byte, doesn't lose
            // its first character to one.
            const bool wide = b8 && (r.u8() & 0x01);
            if (!r.has(n * (wide ? 2 : 1)))
                return finish(false);
            std::string s;
            for (std::size_t i = 0; i < n; ++i) {
                char16_t c = wide ? char16_t(r.u16()) : char16_t(r.u8());
                if (c == u'"')
                    s += "\"\"";
                else if (c < 0x80)
                    s.push_back(char(c));
                else if (c < 0x800) {
                    // UTF-8 in two bytes, U+00E9 giving C3 A9; the branch below needs three,
                    // U+20AC giving E2 82 AC.
                    s.push_back(char(0xC0 | (c >> 6)));
                    s.push_back(char(0x80 | (c & 0x3F)));
                } else {
                    s.push_back(char(0xE0 | (c >> 12)));
                    s.push_back(char(0x80 | ((c >> 6) & 0x3F)));
                    s.push_back(char(0x80 | (c & 0x3F)));
                }
            }
            stack.push_back("\"" + s + "\"");
            break;
        }
        case 0x19: {
            if (!r.has(3))
                return finish(false);
            const std::uint8_t flags = r.u8();
            const std::uint16_t data = r.u16();
            if (flags & 0x04) { // CHOOSE: a jump table follows
                // The table has data + 1 entries of two bytes, so data 3 means 8 bytes to step
                // over; left in place they would be read as tokens.
                if (!r.has(2 * (std::size_t(data) + 1)))
                    return finish(false);
                r.skip(2 * (std::size_t(data) + 1));
            }
            // Wraps the operand already on the stack. Attributes without this bit add no text.
            if (flags & 0x10) // SUM of one argument
                stack.push_back("SUM(" + pop() + ")");
            break;
        }
        case 0x1C:
            if (!r.has(1))
                return finish(false);
            stack.push_back(errorText(r.u8()));
            break;
        case 0x1D:
            if (!r.has(1))
                return finish(false);
            stack.push_back(r.u8() ? "TRUE" : "FALSE");
            break;
        case 0x1E:
            if (!r.has(2))
                return finish(false);
            stack.push_back(std::to_string(r.u16()));
            break;
        case 0x1F:
            if (!r.has(8))
                return finish(false);
            stack.push_back(formatGeneral(r.f64()));
            break;
        case 0x21:
        case 0x22: {
            // Token 0x22 carries its argument count, while 0x21 leaves it to the function table;
            // -1 stays when neither gives one.
            int argc = -1;
            if (t == 0x22) {
                if (!r.has(1))
                    return finish(false);
                argc = r.u8() & 0x7F;
            }
            if (!r.has(2))
                return finish(false);
            const int index = r.u16() & 0x7FFF;
            // With 0x22 an unknown index is no failure: the call is rendered under the name
            // #NAME?.
            const FunctionEntry* f = function(index);
            if (t == 0x21)
                argc = f ? f->fixedArguments : -1;
            if (argc < 0)
                return finish(false); // a fixed-argument token for a function without a fixed count
            std::vector<std::string> args(static_cast<std::size_t>(argc), std::string());
            // Popped from last to first and stored by index, which restores the written order.
            for (int i = argc - 1; i >= 0; --i)
                args[std::size_t(i)] = pop();
            std::string name;
            // With three arguments, the first becomes the name and the other two go between the
            // parentheses.
            if (index == 255 && !args.empty()) { // a user-defined function: its name comes first
                name = args.front();
                args.erase(args.begin());
            } else {
                name = f ? f->name : "#NAME?";
            }
            std::string call = name + "(";
            for (std::size_t i = 0; i < args.size(); ++i)
                call += (i ? "," : "") + args[i];
            stack.push_back(call + ")");
            break;
        }
        case 0x23: {
            if (!r.has(b8 ? 4 : 14))
                return finish(false);
            const std::uint16_t index = r.u16();
            // The rest of the token: 2 + 2 bytes in BIFF8 and 2 + 12 in BIFF5, matching the size
            // tested above.
            r.skip(b8 ? 2 : 12);
            // Names count from 1, so index 0 is no name.
            if (ctx.names && index >= 1 && index <= ctx.names->size())
                stack.push_back((*ctx.names)[index - 1]);
            else
                stack.push_back("#NAME?");
            break;
        }
        case 0x24:
        case 0x2C: {
            if (!r.has(b8 ? 4 : 3))
                return finish(false);
            int row, col;
            bool rr, cr;
            // 0x24 holds a plain position, 0x2C one that may be relative to the cell.
            readRef(r, t == 0x2C, row, col, rr, cr);
            stack.push_back(cellAddress(row, col, rr, cr));
            break;
        }
        case 0x25:
        case 0x2D:
            if (!r.has(b8 ? 8 : 6))
                return finish(false);
            stack.push_back(readArea(r, t == 0x2D));
            break;
        case 0x26:
        case 0x27:
        case 0x28:
        case 0x2E:
        case 0x2F:
            if (!r.has(6))
                return finish(false);
            r.skip(6); // the reference tokens that follow give the text
            if (t == 0x27)
                stack.push_back("#REF!");
            break;
        case 0x29:
            if (!r.has(2))
                return finish(false);
            r.skip(2);
            break;
        case 0x2A:
            if (!r.has(b8 ? 4 : 3))
                return finish(false);
            // The stored position is not shown but must be stepped over, or its bytes would be
            // taken for tokens.
            r.skip(b8 ? 4 : 3);
            stack.push_back("#REF!");
            break;
        case 0x2B:
            if (!r.has(b8 ? 8 : 6))
                return finish(false);
            r.skip(b8 ? 8 : 6);
            stack.push_back("#REF!");
            break;
        case 0x39: {
            if (!r.has(b8 ? 6 : 24))
                return finish(false);
            r.skip(b8 ? 2 : 0);
            const std::uint16_t index = r.u16();
            r.skip(b8 ? 2 : 22);
            if (ctx.names && index >= 1 && index <= ctx.names->size())
                stack.push_back((*ctx.names)[index - 1]);
            else
                stack.push_back("#NAME?");
            break;
        }
        case 0x3A:
        case 0x3C: {
            // BIFF8 needs 2 bytes for the sheet and 4 for the cell, BIFF5 14 and 3.
            if (!r.has(b8 ? 6 : 17))
                return finish(false);
            const std::string sheet = sheetPrefix(r, 17);
            int row, col;
            bool rr, cr;
            // Read for 0x3C too, though its text is #REF!, so that the reader ends up at the next
            // token.
            readRef(r, false, row, col, rr, cr);
            stack.push_back(sheet + (t == 0x3C ? std::string("#REF!") : cellAddress(row, col, rr, cr)));
            break;
        }
        case 0x3B:
        case 0x3D: {
            // The sheet part and then an area: 2 + 8 bytes in BIFF8, 14 + 6 in BIFF5.
            if (!r.has(b8 ? 10 : 20))
                return finish(false);
            const std::string sheet = sheetPrefix(r, 20);
            const std::string area = readArea(r, false);
            stack.push_back(sheet + (t == 0x3D ? std::string("#REF!") : area));
            break;
        }
        // The size of such a token is not known here, so the next one can't be found and rendering
        // stops.
        default: return finish(false); // exp, table, array and unknown tokens
        }
    }
    // An empty stream also ends here, giving true and an empty text.
    return finish(true);
}

} // namespace tablion
