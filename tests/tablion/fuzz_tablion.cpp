// libFuzzer driver over the compound-file reader, the record layer, the
// sheet builder and the cell texts. The input is tried both as a compound
// file and as a bare workbook stream.
#include "reader/workbook.h"

#include "platform/storage/compoundfile.h"

#include <cstdint>
#include <exception>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    std::vector<std::uint8_t> stream;
    platform::storage::CompoundFile cf;
    if (cf.openBytes(bytes) == platform::storage::CompoundFile::Ok)
        cf.readStream("Workbook", stream) || cf.readStream("Book", stream);
    else
        stream = bytes;
    tablion::Workbook wb;
    try {
        wb.openStream(stream);
        for (const auto& sheet : wb.sheets)
            for (const auto& [i, row] : sheet->rows)
                for (const auto& cell : row.cells)
                    (void)wb.cellText(*sheet, &cell);
    } catch (const std::exception&) {
    }
    return 0;
}
