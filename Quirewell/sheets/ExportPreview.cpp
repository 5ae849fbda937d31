/*
 * Turns a burst of changed inputs into one measurement. schedule() stores the latest inputs and
 * restarts a single-shot timer; when it runs out, measure() hands them to the model, and the
 * callback passes the figures to store(). That emits ready() with the key, and the listener
 * fetches the result with current().
 */
#include "Quirewell/sheets/ExportPreview.h"

#include <QPointer>

#include "Quirewell/model/AppModel.h"

namespace quirewell {

namespace {

constexpr int pauseMilliseconds = 350;
constexpr int keptResults = 8;

QImage imageOf(const std::optional<Bitmap>& bitmap) {
    if (!bitmap) return {};
    // This QImage only refers to the bitmap's bytes, four per pixel, so copy() is needed for the
    // image to outlive the bitmap.
    QImage image(bitmap->rgba.data(), bitmap->width, bitmap->height, bitmap->width * 4, QImage::Format_RGBA8888);
    return image.copy();
}

}  // namespace

ExportPreview::ExportPreview(AppModel& model, QObject* parent) : QObject(parent), model_(model) {
    wait_.setSingleShot(true);
    wait_.setInterval(pauseMilliseconds);
    connect(&wait_, &QTimer::timeout, this, &ExportPreview::measure);
}

ExportPreview::~ExportPreview() {
    if (running_) running_->set();
}

void ExportPreview::schedule(const QString& key, std::shared_ptr<const MessageThread> thread, ExportOptions options,
                             ExportFormat format) {
    if (running_) {
        running_->set();
        running_.reset();
    }
    key_ = key;
    thread_ = std::move(thread);
    options_ = std::move(options);
    format_ = format;
    // Without a thread the pending measurement is dropped, but stored results stay available.
    if (thread_) wait_.start();
    else wait_.stop();
}

std::optional<ExportPreview::Preview> ExportPreview::current(const QString& key) const {
    const auto found = results_.constFind(key);
    if (found == results_.constEnd()) return std::nullopt;
    return *found;
}

void ExportPreview::measure() {
    if (!thread_ || !options_) return;
    ++started_;
    QPointer<ExportPreview> self(this);
    // The key is copied at the start, so a result is filed under the inputs it was measured for
    // even if key_ has moved on. The QPointer is null once this object is gone.
    running_ = model_.measureExport(thread_, *options_, format_, [self, key = key_](ExportMeasure::Measure measure) {
        if (!self) return;
        self->store({key, imageOf(measure.thumbnail), measure.pages, measure.bytes, measure.estimate});
    });
}

void ExportPreview::store(Preview preview) {
    const QString key = preview.key;
    // A key stored again moves to the end of the order; reading it with current() does not move
    // it. A ninth key pushes out the one stored longest ago.
    order_.removeAll(key);
    order_ << key;
    results_.insert(key, std::move(preview));
    while (order_.size() > keptResults) results_.remove(order_.takeFirst());
    emit ready(key);
}

}  // namespace quirewell
