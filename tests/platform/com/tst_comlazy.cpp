// A component library is loaded when one of its classes is first created,
// never by the scan that reads what the libraries declare: a program that
// creates nothing pays nothing for the components beside it.
#include "platform/com/com.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform::com;

namespace {

// True when a library of that file name is mapped into this process.
bool isMapped(const char* fileName)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(fileName);
}

} // namespace

TEST(ComRegistryLoading, scanningLoadsNoLibraryAndCreationLoadsOnlyItsOwn)
{
    if (isMapped("libkestrane_testcomponent.so"))
        GTEST_SKIP() << "an earlier test of this process loaded the component (ctest runs each test alone)";
    qputenv("KESTRANE_COMPONENT_PATH", KESTRANE_TEST_COMPONENT_DIR);
    rescanComponents();
    EXPECT_TRUE(isCreatable(QStringLiteral("KestraneTest.Probe")));
    EXPECT_TRUE(isCreatable(QStringLiteral("KestraneTest.Broken")));
    EXPECT_FALSE(isCreatable(QStringLiteral("KestraneTest.Nothing")));
    EXPECT_FALSE(isMapped("libkestrane_testcomponent.so"));
    EXPECT_FALSE(isMapped("libkestrane_brokencomponent.so"));

    std::unique_ptr<QObject> probe(createObject(QStringLiteral("KestraneTest.Probe")));
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(isMapped("libkestrane_testcomponent.so"));
    EXPECT_FALSE(isMapped("libkestrane_brokencomponent.so"));
}
