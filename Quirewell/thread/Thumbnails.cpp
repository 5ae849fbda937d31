/*
 * Makes pictures and reads playing times on worker threads, and answers from memory once they are
 * there. A request that misses marks the guid as under way, starts a job and returns nothing; the
 * job posts its result back to this object's thread, where it is stored and ready is emitted. The
 * containers are therefore touched on that thread alone and need no lock.
 */
#include "Quirewell/thread/Thumbnails.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "core/export/AttachmentMedia.h"

namespace quirewell {

namespace {

constexpr int maxPixels = 720;
constexpr qsizetype cacheBytes = 256LL * 1024 * 1024;

QImage imageFrom(const Bitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return {};
    // This QImage only borrows the bitmap's bytes. The conversion to another format makes the copy
    // that outlives them.
    QImage view(bitmap.rgba.data(), bitmap.width, bitmap.height, qsizetype(bitmap.stride()),
                bitmap.hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    return view.convertToFormat(bitmap.hasAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

}  // namespace

Thumbnails& Thumbnails::shared() {
    static Thumbnails* made = new Thumbnails;  // lives for the process, like its pool's jobs
    return *made;
}

Thumbnails::Thumbnails() : pictures_(cacheBytes) {
    pool_.setObjectName("quirewell.thumbnails");
    pool_.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    // Jobs still decoding when the application ends would use the picture
    // libraries while the process tears them down: drop what waits, finish the rest.
    qAddPostRoutine([] {
        shared().pool_.clear();
        shared().pool_.waitForDone();
    });
}

std::optional<QImage> Thumbnails::picture(const Attachment& attachment) {
    const QString guid = QString::fromStdString(attachment.guid);
    // Returns a copy, as a later insert may evict and delete the cached object.
    if (const QImage* cached = pictures_.object(guid)) return *cached;
    // ready is emitted for failures too, and a repaint then asks again; failed_ keeps that from
    // starting the same job over and over.
    if (making_.contains(guid) || failed_.contains(guid)) return std::nullopt;
    making_.insert(guid);
    QPointer<Thumbnails> self(this);
    pool_.start([self, attachment, guid] {
        std::optional<Bitmap> bitmap = AttachmentMedia::shared().picture(attachment, maxPixels);
        QImage image = bitmap ? imageFrom(*bitmap) : QImage();
        QMetaObject::invokeMethod(self, [self, guid, image] {
            if (self) self->pictureMade(guid, image);
        }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

void Thumbnails::pictureMade(const QString& guid, const QImage& image) {
    making_.remove(guid);
    if (image.isNull()) {
        failed_.insert(guid);
    } else {
        ++decodes_;
        // The cost is in bytes: 720 by 720 at 4 bytes is 2,073,600, so about 129 such pictures
        // fit.
        pictures_.insert(guid, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes()));
    }
    emit ready(guid);
}

std::optional<double> Thumbnails::duration(const Attachment& attachment) {
    const QString guid = QString::fromStdString(attachment.guid);
    if (auto known = durations_.find(guid); known != durations_.end()) return known->second;
    const std::optional<std::string>& path = attachment.readablePath();
    if (!path) {
        // Stored as known but without a length, so no job starts.
        durations_[guid] = std::nullopt;
        return std::nullopt;
    }
    if (reading_.contains(guid)) return std::nullopt;
    reading_.insert(guid);
    QPointer<Thumbnails> self(this);
    pool_.start([self, file = *path, guid] {
        std::optional<double> seconds = AttachmentMedia::shared().duration(file);
        QMetaObject::invokeMethod(self, [self, guid, seconds] {
            if (self) self->durationRead(guid, seconds);
        }, Qt::QueuedConnection);
    });
    return std::nullopt;
}

// Tells a length that cannot be had from one not read yet; duration returns nothing for both.
bool Thumbnails::durationKnown(const Attachment& attachment) const {
    return durations_.count(QString::fromStdString(attachment.guid)) > 0;
}

void Thumbnails::durationRead(const QString& guid, std::optional<double> seconds) {
    reading_.remove(guid);
    durations_[guid] = seconds;
    emit ready(guid);
}

void Thumbnails::retryFailures() { failed_.clear(); }

// Results are posted, so they are stored only once the event loop runs again.
void Thumbnails::waitForJobs() { pool_.waitForDone(); }

}  // namespace quirewell
