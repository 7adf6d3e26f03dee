#include "app/core/startup/LogoPrecache.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QThreadPool>

#include <memory>

namespace dorvilex::core {

ImageLoader threadPoolImageLoader()
{
    return [](const QString& path, std::function<void(QImage)> loaded) {
        QPointer<QCoreApplication> app = QCoreApplication::instance();
        QThreadPool::globalInstance()->start([path, loaded = std::move(loaded), app] {
            QImageReader reader(path);
            QImage image = reader.read();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app, [loaded, image = std::move(image)] { loaded(image); }, Qt::QueuedConnection);
        });
    };
}

void precacheAppLogo(const QString& path, std::function<void()> done, Scheduler& clock,
                     const ImageLoader& loader)
{
    struct Pending {
        std::function<void()> done;
        Scheduler::TimerId timer = 0;
        bool finished = false;
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    auto finish = [pending, &clock] {
        if (pending->finished)
            return;
        pending->finished = true;
        clock.cancel(pending->timer);
        if (pending->done)
            pending->done();
    };
    pending->timer = clock.singleShot(kLogoPrecacheLimit, finish);
    loader(path, [finish](QImage image) {
        // A failed load is ignored like a late one.
        if (!image.isNull())
            QPixmapCache::insert(QString::fromLatin1(kAppLogoCacheKey), QPixmap::fromImage(image));
        finish();
    });
}

}  // namespace dorvilex::core
