/*
 * Keeps the banner's text and visibility in step with the model's reload failure, and its button
 * starts another reload.
 */
#include "Quirewell/window/ReloadBanner.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"

namespace quirewell {

ReloadBanner::ReloadBanner(AppModel& model, QWidget* parent) : Banner("reloadFailureText", parent), model_(model) {
    auto* again = new QPushButton(tr("Try Again"));
    again->setObjectName("reloadAgain");
    connect(again, &QPushButton::clicked, this, [this] { model_.reload(); });
    row()->addWidget(again);
    connect(&model_, &AppModel::reloadFailureChanged, this,
            [this] { setFailure(PlainText::fromUtf8(model_.reloadFailure())); });
    // The signal reports only later changes, so a failure already there when the banner is made is
    // applied here.
    setFailure(PlainText::fromUtf8(model_.reloadFailure()));
}

void ReloadBanner::setFailure(const QString& failure) {
    text()->setText(tr("Quirewell couldn't reload the messages; this list is from before. %1").arg(failure));
    // An empty failure hides the banner, unfinished sentence included.
    setVisible(!failure.isEmpty());
}

}  // namespace quirewell
