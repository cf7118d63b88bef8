#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

namespace zd::soak {

// The files a session drops on the link, with what each holds on disk right now. Everything it
// made is removed when it goes.
class SoakFiles {
public:
    explicit SoakFiles(QString folder) : m_folder(std::move(folder)) {}
    ~SoakFiles();
    SoakFiles(const SoakFiles&) = delete;
    SoakFiles& operator=(const SoakFiles&) = delete;

    QUrl create(const QByteArray& contents);
    void rewrite(const QUrl& url, const QByteArray& contents);
    void remove(const QUrl& url);

    const QList<QUrl>& made() const { return m_made; }
    bool exists(const QUrl& url) const { return m_contents.contains(url); }
    // What the file holds now; empty for a removed one.
    QByteArray contents(const QUrl& url) const { return m_contents.value(url); }

private:
    QString m_folder;
    QList<QUrl> m_made;
    QHash<QUrl, QByteArray> m_contents;
};

} // namespace zd::soak
