#include "Quirewell/sheets/ExportPreview.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include "core/export/AttachmentMedia.h"
#include "core/export/CSVExporter.h"
#include "core/export/ExportFiles.h"
#include "core/pdf/ExportJob.h"
#include "core/platform/PdfPages.h"

namespace quirewell {

namespace {

constexpr int pauseMilliseconds = 350;
constexpr int keptResults = 8;

QImage firstPageThumbnail(const std::string& data) {
    auto document = PdfPages::Document::fromBytes(data);
    if (!document || document->pageCount() < 1) return {};
    const auto size = document->pageSize(0);
    if (!size || size->width <= 0) return {};
    // 184 × 238 pixels: twice the 92 × 119-point frame.
    const double scale = 184.0 / size->width;
    const auto bitmap = document->picture(0, scale, 184, 238);
    if (!bitmap) return {};
    QImage image(bitmap->rgba.data(), bitmap->width, bitmap->height, bitmap->width * 4, QImage::Format_RGBA8888);
    return image.copy();
}

}  // namespace

ExportPreview::ExportPreview(QObject* parent) : QObject(parent) {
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
    auto flag = std::make_shared<StopFlag>();
    running_ = flag;
    ++started_;
    QPointer<ExportPreview> self(this);
    QThreadPool::globalInstance()->start(
        [self, flag, thread = thread_, options = *options_, format = format_, key = key_] {
            auto preview = render(*thread, options, format, key, *flag);
            if (!preview || flag->isSet()) return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, flag, preview = std::move(*preview)]() mutable {
                    if (!self || flag->isSet()) return;
                    self->store(std::move(preview));
                },
                Qt::QueuedConnection);
        });
}

void ExportPreview::store(Preview preview) {
    const QString key = preview.key;
    order_.removeAll(key);
    order_ << key;
    results_.insert(key, std::move(preview));
    while (order_.size() > keptResults) results_.remove(order_.takeFirst());
    emit ready(key);
}

int64_t ExportPreview::htmlEstimate(const MessageThread& thread) {
    int64_t bytes = 8000 + 420 * static_cast<int64_t>(thread.messages.size());
    for (const auto& message : thread.messages)
        for (const auto& attachment : message.attachments)
            if (attachment.isAvailable) bytes += attachment.byteCount;
    return bytes;
}

std::optional<ExportPreview::Preview> ExportPreview::render(const MessageThread& thread,
                                                            const ExportOptions& options, ExportFormat format,
                                                            const QString& key, const StopFlag& flag) {
    Preview preview;
    preview.key = key;
    switch (format) {
    case ExportFormat::pdf: {
        // Drawn to nowhere, its bytes counted: the export's figures, never a second PDF held whole.
        try {
            const ExportJob::Preview made = ExportJob::preview(thread, options, AttachmentMedia::shared(), flag.control());
            preview.thumbnail = firstPageThumbnail(made.firstPage);
            preview.pages = made.pages;
            preview.bytes = made.bytes;
        } catch (const Stopped&) {
            return std::nullopt;
        } catch (const ExportFiles::Failure&) {
            preview.pages = 0;  // no PDF could be made: no figures, as before
        }
        if (flag.isSet()) return std::nullopt;
        break;
    }
    case ExportFormat::csv: {
        // Counted as it is made, never held whole.
        ExportFiles::Sink counted([](std::string_view) {});
        CSVExporter::write(thread, options, AttachmentMedia::shared(), counted);
        preview.bytes = static_cast<int64_t>(counted.bytes());
        break;
    }
    case ExportFormat::html:
        preview.bytes = htmlEstimate(thread);
        preview.estimate = true;
        break;
    }
    return preview;
}

}  // namespace quirewell
