/*
 * Decides what the right-hand side shows for the current selection and keeps the toolbar, the page
 * and the window title in step. The pages are built once and stay in a stack; refresh picks one
 * through contentFor, then sets the title, the subtitle, the window name and the export button.
 * Four model signals lead to refresh, which works from the model's present state and not from the
 * signal, so the order in which they arrive does not matter once the last has been handled.
 */
#include "core/text/ExportText.h"
#include "Quirewell/detail/DetailPane.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Quirewell/detail/BatchView.h"
#include "Quirewell/detail/RangeMenu.h"
#include "Quirewell/detail/ShortHistoryBanner.h"
#include "Quirewell/detail/ThreadHost.h"
#include "Quirewell/detail/TitleBlock.h"
#include "Quirewell/model/AppModel.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/ElidedLabel.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/Spinner.h"
#include "Quirewell/shared/UnavailableView.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "Quirewell/thread/FindBar.h"

namespace quirewell {

namespace {

// The toolbar's strip in the window colour with a line under it.
class Toolbar : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        // The separator takes the lowest pixel row, drawn over the fill.
        painter.fillRect(QRect(0, height() - 1, width(), 1), Appearance::color(Appearance::Token::separator));
    }
};

}  // namespace

DetailPane::DetailPane(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("detail");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new Toolbar;
    toolbar_->setObjectName("detailToolbar");
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(14, 6, 10, 6);
    bar->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    title_ = new ElidedLabel({}, Label::Style::headline);
    title_->setObjectName("detailTitle");
    subtitle_ = new ElidedLabel({}, Label::Style::caption, Label::Tone::secondary);
    subtitle_->setObjectName("detailSubtitle");
    // The Ignored width policy lets the layout squeeze a long title down to 40 pixels, so the name
    // cannot push the range menu and Export out of the toolbar.
    for (Label* label : {title_, subtitle_}) {
        label->setMinimumWidth(40);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        titles->addWidget(label);
    }
    bar->addLayout(titles, 1);
    range_ = new RangeMenu(model_);
    bar->addWidget(range_);
    export_ = new QToolButton;
    export_->setObjectName("exportButton");
    export_->setText(tr("Export"));
    export_->setIcon(Icons::symbol("square.and.arrow.up"));
    export_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The tooltip only names the key; no shortcut is bound to the button here.
    export_->setToolTip(tr("Export as PDF, HTML or CSV (%1)")
                            .arg(QKeySequence(Qt::CTRL | Qt::Key_E).toString(QKeySequence::NativeText)));
    connect(export_, &QToolButton::clicked, this, [this] { model_.setShowExport(true); });
    bar->addWidget(export_);
    layout->addWidget(toolbar_);

    stack_ = new QStackedWidget;
    batch_ = new BatchView(model_);
    transcript_ = new QWidget;
    transcript_->setObjectName("transcript");
    auto* transcriptLayout = new QVBoxLayout(transcript_);
    transcriptLayout->setContentsMargins(0, 0, 0, 0);
    transcriptLayout->setSpacing(0);
    transcriptLayout->addWidget(new FindBar(model_.find()));
    banner_ = new ShortHistoryBanner(model_);
    transcriptLayout->addWidget(banner_);
    transcriptLayout->addWidget(ThreadHost::make(model_), 1);
    loading_ = new QWidget;
    loading_->setObjectName("threadLoading");
    auto* loadingLayout = new QVBoxLayout(loading_);
    loadingLayout->addWidget(new Spinner(16), 0, Qt::AlignCenter);
    auto* empty = new UnavailableView("bubble.left.and.bubble.right", tr("Choose a conversation"), 420);
    empty->setObjectName("chooseConversation");
    empty->addDescription(tr("Pick someone on the left to see your messages and export them."));
    empty->addDescription(tr("To check a PDF later, drop it here or choose File › Verify an Export…."));
    empty_ = empty;
    // The cast gives the braced list one element type, which the loop needs to deduce it.
    for (QWidget* page : {static_cast<QWidget*>(batch_), transcript_, loading_, empty_}) stack_->addWidget(page);
    layout->addWidget(stack_, 1);

    for (auto signal : {&AppModel::selectionChanged, &AppModel::threadChanged, &AppModel::threadLoadingChanged,
                        &AppModel::conversationsChanged})
        connect(&model_, signal, this, &DetailPane::refresh);
    refresh();
}

// The order of the tests matters. Two or more selected conversations win over any thread the model
// still holds. A held thread counts only when its conversation is selected: after a move from A to
// B with A's thread still there, the pane shows the spinner if a load is under way, not A's
// messages. With no matching thread and no load it falls back to the empty page.
DetailPane::Content DetailPane::contentFor() const {
    const auto& selection = model_.selection();
    if (selection.size() >= 2) return Content::batch;
    if (model_.thread() && selection.count(model_.thread()->conversation.id)) return Content::transcript;
    if (model_.threadLoading()) return Content::loading;
    return Content::empty;
}

// With one conversation selected and no thread yet, the name is empty; nameWindow then puts the
// app's name on the window while the toolbar title stays blank.
QString DetailPane::title() const {
    const auto& selection = model_.selection();
    if (selection.empty()) return QStringLiteral("Quirewell");
    if (selection.size() == 1) return model_.thread() ? PlainText::fromUtf8(model_.thread()->conversation.title(model_.words())) : QString();
    return tr("%1 Conversations").arg(ScreenFormats::current().integer(int64_t(selection.size())));
}

QString DetailPane::subtitle() const {
    if (model_.selection().size() != 1 || !model_.thread()) return {};
    return TitleBlock::subtitle(*model_.thread(), model_.words());
}

void DetailPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    nameWindow();
}

void DetailPane::nameWindow() {
    const QString name = title();
    // Before the pane has a parent, window() returns the pane itself and there is no outer window
    // to name; showEvent makes up for it later.
    if (QWidget* top = window(); top && top != this) top->setWindowTitle(name.isEmpty() ? QStringLiteral("Quirewell") : name);
}

void DetailPane::refresh() {
    content_ = contentFor();
    switch (content_) {
    case Content::batch: stack_->setCurrentWidget(batch_); break;
    case Content::transcript: stack_->setCurrentWidget(transcript_); break;
    case Content::loading: stack_->setCurrentWidget(loading_); break;
    case Content::empty: stack_->setCurrentWidget(empty_); break;
    }
    const QString name = title();
    title_->setText(name);
    subtitle_->setText(subtitle());
    // An empty subtitle is hidden so that the layout keeps no row for it.
    subtitle_->setVisible(!subtitle_->text().isEmpty());
    title_->setToolTip(PlainText::tooltip(name));
    nameWindow();

    const auto& selection = model_.selection();
    // Export needs a selection. One conversation must also have its thread loaded with at least
    // one message, while for two or more the messages are not looked at.
    bool enabled = !selection.empty();
    if (selection.size() == 1) enabled = model_.thread() && !model_.thread()->messages.empty();
    export_->setEnabled(enabled);
}

}  // namespace quirewell
