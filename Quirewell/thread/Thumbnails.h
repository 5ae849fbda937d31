#pragma once
// Thumbnails: the process-wide cache of attachment pictures (at most 720
// pixels on the longest side) and of video and audio lengths, made on a pool
// of their own, never on the main thread. A miss starts one job for that
// attachment and `ready` follows when it is done; each picture is made once
// while it stays in the cache (about 256 MB of pixels). Failures are kept
// only until `retryFailures`, so a tile shown again tries again.
//
// Main thread only.

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <map>
#include <optional>

#include "core/store/Message.h"

namespace quirewell {

class Thumbnails : public QObject {
    Q_OBJECT
public:
    static Thumbnails& shared();

    // The cached picture; none while it is being made or when it cannot be.
    std::optional<QImage> picture(const Attachment& attachment);
    // The playing time once it has been read; none before, or when it cannot be.
    std::optional<double> duration(const Attachment& attachment);
    bool durationKnown(const Attachment& attachment) const;

    void retryFailures();
    // Pictures made since the process started, for benchmarks and tests.
    int decodes() const { return decodes_; }
    // Waits for every job; tests only.
    void waitForJobs();

signals:
    void ready(const QString& guid);

private:
    Thumbnails();
    void pictureMade(const QString& guid, const QImage& image);
    void durationRead(const QString& guid, std::optional<double> seconds);

    QCache<QString, QImage> pictures_;
    QSet<QString> making_;
    QSet<QString> failed_;
    std::map<QString, std::optional<double>> durations_;
    QSet<QString> reading_;
    QThreadPool pool_;
    int decodes_ = 0;
};

}  // namespace quirewell
