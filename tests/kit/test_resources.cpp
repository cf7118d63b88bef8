// Where the program looks for its resource files: beside itself, in the installed share folder,
// and in the build tree only while it runs from that build.
#include "kit/Resources.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void foldersFollowWhereTheProgramRuns_data();
    void foldersFollowWhereTheProgramRuns();
    void buildReachedThroughALinkIsTheBuild();
};

void ResourcesTest::foldersFollowWhereTheProgramRuns_data()
{
    // ZD_BUILD_ROOT is the build tree's path, fixed when the test is compiled; each row lists
    // folders in search order.
    const QString build = QStringLiteral(ZD_BUILD_ROOT);
    const QString buildResources = build + QStringLiteral("/resources");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("folders");
    // With no program folder, only the build tree's resources remain, as there is nothing to look
    // beside.
    QTest::newRow("no application yet") << QString() << QStringList{buildResources};
    QTest::newRow("installed under /usr") << QStringLiteral("/usr/bin")
                                          << QStringList{QStringLiteral("/usr/bin/resources"), QStringLiteral("/usr/share/ziredozever/resources")};
    // A trailing slash changes nothing: share is found beside bin under the same prefix, so
    // /opt/zd/bin/ gives /opt/zd/share/ziredozever/resources.
    QTest::newRow("installed under a prefix") << QStringLiteral("/opt/zd/bin/")
                                              << QStringList{QStringLiteral("/opt/zd/bin/resources"),
                                                             QStringLiteral("/opt/zd/share/ziredozever/resources")};
    // From src/shell inside the build, share is looked for under src, and the build tree's own
    // resources come last.
    QTest::newRow("run from the build") << build + QStringLiteral("/src/shell")
                                        << QStringList{build + QStringLiteral("/src/shell/resources"),
                                                       build + QStringLiteral("/src/share/ziredozever/resources"), buildResources};
    // A sibling whose name merely starts with the build folder's is not inside it.
    QTest::newRow("beside the build") << build + QStringLiteral("-other/bin")
                                      << QStringList{build + QStringLiteral("-other/bin/resources"),
                                                     build + QStringLiteral("-other/share/ziredozever/resources")};
}

void ResourcesTest::foldersFollowWhereTheProgramRuns()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, folders);
    // Compares whole lists, so order and the absence of extra folders both count.
    QCOMPARE(resourceFolders(programFolder), folders);
}

void ResourcesTest::buildReachedThroughALinkIsTheBuild()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("checkout"));
    // The link points at the build root, so the checked path reaches the build only through it.
    QVERIFY(QFile::link(QStringLiteral(ZD_BUILD_ROOT), link));
    const QStringList folders = resourceFolders(link + QStringLiteral("/src/shell"));
    QCOMPARE(folders.size(), 3);
    // Three folders, with the build's resources last, show that the path through the link is taken
    // as inside the build.
    QCOMPARE(folders.last(), QStringLiteral(ZD_BUILD_ROOT "/resources"));
}

// Only paths are computed, so a core application without a GUI suffices.
QTEST_GUILESS_MAIN(ResourcesTest)
#include "test_resources.moc"
