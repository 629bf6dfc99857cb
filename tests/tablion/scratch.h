// A private temporary folder per test, removed afterwards.
#ifndef TESTS_TABLION_SCRATCH_H
#define TESTS_TABLION_SCRATCH_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Gives a test its own new folder under the system's temporary directory and deletes it with all
// its contents when the object goes out of scope. File names are resolved against that folder, and
// bytes go in and come out unchanged because both streams are binary.
class Scratch
{
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tablion-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern holds the real folder name afterwards.
        if (::mkdtemp(pattern.data()))
            m_dir = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing from the destructor.
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream f(path(name), std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path(name);
    }
    static std::string read(const std::string& file)
    {
        std::ifstream f(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path& dir() const { return m_dir; }

private:
    std::filesystem::path m_dir;
};

#endif
