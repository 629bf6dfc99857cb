/*
 * Checks how message boxes and file or folder choices answer when no person can. The fixture
 * collects the lines written for such runs in m_lines; the tests then ask questions with no
 * handler, with a handler and in batch mode, and compare answers, filter index and lines. Handler,
 * sink and batch flag are set through free functions and outlast a test, so the teardown resets
 * all three.
 */
#include "platform/core/ui.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class UiSeam : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setNonInteractiveSink([this](const QString& line) { m_lines << line; });
    }
    void TearDown() override
    {
        // The tests' handlers capture locals that are gone by now, and the sink captures the
        // fixture, so neither may stay installed.
        setHandler({});
        setNonInteractiveSink({});
        setBatchMode(false);
    }
    QStringList m_lines;
};

TEST_F(UiSeam, HeadlessRunsNeverBlock)
{
    // An assertion, because on a real display the calls below could wait for a person.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_TRUE(isNonInteractive());
    EXPECT_FALSE(batchMode());
    EXPECT_EQ(
        message(QStringLiteral("Disk full"), QStringLiteral("Kestrane"), Icon::Critical, Buttons::YesNo, Answer::No),
        Answer::No);
    EXPECT_EQ(message(QStringLiteral("no title"), QString()), Answer::Ok);
    int index = 2;
    EXPECT_EQ(pickOpenFile(nullptr, QStringLiteral("Open"), QStringLiteral("All (*.*)|*.*"), &index), QString());
    EXPECT_EQ(index, 2);
    EXPECT_EQ(pickFolder(nullptr, QStringLiteral("Browse For Folder"), QStringLiteral("/")), QString());
    // Two messages and two choices: a choice that nobody can make writes a line as well.
    ASSERT_EQ(m_lines.size(), 4);
    EXPECT_EQ(m_lines.at(0), QStringLiteral("Kestrane: Disk full"));
    EXPECT_EQ(m_lines.at(1), QStringLiteral("no title"));
}

TEST_F(UiSeam, HandlerAnswersInsteadOfAPerson)
{
    QList<Request> seen;
    setHandler([&](const Request& r) {
        seen << r;
        Reply reply;
        reply.answer = Answer::Retry;
        // An empty path means cancelled. The filter index is 3 even then, so the unchanged index
        // below shows that a cancelled reply's index is ignored.
        if (r.kind != Request::Message && r.title != QLatin1String("cancel"))
            reply.path = QStringLiteral("/chosen");
        reply.filterIndex = 3;
        return reply;
    });
    EXPECT_EQ(message(QStringLiteral("t"), QStringLiteral("c"), Icon::Warning, Buttons::RetryCancel, Answer::Cancel),
              Answer::Retry);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].kind, Request::Message);
    EXPECT_EQ(seen[0].icon, Icon::Warning);
    EXPECT_EQ(seen[0].buttons, Buttons::RetryCancel);
    EXPECT_EQ(seen[0].def, Answer::Cancel);

    int index = 1;
    EXPECT_EQ(pickSaveFile(nullptr, QStringLiteral("Save report"), QStringLiteral("HTML|*.htm"), &index),
              QStringLiteral("/chosen"));
    EXPECT_EQ(seen.last().kind, Request::SaveFile);
    EXPECT_EQ(seen.last().filterIndex, 1);
    EXPECT_EQ(index, 3);
    index = 1;
    EXPECT_EQ(pickOpenFile(nullptr, QStringLiteral("cancel"), QString(), &index), QString());
    EXPECT_EQ(index, 1) << "a cancelled choice leaves the index";
    EXPECT_EQ(pickFolder(nullptr, QStringLiteral("f"), QStringLiteral("/init")), QStringLiteral("/chosen"));
    EXPECT_EQ(seen.last().initial, QStringLiteral("/init"));
    EXPECT_TRUE(m_lines.isEmpty());
}

TEST_F(UiSeam, BatchModeShowsNothingAtAll)
{
    int calls = 0;
    setHandler([&](const Request&) {
        ++calls;
        // Each value differs from the expected result, so an answer taken from the handler would
        // show.
        return Reply{Answer::Yes, QStringLiteral("/x"), 1};
    });
    setBatchMode(true);
    EXPECT_TRUE(isNonInteractive());
    EXPECT_EQ(message(QStringLiteral("Continue?"), QStringLiteral("K"), Icon::Question, Buttons::YesNo, Answer::No),
              Answer::No);
    EXPECT_EQ(pickFolder(nullptr, QStringLiteral("f"), QString()), QString());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_lines.value(0), QStringLiteral("K: Continue?"));
}

} // namespace
