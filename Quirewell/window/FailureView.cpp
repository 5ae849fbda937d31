/*
 * Fills a ready-made screen with an explanation, the model's failure detail and buttons to load
 * again, copy the details or open the support page. The detail line is a snapshot taken during
 * construction, whereas Copy Details reads the model again at the click. The view listens to no
 * model signal, so a new failure needs a new view, which MainWindow makes.
 */
#include "Quirewell/window/FailureView.h"

#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>

#include "Quirewell/shared/Relaunch.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/Site.h"
#include "Quirewell/shared/UnavailableView.h"
#include "Quirewell/shared/Workspace.h"

namespace quirewell {

FailureView::FailureView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new UnavailableView("exclamationmark.triangle", tr("Quirewell can't read the Messages history"), 480);
    layout->addWidget(screen);
    screen->addDescription(tr("This can happen after a macOS update changes how Messages keeps its history. Write to "
                              "us and we'll fix it; copy the details into your message."),
                           Label::Style::body, Label::Tone::primary);
    const QString detail = PlainText::fromUtf8(model.state().detail);
    auto* detailLine = screen->addDescription(tr("The file isn't a Messages history Quirewell knows: %1").arg(detail),
                                              Label::Style::caption, Label::Tone::tertiary);
    detailLine->setObjectName("failureDetail");
    // Lets the detail be selected and copied by hand too.
    detailLine->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QPushButton* tryAgain = screen->addButton(tr("Try Again"));
    tryAgain->setObjectName("tryAgain");
    // The outcome comes back through the model's state, which MainWindow watches; nothing here is
    // updated.
    connect(tryAgain, &QPushButton::clicked, this, [this] { model_.load(); });
    QPushButton* copy = screen->addButton(tr("Copy Details"));
    copy->setObjectName("copyDetails");
    connect(copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(details(PlainText::fromUtf8(model_.state().detail)));
    });
    QPushButton* support = screen->addButton(tr("Contact Support…"));
    support->setObjectName("contactSupport");
    connect(support, &QPushButton::clicked, this, [] { Workspace::open(Site::supportUrl()); });
}

// With an empty detail the result still ends in the line feed.
QString FailureView::details(const QString& detail) { return Relaunch::versionLine() + "\n" + detail; }

}  // namespace quirewell
