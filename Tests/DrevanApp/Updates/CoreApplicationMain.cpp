#include <QCoreApplication>

#include <gtest/gtest.h>

// The update tests drive QtNetwork and queued calls, so they run inside a Qt application's event loop.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
