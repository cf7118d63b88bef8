#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace zd::sim {
class SimPuck;
}

namespace zd::pucksim {

// Tells (and, when given a folder, keeps) what the pucks took in and gave out: each file a puck
// accepted and each backup it sent, by size and SHA-256, so the other side can be checked against
// it. Names come from the peer and are never used for paths here.
class ReceivedKeeper {
public:
    explicit ReceivedKeeper(QString folder) : m_folder(std::move(folder)) {}

    // After a control write: any file the puck has newly accepted.
    void noteFiles(const sim::SimPuck& puck);
    // After a backup request: the archive the puck answered it with.
    void noteBackup(const QByteArray& archive);

private:
    void keep(const QString& name, const QByteArray& bytes, const QString& what);

    QString m_folder;
    QSet<QString> m_filesNoted; // "puck/file id"
    int m_files = 0;
    int m_backups = 0;
};

} // namespace zd::pucksim
