#pragma once

#include "link/BackupSpool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Leaves the private documents folder without backups (and without anything in the way of the
// backup folder), for each test to start from.
inline void removeBackupFolder()
{
    QDir(zd::backupFolderPath()).removeRecursively();
    QFile::remove(zd::backupFolderPath());
}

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
