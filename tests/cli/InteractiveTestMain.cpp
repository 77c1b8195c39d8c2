#include <gtest/gtest.h>

#include <QCoreApplication>

// The interactive examples run on the simulation thread with an event loop
// on this one, which needs an application object.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
