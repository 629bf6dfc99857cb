// Shared pieces of the folder-tool tests: a sandbox with MVO's settings
// file in it and a text viewer that records what it was asked to open.
#pragma once

#include "mvo/common/globals.h"
#include "platform/core/ui.h"

#include "recorder.h"
#include "scopedenv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>

class FolderToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_box.isValid());
        gsIniFileClassic = m_box.path(QStringLiteral("work/MVO_SearchHistory.INI"));
        gbMainWindowClosingClassic = false;
        m_box.env().set("KESTRANE_TEXT_VIEWER", m_recorder.script());
        platform::ui::setBatchMode(true);
    }
    void TearDown() override
    {
        platform::ui::setBatchMode(false);
        gsIniFileClassic.clear();
    }
    QString path(const QString& name) const { return m_box.path(QStringLiteral("work/") + name); }
    QString writeFile(const QString& name, const QByteArray& bytes) { return m_box.writeFile(name, bytes); }
    static QByteArray readFile(const QString& p) { return Sandbox::readFile(p); }
    // Lets events run until done() holds or 20 s have passed.
    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return done();
    }

    Sandbox m_box;
    Recorder m_recorder{m_box};
};
