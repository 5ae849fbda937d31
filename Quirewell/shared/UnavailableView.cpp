/*
 * Lays out an icon, a title, a description and a button row, centred between two equal stretches.
 * The constructor creates the description and button containers empty; addDescription() and
 * addButton() fill them later and return the new widget for further setup. Layouts take ownership
 * of what is added to them.
 */
#include "Quirewell/shared/UnavailableView.h"

#include <QHBoxLayout>

#include "Quirewell/shared/Centred.h"
#include "Quirewell/shared/Icons.h"

namespace quirewell {

UnavailableView::UnavailableView(const QString& symbol, const QString& title, int descriptionWidth, QWidget* parent)
    : QWidget(parent), descriptionWidth_(descriptionWidth) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addStretch(1);

    auto* icon = new QLabel;
    icon->setObjectName("unavailableIcon");
    const QIcon themed = Icons::symbol(symbol);
    // An unknown symbol leaves the label without a picture, and later changes keep the last one
    // that loaded.
    if (!themed.isNull()) icon->setPixmap(themed.pixmap(48, 48));
    icon->setAlignment(Qt::AlignHCenter);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    // The icon is the connection's context object, so the connection ends with it and the captured
    // pointer is not used afterwards.
    connect(&Appearance::shared(), &Appearance::changed, icon, [icon, symbol] {
        const QIcon again = Icons::symbol(symbol);
        if (!again.isNull()) icon->setPixmap(again.pixmap(48, 48));
    });

    title_ = new Label(title, Label::Style::title2);
    title_->setObjectName("unavailableTitle");
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    // The title gets at least 420 even over a narrow description: 300 gives 420, 500 stays 500.
    layout->addWidget(centred(title_, qMax(descriptionWidth, 420)));

    description_ = new QWidget;
    descriptionLayout_ = new QVBoxLayout(description_);
    descriptionLayout_->setContentsMargins(0, 0, 0, 0);
    descriptionLayout_->setSpacing(8);
    layout->addWidget(centred(description_, descriptionWidth));

    buttons_ = new QWidget;
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    layout->addWidget(buttons_, 0, Qt::AlignHCenter);
    // Hidden until addButton() shows it, so a view without buttons reserves no space for the row.
    buttons_->hide();
    layout->addStretch(1);
}

Label* UnavailableView::addDescription(const QString& text, Label::Style style, Label::Tone tone) {
    auto* line = new Label(text, style, tone);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignHCenter);
    line->setMaximumWidth(descriptionWidth_);
    descriptionLayout_->addWidget(line);
    return line;
}

QPushButton* UnavailableView::addButton(const QString& title) {
    auto* button = new QPushButton(title);
    buttons_->layout()->addWidget(button);
    buttons_->show();
    return button;
}

}  // namespace quirewell
