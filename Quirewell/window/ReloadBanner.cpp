#include "Quirewell/window/ReloadBanner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"

namespace quirewell {

ReloadBanner::ReloadBanner(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto* icon = new QLabel;
    icon->setPixmap(Icons::symbol("exclamationmark.triangle").pixmap(16, 16));
    row->addWidget(icon);
    text_ = new Label({}, Label::Style::callout);
    text_->setObjectName("reloadFailureText");
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    auto* again = new QPushButton(tr("Try Again"));
    again->setObjectName("reloadAgain");
    connect(again, &QPushButton::clicked, this, [this] { model_.reload(); });
    row->addWidget(again);
    connect(&model_, &AppModel::reloadFailureChanged, this,
            [this] { setFailure(PlainText::fromUtf8(model_.reloadFailure())); });
    setFailure(PlainText::fromUtf8(model_.reloadFailure()));
}

void ReloadBanner::setFailure(const QString& failure) {
    text_->setText(tr("Quirewell couldn't reload the messages; this list is from before. %1").arg(failure));
    setVisible(!failure.isEmpty());
}

void ReloadBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Token::orangeBanner));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::color(Appearance::Token::separator));
}

}  // namespace quirewell
