// Test helper: a named pipe that a test expects never to be read. Should
// the code under test open it for reading anyway, a writer on a thread of
// its own hands it a line, so the test fails instead of hanging.
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PipeWriter
{
public:
    // Makes the pipe at path; made() says whether that worked.
    explicit PipeWriter(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_made(::mkfifo(m_path.constData(), 0600) == 0)
    {
        if (m_made)
            m_writer = std::thread([this] { run(); });
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;
    ~PipeWriter()
    {
        m_done = true;
        if (m_writer.joinable())
            m_writer.join();
    }
    bool made() const { return m_made; }

private:
    void run()
    {
        while (!m_done) {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                (void)!::write(fd, "line\n", 5);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    QByteArray m_path;
    bool m_made;
    std::atomic_bool m_done{false};
    std::thread m_writer;
};
