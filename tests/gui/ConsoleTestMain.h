#pragma once

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

// Like VELMAR_GUI_TEST_MAIN, for suites that build widgets: a QApplication on
// the offscreen platform, with HOME and the XDG folders in a temporary folder.
#define VELMAR_WIDGET_TEST_MAIN(TestObject)                                                        \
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
        QApplication app(argc, argv);                                                              \
        QApplication::setOrganizationName(QStringLiteral("VelmarTests"));                          \
        QApplication::setApplicationName(QStringLiteral("Velmar"));                                \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
