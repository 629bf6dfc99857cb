// Compound files (the OLE2 structured-storage container): a reader of the
// root storage's streams and class id, and a writer of a root storage with
// plain streams. Every structural fault of a file read is reported as
// Corrupt, never followed: sector numbers are bounded, chains are checked
// for cycles and the directory tree for loops.
#ifndef PLATFORM_STORAGE_COMPOUNDFILE_H
#define PLATFORM_STORAGE_COMPOUNDFILE_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::storage {

using ClassId = std::array<std::uint8_t, 16>;

// Parses a class id written as "{00020820-0000-0000-C000-000000000046}" or
// without braces into its stored byte order.
ClassId classIdFromString(std::string_view text);

class CompoundFile
{
public:
    enum Status { Ok = 0, NotFound, AccessDenied, Corrupt };

    CompoundFile() = default;
    ~CompoundFile();
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    // Opens and checks a file. NotFound for a missing file or folder,
    // AccessDenied for a file we may not read (or one LibreOffice holds
    // open), Corrupt for anything that is not a sound compound file.
    Status open(const std::string& path);
    // Reads a compound file held in memory (tests, fuzzing).
    Status openBytes(std::vector<std::uint8_t> bytes);

    const ClassId& rootClassId() const { return m_rootClassId; }
    // The names of the root storage's streams, in directory order.
    std::vector<std::string> streamNames() const;
    // Reads a stream of the root storage, its name compared without regard to
    // ASCII case. False when there is none or its sectors are damaged.
    bool readStream(std::string_view name, std::vector<std::uint8_t>& out) const;

private:
    struct Entry
    {
        std::u16string name;
        std::uint8_t type = 0;
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
        ClassId clsid{};
    };

    Status parse();
    bool chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::vector<std::uint32_t>& out) const;
    bool readChain(std::uint32_t start, std::uint64_t size, bool mini, std::vector<std::uint8_t>& out) const;
    const std::uint8_t* sector(std::uint32_t index) const;

    void release();

    // The file's bytes: mapped from the file, or held in m_owned.
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    void* m_map = nullptr;
    std::size_t m_mapSize = 0;
    std::vector<std::uint8_t> m_owned;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_miniSectorSize = 64;
    std::uint32_t m_miniCutoff = 4096;
    std::uint32_t m_sectorCount = 0;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<std::uint8_t> m_miniStream;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_rootStreams;
    ClassId m_rootClassId{};
};

// Writes a version 3 compound file (512-byte sectors) whose root storage
// holds plain streams; streams under 4096 bytes go into the mini stream.
class CompoundFileWriter
{
public:
    void setRootClassId(const ClassId& id) { m_rootClassId = id; }
    void addStream(const std::string& name, std::vector<std::uint8_t> data);
    // The whole file as bytes.
    std::vector<std::uint8_t> bytes() const;
    // Writes the file; false when it cannot be written.
    bool save(const std::string& path) const;

private:
    struct Stream
    {
        std::u16string name;
        std::vector<std::uint8_t> data;
    };
    std::vector<Stream> m_streams;
    ClassId m_rootClassId{};
};

} // namespace platform::storage

#endif
