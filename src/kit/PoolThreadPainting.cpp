/*
 * Runs a painting on a thread of Qt's global pool and blocks the caller until it has finished.
 */
#include "PoolThreadPainting.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace zd {

void paintOnPoolThread(const std::function<void()>& paint)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread())) {
        paint();
        return;
    }
    QSemaphore done;
    pool->start([&] {
        paint();
        done.release();
    });
    // The wait also keeps `paint` and the semaphore, both captured by reference, alive while the
    // pooled task still uses them.
    done.acquire();
}

} // namespace zd
