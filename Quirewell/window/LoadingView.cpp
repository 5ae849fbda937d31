/*
 * Centres a spinner and one line of text between two equal stretches; it takes no model and holds
 * no state, so its owner must replace it when loading ends.
 */
#include "Quirewell/window/LoadingView.h"

#include <QVBoxLayout>

#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Spinner.h"

namespace quirewell {

LoadingView::LoadingView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addStretch(1);
    layout->addWidget(new Spinner(16), 0, Qt::AlignHCenter);
    auto* text = new Label(tr("Reading your messages on this computer…"), Label::Style::body, Label::Tone::secondary);
    text->setObjectName("loadingText");
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace quirewell
