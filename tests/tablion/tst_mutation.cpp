// Seeded mutation of workbook files: the compound-file reader, the record
// layer and the sheet builder must neither crash nor hang on damaged input.
// Seeded, so a failure repeats; run under the sanitizers in CI.
#include "biffbuilder.h"

#include "reader/workbook.h"

#include "platform/storage/compoundfile.h"

#include <gtest/gtest.h>

#include <random>

using namespace biffbuild;

namespace {

// Builds four small workbooks and feeds 1500 edited copies of each through the compound-file
// reader, the workbook reader and the text of the cells, then 3000 edited copies of a bare record
// stream through the workbook reader. A std::exception is an accepted refusal; nothing is asserted
// about the content that was read. One generator makes the random choices in sequence, so a
// changed seed workbook or an extra draw alters the inputs that follow.
std::vector<Bytes> seeds()
{
    Options o;
    o.globals = [](Stream& s) {
        Bytes f;
        // Number 164 is repeated in the XF list below, which is what ties this format text to
        // cells.
        put16(f, 164);
        putStr8(f, "0.000;[Red]-0.0;\"z\"@");
        s.rec(0x041E, f);
        writeXfs(s, {0, 164, 14});
        Bytes sst;
        put32(sst, 3);
        put32(sst, 3);
        putStr8(sst, "one");
        putStr16(sst, u"tw\u00f6");
        // Flags 0x0C announce formatting runs and extended data. With 1 run of 4 bytes and 2
        // extended bytes, 6 bytes must follow the characters, which is the zero fill below.
        put16(sst, 4);
        sst.push_back(0x0C);
        put16(sst, 1);
        put32(sst, 2);
        putBytes(sst, "four");
        sst.insert(sst.end(), 6, 0);
        s.rec(0x00FC, sst);
    };
    auto body = [](Stream& s) {
        const std::uint32_t r0 = s.pos();
        s.row(0);
        s.number(0, 0, 39448.5, 16);
        s.labelSst(0, 1, 1);
        // Bit 0 of an RK value means divide by 100 and the upper 30 bits are the top of a double,
        // so 0x3FF00001 is 1.0 / 100 = 0.01.
        s.rk(0, 2, 0x3FF00001, 17);
        s.boolErr(0, 3, 7, 1);
        s.label8(0, 4, "label");
        s.dbcell(r0);
    };
    Options o5;
    o5.biff8 = false;
    o5.year = 1993;
    // Damaged ones: the second sheet's offset at the workbook's own BOF, and
    // its INDEX listing its first DBCELL twice.
    auto damaged = [&](bool offset) {
        // Two row blocks give the sheet two DBCELL records, so its INDEX has a second entry to
        // overwrite.
        auto blocks = [&](Stream& s) {
            body(s);
            const std::uint32_t r1 = s.pos();
            s.row(1);
            s.number(1, 0, 2);
            s.dbcell(r1);
        };
        Bytes stream = buildStream({{"A", 0, blocks, true}, {"B", 0, blocks, true}}, o);
        std::vector<std::size_t> bound;
        // Walks record by record: a 4-byte header holds the id and the body length, both low byte
        // first. The BOUNDSHEET positions (0x0085) are collected in sheet order.
        for (std::size_t at = 0; at + 4 <= stream.size();) {
            if (stream[at] == 0x85 && stream[at + 1] == 0x00)
                bound.push_back(at);
            at += 4 + std::size_t(stream[at + 2] | (stream[at + 3] << 8));
        }
        // The BOUNDSHEET body starts with the stream position of the sheet's BOF. From there, 20
        // bytes skip the BOF record, 4 the INDEX header and 16 the fixed INDEX fields, which lands
        // on the first DBCELL position. This holds only while INDEX directly follows a BOF of that
        // size.
        const std::size_t firstDbCell = get32(stream, bound.at(1) + 4) + 20 + 4 + 16;
        if (offset)
            set32(stream, bound[1] + 4, 0);
        else
            set32(stream, firstDbCell + 4, get32(stream, firstDbCell));
        return wrap(stream);
    };
    return {wrap(buildStream({{"A", 0, body, true}, {"H", 1, body, false}}, o)), damaged(true), damaged(false),
            wrap(buildStream({{"B", 0,
                               [](Stream& s) {
                                   s.labelBiff5(0, 0, "x");
                                   s.number(1, 1, 2);
                               }}},
                             o5),
                 false)};
}

} // namespace

TEST(Mutation, DamagedWorkbooksNeverCrash)
{
    std::mt19937 rng(20261217);
    int inputs = 0;
    for (const Bytes& seed : seeds()) {
        for (int round = 0; round < 1500; ++round) {
            Bytes b = seed;
            // One to eight edits: few enough that many copies still get past the outer checks and
            // reach deeper code.
            const int edits = 1 + int(rng() % 8);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = rng() % b.size();
                switch (rng() % 4) {
                case 0: b[at] = std::uint8_t(rng()); break;
                case 1: b[at] ^= std::uint8_t(1u << (rng() % 8)); break;
                // Keeps at least one byte, since the next edit takes a remainder by the size and
                // must not divide by zero.
                case 2: b.resize(at + 1); break;
                default: b[at] = (rng() % 2) ? 0xFF : 0x00; break;
                }
            }
            platform::storage::CompoundFile cf;
            // A copy that no longer opens as a compound file is a valid outcome and still counts
            // as an input.
            if (cf.openBytes(b) == platform::storage::CompoundFile::Ok) {
                Bytes stream;
                if (cf.readStream("Workbook", stream) || cf.readStream("Book", stream)) {
                    tablion::Workbook wb;
                    try {
                        wb.openStream(stream);
                        // Asking for the text of each cell takes damaged formats and strings
                        // through rendering too, not just through loading.
                        for (const auto& sheet : wb.sheets)
                            for (const auto& [i, row] : sheet->rows)
                                for (const auto& cell : row.cells)
                                    (void)wb.cellText(*sheet, &cell);
                    } catch (const std::exception&) {
                    }
                }
            }
            ++inputs;
        }
    }
    // The record layer alone, on mutated streams.
    Bytes stream = buildStream({{"S", 0,
                                 [](Stream& s) {
                                     s.number(0, 0, 1);
                                     s.label8(0, 1, "x");
                                 },
                                 true}});
    // Without the container around them, the edits all fall on record bytes. A fresh Workbook each
    // round keeps one damaged input from affecting the next.
    for (int round = 0; round < 3000; ++round) {
        Bytes b = stream;
        for (int e = 0; e < 4; ++e)
            b[rng() % b.size()] = std::uint8_t(rng());
        tablion::Workbook wb;
        try {
            wb.openStream(b);
        } catch (const std::exception&) {
        }
        ++inputs;
    }
    RecordProperty("inputs", inputs);
    // The 4 is the number of workbooks from seeds(), so adding one there means changing it here: 4
    // * 1500 + 3000 = 9000.
    EXPECT_EQ(inputs, 4 * 1500 + 3000);
}
