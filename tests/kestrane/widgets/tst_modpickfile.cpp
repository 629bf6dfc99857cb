/*
 * Checks which dialog request the file and folder pickers send and what they make of the reply. A
 * test calls answer() first, which installs a ui handler in place of the real dialogs, then runs a
 * picker and compares its result with the request recorded in m_seen. The handler is shared state
 * that refers to the fixture, so TearDown() removes it after every test.
 */
#include "kestrane/widgets/modpickfile.h"
#include "kestrane/widgets/modpickfolder.h"
#include "platform/core/ui.h"

#include <QList>
#include <gtest/gtest.h>

using platform::ui::Reply;
using platform::ui::Request;

namespace {

class Pickers : public ::testing::Test
{
protected:
    void TearDown() override { platform::ui::setHandler({}); }
    // Answers every picker with path (empty: cancelled) and filter index 2.
    void answer(const QString& path)
    {
        platform::ui::setHandler([this, path](const Request& r) {
            m_seen << r;
            return Reply{platform::ui::Answer::Ok, path, 2};
        });
    }
    QList<Request> m_seen;
};

TEST_F(Pickers, PickFileChoosesTheDialogByTitle)
{
    const struct
    {
        const char* title;
        Request::Kind kind;
    } cases[] = {
        {"Save Report As", Request::SaveFile},
        {"SAVE the view", Request::SaveFile},
        {"Open Original", Request::OpenFile},
        {"", Request::OpenFile},
    };
    answer(QStringLiteral("/home/u/r.htm"));
    for (const auto& c : cases) {
        int index = 1;
        EXPECT_EQ(PickFile(nullptr, QString::fromUtf8(c.title), QStringLiteral("HTML (*.htm)|*.htm|All|*.*"), index),
                  QStringLiteral("/home/u/r.htm"));
        EXPECT_EQ(m_seen.last().kind, c.kind) << c.title;
        EXPECT_EQ(m_seen.last().filterIndex, 1);
        // The index goes out as 1 and comes back through the reference as the 2 from the reply.
        EXPECT_EQ(index, 2);
    }
}

TEST_F(Pickers, CancelLeavesTheFilterIndex)
{
    // The reply still says Ok with index 2, so the empty path alone must count as cancelled.
    answer(QString());
    int index = 1;
    EXPECT_EQ(PickFile(nullptr, QStringLiteral("Open"), QStringLiteral("All|*.*"), index), QString());
    EXPECT_EQ(index, 1);
}

TEST_F(Pickers, PickFolderTrimsOneTrailingSlashButKeepsTheRoot)
{
    const struct
    {
        const char* initial;
        const char* passedOn;
        const char* chosen;
        const char* returned;
    } cases[] = {
        {"/data/", "/data", "/data/sub/", "/data/sub"},
        {"/data", "/data", "/x", "/x"},
        {"/", "/", "/", "/"},
        {"", "", "", ""}, // cancelled
    };
    for (const auto& c : cases) {
        answer(QString::fromUtf8(c.chosen));
        EXPECT_EQ(PickFolder(nullptr, QString::fromUtf8(c.initial)), QString::fromUtf8(c.returned)) << c.initial;
        EXPECT_EQ(m_seen.last().kind, Request::Folder);
        EXPECT_EQ(m_seen.last().initial, QString::fromUtf8(c.passedOn)) << c.initial;
        EXPECT_EQ(m_seen.last().title, QStringLiteral("Browse For Folder"));
    }
}

} // namespace
