#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

// A test program whose HOME (and so its documents folder, where backups go) is a temporary folder
// of its own, set before Qt first looks at it.
#define ZD_TEST_MAIN_WITH_PRIVATE_HOME(TestClass)                                                                  \
    int main(int argc, char* argv[])                                                                               \
    {                                                                                                              \
        QTemporaryDir home;                                                                                        \
        qputenv("HOME", home.path().toUtf8());                                                                     \
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());                          \
        QCoreApplication app(argc, argv);                                                                          \
        TestClass test;                                                                                            \
        return QTest::qExec(&test, argc, argv);                                                                    \
    }
