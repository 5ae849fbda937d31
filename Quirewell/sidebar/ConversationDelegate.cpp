/*
 * Draws a sidebar row straight from the ConversationList behind the index and answers its height
 * and tooltip. sizeHint() and paint() both take their fonts and heights from metrics(), so the
 * space reserved for a row and the text drawn in it come from the same measurements. paint()
 * handles header and searching rows first and returns early; conversation and hit rows share the
 * rest, differing in which date and which second line they show. The index's model must be the
 * ConversationList itself: paint() and helpEvent() cast to it unchecked, so a proxy model in
 * between would break them.
 */
#include "Quirewell/sidebar/ConversationDelegate.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/Counted.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/sidebar/Avatar.h"
#include "Quirewell/sidebar/ConversationList.h"
#include "Quirewell/shared/ScreenFormats.h"

namespace quirewell {

namespace {

constexpr int avatarSize = 34;
constexpr int padding = 10;

// Dividing as a double keeps the fraction of a second: 1500 ms becomes 1.5.
Date now() { return Date::fromUnixSeconds(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0); }

// The excerpt with its highlight ranges bold; a range outside the text is skipped.
QList<QTextLayout::FormatRange> boldRanges(const Snippet& snippet, const QString& text) {
    QList<QTextLayout::FormatRange> ranges;
    for (const SearchQuery::Range& range : snippet.highlights) {
        // Ranges are checked against the converted text, since QTextLayout counts in QString's
        // UTF-16 units. An empty range would bold nothing, so it is dropped as well.
        if (range.length == 0 || range.end() > size_t(text.size())) continue;
        QTextLayout::FormatRange bold;
        bold.start = int(range.location);
        bold.length = int(range.length);
        bold.format.setFontWeight(QFont::Bold);
        ranges << bold;
    }
    return ranges;
}

// At most two lines of the text in the rectangle, the second elided.
void paintTwoLines(QPainter& painter, const QRect& rect, const QFont& font, const QString& text,
                   const QList<QTextLayout::FormatRange>& formats) {
    QTextLayout layout(text, font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    qreal y = 0;
    int lines = 0;
    int secondStart = -1;
    // Lays out one or two lines; a short text ends the loop early, when createLine() has nothing
    // left to place.
    while (lines < 2) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, y));
        // Remembers where the second line begins, so that its text can be cut out again if it must
        // be elided.
        if (lines == 1) secondStart = line.textStart();
        y += metrics.lineSpacing();
        ++lines;
    }
    // A third line is requested only to learn whether text is left over. It is never drawn, and it
    // can only be valid after two lines were made, so secondStart is set whenever more is true.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (!more) {
        layout.draw(&painter, rect.topLeft());
        return;
    }
    // The first line as laid out, the rest elided on the second.
    layout.lineAt(0).draw(&painter, rect.topLeft());
    // Takes everything from the second line on, not just what fitted there, so that elidedText()
    // sees text too wide for the line and ends it with an ellipsis.
    const QString rest = text.mid(secondStart);
    // The layout carries its own font, but drawText() uses the painter's.
    painter.setFont(font);
    painter.drawText(QRect(rect.left(), rect.top() + metrics.lineSpacing(), rect.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop, metrics.elidedText(rest, Qt::ElideRight, rect.width()));
}

}  // namespace

// One counter shared by all delegates. It is returned by reference, so a caller resets it by
// assigning 0.
int& ConversationDelegate::paintCount() {
    static int count = 0;
    return count;
}

// Measures again only when the base font differs from the cached one; a rowHeight of 0 marks a
// cache never filled. The cache is mutable because the const sizeHint() and paint() fill it. The
// returned reference points into that cache, so a later call with another font changes what it
// refers to.
const ConversationDelegate::Metrics& ConversationDelegate::metrics(const QFont& base) const {
    if (metrics_.rowHeight > 0 && metrics_.base == base) return metrics_;
    metrics_.base = base;
    metrics_.title = Label::font(Label::Style::headline, base);
    metrics_.date = Label::font(Label::Style::caption, base);
    metrics_.second = Label::font(Label::Style::subheadline, base);
    metrics_.header = Label::font(Label::Style::caption, base);
    metrics_.header.setWeight(QFont::DemiBold);
    const int text = QFontMetrics(metrics_.title).height() + 2 + 2 * QFontMetrics(metrics_.second).lineSpacing();
    // The taller of avatar and text decides. With a title 18 high and a second-line spacing of 15,
    // text is 18 + 2 + 30 = 50 and the row 62. Small fonts stop shrinking the row at 34 + 12 = 46.
    // paint() starts the text 6 below the top, so a change here must be matched there.
    metrics_.rowHeight = 4 + std::max(avatarSize, text) + 4 + 4;
    metrics_.headerHeight = QFontMetrics(metrics_.header).height() + 12;
    metrics_.searchingHeight = QFontMetrics(metrics_.date).height() + 8;
    return metrics_;
}

// Only the height depends on the kind; conversation and hit rows share the default case.
QSize ConversationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const Metrics& m = metrics(option.font);
    switch (ConversationList::Kind(index.data(ConversationList::KindRole).toInt())) {
    case ConversationList::Kind::header: return {100, m.headerHeight};
    case ConversationList::Kind::searching: return {100, m.searchingHeight};
    default: return {100, m.rowHeight};
    }
}

void ConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    ++paintCount();
    const auto* list = static_cast<const ConversationList*>(index.model());
    const ConversationList::Row& row = list->row(index.row());
    const Metrics& m = metrics(option.font);
    // Pen, font, brush and render hints are changed below, so each return path has to call
    // restore() before leaving.
    painter->save();
    const QRect rect = option.rect.adjusted(6, 0, -6, 0);
    const QColor secondary = Appearance::color(Appearance::Token::secondaryText);

    if (row.kind == ConversationList::Kind::header) {
        painter->setFont(m.header);
        painter->setPen(secondary);
        painter->drawText(rect.adjusted(padding - 4, 0, 0, -2), Qt::AlignLeft | Qt::AlignBottom, row.header);
        painter->restore();
        return;
    }
    if (row.kind == ConversationList::Kind::searching) {
        painter->setFont(m.date);
        painter->setPen(secondary);
        painter->drawText(rect.adjusted(padding + 20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        // A small fixed spinner glyph; the list repaints rarely enough that it does not animate.
        painter->setPen(QPen(secondary, 1.5));
        painter->setRenderHint(QPainter::Antialiasing);
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This arc starts at the top and runs 270 degrees, leaving the upper right quarter open.
        painter->drawArc(QRect(rect.left() + padding, rect.center().y() - 5, 10, 10), 90 * 16, 270 * 16);
        painter->restore();
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QColor fill = Appearance::color(Appearance::Token::rowSelection);
        // The selection stays visible in an inactive window, but at 55% opacity.
        if (!(option.state & QStyle::State_Active)) fill.setAlphaF(0.55);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(rect).adjusted(0, 1, 0, -1), 6, 6);
    }
    const QColor primary = selected ? Appearance::color(Appearance::Token::rowSelectionText)
                                    : option.palette.color(QPalette::Text);
    const QColor muted = selected ? Appearance::color(Appearance::Token::rowSelectionText) : secondary;

    // For a row from x = 0 to 259, the inset rect spans 6 to 253. The avatar then covers 12 to 46,
    // the text starts at 56 and textRight is 247.
    const QRectF avatar(rect.left() + padding - 4, rect.center().y() - avatarSize / 2.0, avatarSize, avatarSize);
    Avatar::paint(*painter, avatar, row.conversation);

    const int textLeft = int(avatar.right()) + 10;
    const int textRight = rect.right() - padding + 4;
    const QFontMetrics titleMetrics(m.title);
    const int top = rect.top() + 6;

    // A hit shows the date of the matching message, not that of the conversation's last one. A
    // conversation without a last date draws none.
    const std::optional<Date> date = row.hit ? std::optional<Date>(row.hit->date) : row.conversation.lastDate;
    int dateWidth = 0;
    if (date) {
        const QString text = ScreenFormats::current().shortDate(*date, now());
        painter->setFont(m.date);
        painter->setPen(muted);
        dateWidth = QFontMetrics(m.date).horizontalAdvance(text);
        painter->drawText(QRect(textRight - dateWidth, top, dateWidth, titleMetrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, text);
    }
    painter->setFont(m.title);
    painter->setPen(primary);
    // The date is measured first and the title gets what remains. With 191 pixels of text width
    // and a date 40 wide, the title has 147; without a date it has all 191. Clamping at 0 keeps a
    // very narrow row from giving a negative width.
    const int titleWidth = std::max(0, textRight - textLeft - (dateWidth ? dateWidth + 4 : 0));
    painter->drawText(QRect(textLeft, top, titleWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, titleWidth));

    painter->setPen(muted);
    const QRect second(textLeft, top + titleMetrics.height() + 2, std::max(0, textRight - textLeft),
                       2 * QFontMetrics(m.second).lineSpacing());
    if (row.hit) {
        // The ranges are checked against the same string that is drawn, so both calls must get
        // this one conversion.
        const QString text = PlainText::fromUtf8(row.hit->snippet.text);
        paintTwoLines(*painter, second, m.second, text, boldRanges(row.hit->snippet, text));
    } else {
        paintTwoLines(*painter, second, m.second, PlainText::fromUtf8(row.conversation.lastSnippet), {});
    }
    painter->restore();
}

QString ConversationDelegate::tooltip(const ConversationList& list, int index) {
    const ConversationList::Row& row = list.row(index);
    const ScreenFormats& formats = ScreenFormats::current();
    if (row.kind == ConversationList::Kind::conversation) {
        return Counted::text(row.conversation.messageCount, tr("%1 message"), tr("%1 messages"));
    }
    if (row.kind == ConversationList::Kind::hit && row.hit) {
        const QString when = formats.longDateShortTime(row.hit->date);
        // A single match needs no count, so the date stands alone; from two on, the count goes
        // before it.
        if (row.hit->count < 2) return when;
        return tr("%1 matching messages · %2").arg(formats.integer(row.hit->count), when);
    }
    return {};
}

// Handles tooltip events over a valid row and leaves the others to the base class. Header and
// searching rows have an empty tooltip, so one still showing from a neighbouring row is hidden.
// Returning true marks the event as handled.
bool ConversationDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = tooltip(*static_cast<const ConversationList*>(index.model()), index.row());
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), PlainText::tooltip(text), view);
    return true;
}

}  // namespace quirewell
