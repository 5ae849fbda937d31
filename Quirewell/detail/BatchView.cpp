/*
 * Fills the detail pane with a summary of several selected conversations and a button to export
 * them. The constructor lays out empty widgets once, between two stretches that keep the column in
 * the middle, and refresh then writes the texts and avatars. Signals from the model for selection,
 * conversations and range lead back to refresh, which reads the model afresh, so no copy of the
 * selection is kept except the few avatars drawn. The button itself only raises the export flag in
 * the model.
 */
#include "Quirewell/detail/BatchView.h"

#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/RangeChoice.h"
#include "Quirewell/shared/Centred.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/sidebar/Avatar.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/text/ExportText.h"

namespace quirewell {

// Up to five overlapping avatars, each ringed in the window colour.
class AvatarRow : public QWidget {
public:
    static constexpr int size = 52, overlap = 10, shown = 5;
    void setConversations(std::vector<Conversation> conversations) {
        if (conversations.size() > shown) conversations.resize(shown);
        conversations_ = std::move(conversations);
        const int n = int(conversations_.size());
        // Neighbours share overlap pixels, and the 4 more leave a margin of 2 on both sides for
        // the ring. Three avatars give 3 * 52 - 2 * 10 + 4 = 140 wide and 56 high; none give width
        // 0.
        setFixedSize(n ? n * size - (n - 1) * overlap + 4 : 0, size + 4);
        update();
    }
    int count() const { return int(conversations_.size()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Later avatars cover the right edge of earlier ones. They step by 52 - 10 = 42, so three
        // start at x = 2, 44 and 86, and the last ends at 138 of 140.
        for (size_t i = 0; i < conversations_.size(); ++i) {
            const QRectF frame(2 + double(i) * (size - overlap), 2, size, size);
            Avatar::paint(painter, frame, conversations_[i]);
            // The ring is outlined without a fill, so the avatar stays visible; the 3-wide pen
            // reaches 1.5 beyond the frame, inside the margin of 2.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Appearance::color(Appearance::Token::avatarRing), 3, Qt::SolidLine, Qt::FlatCap,
                                Qt::MiterJoin));
            painter.drawEllipse(frame);
        }
    }

private:
    std::vector<Conversation> conversations_;
};

BatchView::BatchView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName("batchView");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(14);
    layout->addStretch(1);
    avatars_ = new AvatarRow;
    layout->addWidget(avatars_, 0, Qt::AlignHCenter);
    heading_ = new Label({}, Label::Style::title2);
    heading_->setObjectName("batchHeading");
    heading_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading_);
    titles_ = new Label(QString());
    titles_->setObjectName("batchTitles");
    titles_->setAlignment(Qt::AlignHCenter);
    titles_->setWordWrap(true);
    layout->addWidget(centred(titles_, 460));
    totals_ = new Label({}, Label::Style::body, Label::Tone::secondary);
    totals_->setObjectName("batchTotals");
    totals_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(totals_);
    export_ = new QPushButton;
    export_->setObjectName("batchExport");
    export_->setDefault(true);
    export_->setMinimumHeight(32);
    connect(export_, &QPushButton::clicked, this, [this] { model_.setShowExport(true); });
    layout->addWidget(export_, 0, Qt::AlignHCenter);
    // The native text of a bare Ctrl can end in a plus, as in "Ctrl+"; it is removed so the note
    // reads "Ctrl-click".
    const QString key = QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText).remove('+');
    auto* note = new Label(tr("One file for each conversation, in a folder you choose. %1-click a conversation to "
                              "add or remove it.").arg(key),
                           Label::Style::callout, Label::Tone::secondary);
    note->setAlignment(Qt::AlignHCenter);
    note->setWordWrap(true);
    layout->addWidget(centred(note, 460));
    layout->addStretch(1);
    for (auto signal : {&AppModel::selectionChanged, &AppModel::conversationsChanged, &AppModel::rangeChanged})
        connect(&model_, signal, this, &BatchView::refresh);
    refresh();
}

// Eight conversations give eight titles; nine give eight and "1 more", twelve give eight and "4
// more". The last item goes through UTF-8 because words.list joins standard strings.
QString BatchView::titles(const std::vector<Conversation>& conversations, const ExportText& words) {
    std::vector<std::string> items;
    for (size_t i = 0; i < conversations.size() && i < 8; ++i) items.push_back(conversations[i].title(words));
    if (conversations.size() >= 9)
        items.push_back(PlainText::toUtf8(
            tr("%1 more").arg(ScreenFormats::current().integer(int64_t(conversations.size() - 8)))));
    return PlainText::fromUtf8(words.list(items));
}

QString BatchView::totals(const std::vector<Conversation>& conversations, const QString& rangeTitle) {
    int64_t messages = 0;
    for (const Conversation& conversation : conversations) messages += conversation.messageCount;
    // The two-argument arg fills both places in one pass, so a percent sign followed by a digit in
    // rangeTitle is not taken for a place.
    return Counted::choose(messages, tr("%1 message · %2"), tr("%1 messages · %2"))
        .arg(ScreenFormats::current().integer(messages), rangeTitle);
}

void BatchView::refresh() {
    const std::vector<Conversation> selected = model_.selectedConversations();
    const QString n = ScreenFormats::current().integer(int64_t(selected.size()));
    avatars_->setConversations(selected);
    heading_->setText(tr("%1 conversations").arg(n));
    titles_->setText(titles(selected, model_.words()));
    const RangeChoice range = model_.range();
    // A custom range is shown by its two dates, the other choices by their fixed title.
    totals_->setText(totals(selected, range == RangeChoice::custom
                                          ? ScreenFormats::current().mediumSpan(model_.customStart(), model_.customEnd())
                                          : RangeChoices::title(range)));
    export_->setText(tr("Export %1 Conversations…").arg(n));
}

}  // namespace quirewell
