#include <QCoreApplication>

#include <gtest/gtest.h>

// The platform classes under test post to the event loop of the application object made here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
