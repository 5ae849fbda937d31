/*
 * Builds a fixed-width column of wrapped help texts and shows it in a popover. popUp() makes a new
 * popover and a new help widget on each call, so the texts are translated afresh at every opening.
 */
#include "Quirewell/shared/MissingMessagesHelp.h"

#include <QKeySequence>
#include <QVBoxLayout>

#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Popover.h"

namespace quirewell {

MissingMessagesHelp::MissingMessagesHelp(QWidget* parent) : QWidget(parent) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    layout->addWidget(new Label(tr("Older messages missing?"), Label::Style::headline));
    // The shortcut is spelled the way the platform writes it, then filled into %1 after
    // translation, so the catalog key stays the same everywhere.
    const QString reload = QKeySequence(Qt::CTRL | Qt::Key_R).toString(QKeySequence::NativeText);
    const QStringList rows{
        tr("Quirewell shows the messages this computer has. It reads them from Library/Messages in your home folder; a "
           "Messages folder copied from a Mac works unchanged there, so copy it again from a Mac that has the rest."),
        tr("On that Mac, also check Messages › Settings › General › Keep messages: choose Forever, or Messages "
           "deletes older ones."),
    };
    for (const QString& row : rows) {
        auto* label = new Label(row, Label::Style::callout);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    auto* back = new Label(tr("Then come back and choose File › Reload Messages (%1).").arg(reload),
                           Label::Style::callout, Label::Tone::secondary);
    back->setWordWrap(true);
    layout->addWidget(back);
}

void MissingMessagesHelp::popUp(QWidget* anchor, bool above) {
    auto* popover = new Popover(anchor);
    // Popover turns this attribute off in its constructor; here it goes back on because nobody
    // keeps a pointer to reuse, and closing must free the popover.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout gives the help widget its parent, so it is deleted with the popover.
    layout->addWidget(new MissingMessagesHelp);
    popover->showAt(anchor, above ? Popover::Edge::above : Popover::Edge::below);
}

}  // namespace quirewell
