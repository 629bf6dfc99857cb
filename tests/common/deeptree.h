// Test helpers: a chain of folders too deep to name in one path, made and
// removed one level at a time.
#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Below base, levels folders with 200-byte names, each holding a file
// f.txt with text (the last one with lastText), all dated alike: the whole
// path soon passes what the system takes at once.
inline void makeDeepTree(const QByteArray& base, int levels, const QByteArray& text, const QByteArray& lastText)
{
    int fd = ::open(base.constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < levels; ++i) {
        const QByteArray name = "level" + QByteArray::number(i) + '_' + QByteArray(200, 'x');
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0700), 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
        const int file = ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(file, 0);
        const QByteArray& content = i + 1 == levels ? lastText : text;
        ASSERT_EQ(::write(file, content.constData(), size_t(content.size())), content.size());
        const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
        ::futimens(file, times);
        ::close(file);
    }
    ::close(fd);
}

// Removes what makeDeepTree made, one level at a time.
inline void removeDeepTree(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        if (DIR* dir = ::fdopendir(::dup(fd))) {
            std::vector<QByteArray> names;
            while (const dirent* e = ::readdir(dir)) {
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.emplace_back(e->d_name);
            }
            ::closedir(dir);
            for (const QByteArray& n : names) {
                if (::unlinkat(fd, n.constData(), 0) != 0)
                    removeDeepTree(fd, n.constData());
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}
