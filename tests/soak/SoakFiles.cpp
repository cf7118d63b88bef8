/*
 * Creates numbered files in the session folder and records what each one currently holds, so that
 * the tests can query contents without reading the disk. Rewrites and removals keep that record in
 * step. The destructor deletes every file that was made, including any rewritten since.
 */
#include "SoakFiles.h"

#include <QFile>

namespace zd::soak {

SoakFiles::~SoakFiles()
{
    for (const QUrl& url : std::as_const(m_made))
        QFile::remove(url.toLocalFile());
}

QUrl SoakFiles::create(const QByteArray& contents)
{
    // Files are numbered from one in the order they are made, and the URL is recorded before it is
    // written.
    const QUrl url = QUrl::fromLocalFile(m_folder + QStringLiteral("/file-%1.bin").arg(m_made.size() + 1));
    m_made.append(url);
    rewrite(url, contents);
    return url;
}

void SoakFiles::rewrite(const QUrl& url, const QByteArray& contents)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        qFatal("soak: cannot write %s", qPrintable(file.fileName()));
    m_contents.insert(url, contents);
}

void SoakFiles::remove(const QUrl& url)
{
    QFile::remove(url.toLocalFile());
    m_contents.remove(url);
}

} // namespace zd::soak
