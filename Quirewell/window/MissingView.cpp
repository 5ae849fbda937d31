/*
 * Lays out a fixed screen once, in its constructor: a layout without margins holds a single
 * UnavailableView, which takes the title, two paragraphs and a button. It keeps no state of its
 * own, and pressing the button calls load() on the model.
 */
#include "Quirewell/window/MissingView.h"

#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/UnavailableView.h"

namespace quirewell {

MissingView::MissingView(AppModel& model, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new UnavailableView("message", tr("No messages on this computer yet"), 460);
    screen->title()->setObjectName("missingTitle");
    layout->addWidget(screen);
    screen->addDescription(tr("Quirewell reads the Messages history from Library/Messages in your home folder. A "
                              "Messages folder copied from a Mac works unchanged there: copy it into "
                              "~/Library/Messages, then come back."),
                           Label::Style::body, Label::Tone::primary);
    screen->addDescription(tr("A long history can take a while to copy. When it's done, press Try Again."));
    QPushButton* tryAgain = screen->addButton(tr("Try Again"));
    tryAgain->setObjectName("tryAgain");
    // The lambda holds the model by reference, so the model has to outlive this view.
    connect(tryAgain, &QPushButton::clicked, this, [&model] { model.load(); });
}

}  // namespace quirewell
