#pragma once
// ExportPreview: the choices page's measurement of the file an export would
// make. Each schedule() names its inputs by a key; 350 ms after the last one
// the model measures it off the main thread (ExportMeasure.h). A newer
// schedule stops the running measure through its stop flag. Results are kept
// by key, so inputs that come back show their figures at once.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/base/Control.h"
#include "core/export/ExportOptions.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class AppModel;

class ExportPreview : public QObject {
    Q_OBJECT
public:
    struct Preview {
        QString key;
        QImage thumbnail;  // page 1, PDF only
        std::optional<int64_t> pages;
        int64_t bytes = 0;
        bool estimate = false;
    };

    ExportPreview(AppModel& model, QObject* parent = nullptr);
    ~ExportPreview() override;

    void schedule(const QString& key, std::shared_ptr<const MessageThread> thread, ExportOptions options,
                  ExportFormat format);
    // The stored result for the key, when there is one.
    std::optional<Preview> current(const QString& key) const;
    // How many measurements were started, for tests.
    int started() const { return started_; }

signals:
    void ready(const QString& key);

private:
    void measure();
    void store(Preview preview);

    AppModel& model_;
    QTimer wait_;
    QString key_;
    std::shared_ptr<const MessageThread> thread_;
    std::optional<ExportOptions> options_;
    ExportFormat format_ = ExportFormat::pdf;
    std::shared_ptr<StopFlag> running_;
    QHash<QString, Preview> results_;
    QStringList order_;
    int started_ = 0;
};

}  // namespace quirewell
