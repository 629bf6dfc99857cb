// A private folder per test with byte-exact file helpers.
#ifndef TESTS_FIELDSMITH_SCRATCHDIR_H
#define TESTS_FIELDSMITH_SCRATCHDIR_H

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

// Base fixture for tests on real files. The folder goes away with the fixture, so nothing carries
// over between tests.
class ScratchDir : public ::testing::Test
{
protected:
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + '/' + name; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string file = path(name);
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // the path is returned.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        // A missing file also reads as empty; exists() tells them apart.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static bool exists(const std::string& file) { return QFileInfo::exists(QString::fromStdString(file)); }

    QStringList entries() const
    {
        // Hidden files count too, and sorting allows comparison with fixed lists.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir m_dir;
};

#endif
