#pragma once

#include <QDir>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

// Runs a Qt Test object with the offscreen platform and with HOME and the XDG
// folders inside a temporary folder, so that no test reads or writes the
// user's real settings.
#define VELMAR_GUI_TEST_MAIN(TestObject) VELMAR_TEST_MAIN_WITH(TestObject, QGuiApplication)

// The same with a given application class: QApplication for suites that
// build widgets.
#define VELMAR_TEST_MAIN_WITH(TestObject, Application)                                             \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir home;                                                                        \
        if (!home.isValid()) {                                                                     \
            std::fprintf(stderr, "cannot create a temporary home folder\n");                       \
            return 1;                                                                              \
        }                                                                                          \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                               \
        qputenv("HOME", QFile::encodeName(home.path()));                                           \
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/data"));                        \
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/config"));                    \
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + "/cache"));                      \
        QStandardPaths::setTestModeEnabled(true);                                                  \
        Application app(argc, argv);                                                               \
        QGuiApplication::setOrganizationName(QStringLiteral("VelmarTests"));                       \
        QGuiApplication::setApplicationName(QStringLiteral("Velmar"));                             \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
