#pragma once
// The settings window's crash-report switch: "Help improve Quirewell" with
// the line that says what turning it on means. It starts as the stored opt-in
// and writes every change through HelpImprove, so a running reporter sees it
// before its next post.

#include <QWidget>

#include <memory>

#include "core/settings/SettingsAccess.h"

class QCheckBox;
class QLabel;

namespace quirewell {

class CrashReportSwitch : public QWidget {
    Q_OBJECT
public:
    // Over the crash-report settings of this process unless others are given.
    explicit CrashReportSwitch(std::shared_ptr<SettingsAccess> settings = nullptr, QWidget* parent = nullptr);

    QCheckBox* toggle() const { return toggle_; }
    QLabel* detail() const { return detail_; }

    static QString title();
    static QString explanation();
    static QString helpTag();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::shared_ptr<SettingsAccess> settings_;
    QCheckBox* toggle_;
    QLabel* detail_;
};

}  // namespace quirewell
