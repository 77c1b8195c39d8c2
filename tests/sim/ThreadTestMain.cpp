#include <gtest/gtest.h>

#include <QCoreApplication>

// The thread and timer tests need an application object for queued signals
// and timers on the main thread.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
