/*
 * Turns a thread item into a column of positioned elements, then paints and hit-tests that column.
 * The constructor picks a layout method by item kind; the message path builds its elements from
 * top to bottom, and place() gives each its side and hands back the next y. Rectangles are
 * relative to the row's top-left corner, so paint() translates by the origin and hitTest() expects
 * a point in row coordinates. Painting repeats paddings and font measurements made during layout,
 * so a number changed in one place must be changed in the other.
 */
#include "Quirewell/thread/TranscriptRow.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLine>

#include <algorithm>
#include <cmath>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Icons.h"
#include "Quirewell/shared/Label.h"
#include "Quirewell/shared/PlainText.h"
#include "Quirewell/thread/Thumbnails.h"
#include "Quirewell/thread/TranscriptPalette.h"
#include "Quirewell/thread/TranscriptTexts.h"
#include "core/pdf/LinkAddress.h"

namespace quirewell {

namespace {

constexpr double spacing = 3;
constexpr double bubblePadX = 12, bubblePadY = 7;
// Extra space opened above an element that carries a reaction badge. Below an earlier element the
// gap becomes 3 + 10 = 13, of which the raised badge takes 12.
constexpr double badgeRoom = 10;

// The face the font resolves to comes first by its own name: a generic name
// ("Sans Serif") would let the emoji face take digits and spaces too.
QFont withEmoji(QFont font) {
    const QString matched = QFontInfo(font).family();
    font.setFamilies({matched, QStringLiteral("Noto Color Emoji")});
    return font;
}

QColor secondary() { return Appearance::color(Appearance::Token::secondaryText); }
QColor tertiary() { return Appearance::color(Appearance::Token::tertiaryText); }
QColor primary() { return Appearance::palette(Appearance::shared().scheme()).color(QPalette::Text); }
// Alpha is out of 255, so this is about 10 percent white on dark and 8 percent black on light;
// whatever lies beneath shows through.
QColor quaternaryFill() {
    return Appearance::shared().scheme() == Appearance::Scheme::dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20);
}

// Wraps a layout at `maxWidth` and returns its natural size; at most `maxLines` lines.
QSizeF wrap(QTextLayout& layout, double maxWidth, int maxLines = 0) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0, width = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(maxWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        width = std::max(width, line.naturalTextWidth());
        if (maxLines && ++lines == maxLines) break;
    }
    layout.endLayout();
    return {std::ceil(width), std::ceil(y)};
}

// Shared ownership lets an Element be copied, since QTextLayout itself cannot be. The cache keeps
// the shaped glyphs between paints, at the cost of some memory.
std::shared_ptr<QTextLayout> layoutOf(const QString& text, const QFont& font) {
    auto layout = std::make_shared<QTextLayout>(text, font);
    layout->setCacheEnabled(true);
    return layout;
}

}  // namespace

// The derived faces are copied from one that already has the emoji family, so they inherit it. The
// order matters: caption2 is shrunk before caption2Medium copies it, so a 10 point caption gives
// 9.2 points for both. The badge font is fixed at 12 pixels, whatever the base size.
TranscriptRow::Fonts TranscriptRow::Fonts::from(const QFont& base) {
    Fonts f;
    f.body = withEmoji(base);
    f.bodyItalic = f.body;
    f.bodyItalic.setItalic(true);
    f.caption = withEmoji(Label::font(Label::Style::caption, base));
    f.captionItalic = f.caption;
    f.captionItalic.setItalic(true);
    f.captionSemibold = f.caption;
    f.captionSemibold.setWeight(QFont::DemiBold);
    f.caption2 = f.caption;
    f.caption2.setPointSizeF(f.caption.pointSizeF() * 0.92);
    f.caption2Medium = f.caption2;
    f.caption2Medium.setWeight(QFont::Medium);
    f.badge = withEmoji(base);
    f.badge.setPixelSize(12);
    return f;
}

// The item and fonts are copied, but the item refers to its message by plain pointer, so the
// message must outlive the row: painting a file row and asking for a tooltip read it again. Event
// and message items need a non-null message. The words, thread and find are used during
// construction and not kept.
TranscriptRow::TranscriptRow(const ThreadItem& item, const MessageThread& thread, int width, const Fonts& fonts,
                             const ExportText& words, const ThreadFind* find)
    : item_(item), width_(width), fonts_(fonts) {
    switch (item.kind) {
    case ThreadItem::Kind::time: layOutTime(width, fonts); break;
    case ThreadItem::Kind::event: layOutEvent(width, fonts, words); break;
    case ThreadItem::Kind::message: layOutMessage(thread, width, fonts, words, find); break;
    }
}

void TranscriptRow::layOutTime(int width, const Fonts& fonts) {
    Element e;
    e.part = Part::time;
    e.text = TranscriptTexts::timeLabelDate(item_.date());
    e.detail = TranscriptTexts::timeLabelTime(item_.date());
    // The date is semibold and the time regular, so each is measured in its own font. The two
    // leading spaces are part of the measured string, and paintElement draws the same string. With
    // a row width of 600 and a text width of 140, the label starts at x = 230.
    const double w = QFontMetricsF(fonts.captionSemibold).horizontalAdvance(e.text) +
                     QFontMetricsF(fonts.caption).horizontalAdvance("  " + e.detail);
    const double h = QFontMetricsF(fonts.caption).height();
    e.rect = QRectF((width - w) / 2, 14, w, h);
    elements_.push_back(e);
    // There is more room above than below, which ties the label to the messages after it: a 15
    // high line gives 14 + 15 + 6 = 35.
    height_ = int(std::ceil(14 + h + 6));
}

// Does its own line breaking instead of calling wrap(), which would replace the text option and
// lose the centring. The lines keep the full content width, and so does the rectangle, because the
// alignment centres the text within the line width.
void TranscriptRow::layOutEvent(int width, const Fonts& fonts, const ExportText& words) {
    Element e;
    e.part = Part::event;
    e.layout = layoutOf(TranscriptTexts::eventSentence(*item_.message, words), fonts.captionItalic);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    e.layout->setTextOption(option);
    // Keeps the line width positive in a very narrow window: a width of 30 would otherwise give 30
    // - 40 = -10.
    const double contentWidth = std::max(1, width - 2 * sidePadding);
    e.layout->beginLayout();
    double y = 0;
    for (QTextLine line = e.layout->createLine(); line.isValid(); line = e.layout->createLine()) {
        line.setLineWidth(contentWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    e.layout->endLayout();
    // Falls back to the height of one line, so that the row does not collapse when no line was
    // made.
    if (y == 0) y = QFontMetricsF(fonts.captionItalic).height();
    e.rect = QRectF(sidePadding, 4, contentWidth, y);
    elements_.push_back(e);
    height_ = int(std::ceil(4 + y + 4));
}

// Returns the element at position (0, 0); place() moves it afterwards. An italic bubble is an app
// bubble, which gets neither links nor find highlights. me_ must be set before this is called,
// since it selects the fill and the link colour.
TranscriptRow::Element TranscriptRow::bubble(const QString& text, bool italic, const Fonts& fonts, double maxWidth,
                                             const ThreadFind* find) {
    Element e;
    e.part = italic ? Part::appBubble : Part::bubble;
    e.layout = layoutOf(text, italic ? fonts.bodyItalic : fonts.body);
    e.fill = me_ ? TranscriptPalette::bubbleMe() : TranscriptPalette::bubbleThem();
    QList<QTextLayout::FormatRange> formats;
    if (!italic) {
        for (const std::string& link : item_.message->links) {
            const QString linkText = PlainText::fromUtf8(link);
            const int at = linkText.isEmpty() ? -1 : text.indexOf(linkText);
            // A link is skipped when its text does not occur in the message or when LinkAddress
            // cannot parse it. It then stays plain text with no underline and nothing to click.
            if (at < 0) continue;
            const std::optional<std::string> address = LinkAddress::parse(link);
            if (!address) continue;
            QTextLayout::FormatRange range{at, int(linkText.size()), {}};
            range.format.setFontUnderline(true);
            range.format.setForeground(me_ ? QColor(Qt::white) : Appearance::color(Appearance::Token::accent));
            formats << range;
            // Keeps the same character range as the underline, so hitTest() can match a cursor
            // position against it later.
            e.links.push_back({at, int(linkText.size()), QUrl(QString::fromStdString(*address))});
        }
        if (find) {
            if (const auto highlight = find->highlight(item_.message->id)) {
                const std::string utf8 = item_.message->text;
                for (const SearchQuery::Range& r : highlight->query.ranges(utf8)) {
                    // Drops a range that would run past the end of the converted text, so no
                    // format refers to characters the layout does not have.
                    if (r.end() > size_t(text.size())) continue;
                    QTextLayout::FormatRange range{int(r.location), int(r.length), {}};
                    range.format.setBackground(highlight->isCurrent ? TranscriptPalette::findCurrent()
                                                                    : TranscriptPalette::findOther());
                    // Black text stays readable on the yellow highlights, where the white text of
                    // an own bubble would not.
                    range.format.setForeground(QColor(Qt::black));
                    formats << range;
                }
            }
        }
    }
    // The formats are set before wrap() makes the lines, so the lines are laid out with them in
    // place.
    e.layout->setFormats(formats);
    // The padding counts on both sides: a bubble limit of 520 wraps its text at 496. Text
    // measuring 100 by 18 then gives a bubble of 124 by 32.
    const QSizeF size = wrap(*e.layout, std::max(1.0, maxWidth - 2 * bubblePadX));
    const double textHeight = std::max(size.height(), QFontMetricsF(e.layout->font()).height());
    e.rect = QRectF(0, 0, size.width() + 2 * bubblePadX, textHeight + 2 * bubblePadY);
    e.layoutOffset = QPointF(bubblePadX, bubblePadY);
    return e;
}

// The anchor must be the final rectangle of the bubble or attachment, so this is called after
// place(). The result is already positioned and is pushed directly, without going through place(),
// so it takes no vertical room of its own.
TranscriptRow::Element TranscriptRow::badgeFor(const std::vector<Reaction>& reactions, const QRectF& anchor,
                                               const Fonts& fonts, const ExportText& words) const {
    Element badge;
    badge.part = Part::badge;
    badge.text = TranscriptTexts::badgeText(reactions);
    badge.tooltip = TranscriptTexts::badgeTooltip(reactions, words);
    const QFontMetricsF metrics(fonts.badge);
    const QSizeF size(metrics.horizontalAdvance(badge.text) + 12, metrics.height() + 6);
    // Pinned to the corner that faces the middle of the window, moved outward and up.
    const double x = me_ ? anchor.left() - 14 : anchor.right() - size.width() + 14;
    badge.rect = QRectF(QPointF(x, anchor.top() - 12), size);
    return badge;
}

// Aligns the element right for own messages and left for others, then appends it and returns the y
// for the next one. With a content width of 560, an own bubble 124 wide starts at 20 + 560 - 124 =
// 456 and ends at 580, leaving the side padding free. The bottom is read before the element is
// moved away.
double TranscriptRow::place(Element element, double y, double contentWidth) {
    const double x = me_ ? sidePadding + contentWidth - element.rect.width() : sidePadding;
    element.rect.moveTopLeft(QPointF(x, y));
    const double bottom = element.rect.bottom();
    elements_.push_back(std::move(element));
    return bottom + spacing;
}

// Builds the parts in reading order: sender, reply, unsent note or text bubble, app bubble,
// attachments, notes. y runs through them as the top of the next part, and a part that is absent
// leaves it unchanged, so no gap remains.
void TranscriptRow::layOutMessage(const MessageThread& thread, int width, const Fonts& fonts, const ExportText& words,
                                  const ThreadFind* find) {
    const Message& m = *item_.message;
    me_ = m.isFromMe;
    const double contentWidth = std::max(1, width - 2 * sidePadding);
    const double bubbleWidth = std::min<double>(bubbleMaxWidth, contentWidth);
    double y = 1;

    // Text without a filled bubble still gets 12 of padding on each side, which lines it up with
    // bubble text. Callers therefore pass a maximum width already reduced by 24, or the padded
    // rectangle would be wider than its space.
    auto textElement = [&](Part part, const QString& text, const QFont& font, double maxWidth, int maxLines) {
        Element e;
        e.part = part;
        e.layout = layoutOf(text, font);
        const QSizeF size = wrap(*e.layout, std::max(1.0, maxWidth), maxLines);
        e.rect = QRectF(0, 0, size.width() + 24, std::max(size.height(), QFontMetricsF(font).height()));
        e.layoutOffset = QPointF(12, 0);
        return e;
    };

    if (item_.showSender)
        y = place(textElement(Part::sender, TranscriptTexts::senderLine(m, words), fonts.caption, contentWidth - 24, 1), y,
                  contentWidth);

    if (m.replyToGUID) {
        // A reply whose original is not in thread.replies is shown without a quote.
        if (auto reply = thread.replies.find(*m.replyToGUID); reply != thread.replies.end()) {
            Element e;
            e.part = Part::reply;
            e.text = TranscriptTexts::replyHeading(reply->second, words);
            e.tooltip = TranscriptTexts::replyTooltip(reply->second, words);
            e.layout = layoutOf(TranscriptTexts::replyQuote(reply->second, words), fonts.captionItalic);
            // Subtracts 12 of padding on each side and the 8 that the bar takes: 2 for the bar and
            // 6 for the gap after it. paintElement uses the same offsets.
            const double inner = contentWidth - 24 - 8;
            const QSizeF quote = wrap(*e.layout, std::max(1.0, inner), 2);
            const QFontMetricsF headingMetrics(fonts.caption2Medium);
            // Adds a gap of 4 and a square of the heading's height for the arrow icon, so a short
            // quote does not make the rectangle narrower than its heading.
            const double headingWidth = headingMetrics.horizontalAdvance(e.text) + 4 + headingMetrics.height();
            const double textWidth = std::min(inner, std::max(quote.width(), headingWidth));
            const double h = headingMetrics.height() + 1 + std::max(quote.height(), QFontMetricsF(fonts.captionItalic).height());
            e.rect = QRectF(0, 0, 12 + 8 + textWidth + 12, h);
            y = place(std::move(e), y, contentWidth);
        }
    }

    // The unsent state is tested first, so a message marked unsent shows the note even if it still
    // has text.
    if (m.isUnsent()) {
        Element e = textElement(Part::unsent, TranscriptTexts::unsentNote(m, words), fonts.bodyItalic, bubbleWidth - 24, 0);
        // Adds 7 above and 7 below the note for the dashed outline; the offset on the next line
        // moves the text down to match.
        e.rect.setHeight(e.rect.height() + 14);
        e.layoutOffset = QPointF(12, 7);
        e.tooltip = TranscriptTexts::unsentTooltip();
        y = place(std::move(e), y, contentWidth);
    } else if (!m.text.empty()) {
        Element e = bubble(PlainText::fromUtf8(m.text), false, fonts, bubbleWidth, find);
        if (!m.reactions.empty()) y += badgeRoom;
        const double next = place(std::move(e), y, contentWidth);
        // The badge is built from the bubble's placed rectangle before push_back runs, so a
        // reallocation of the vector cannot disturb the reference. Coming after the bubble, it is
        // painted on top of it and found first by hitTest(). y is taken from the bubble, not from
        // the badge.
        if (!m.reactions.empty()) elements_.push_back(badgeFor(m.reactions, elements_.back().rect, fonts, words));
        y = next;
    }

    if (m.appKind) y = place(bubble(TranscriptTexts::appBubble(m, words), true, fonts, bubbleWidth, nullptr), y, contentWidth);

    for (size_t i = 0; i < m.attachments.size(); ++i) {
        const Attachment& a = m.attachments[i];
        Element e;
        // This index ties the element to its attachment for painting, hit tests and
        // attachmentRect(). Other elements keep -1.
        e.attachment = int(i);
        if (TranscriptTexts::showsAsTile(a)) {
            e.part = Part::tile;
            e.picture = Thumbnails::shared().picture(a);
            std::optional<QSize> pictureSize;
            // Without a picture the size stays empty; tileSize() then gives a placeholder size and
            // paintElement fills the tile with grey.
            if (e.picture) pictureSize = e.picture->size();
            const QSize size = TranscriptTexts::tileSize(pictureSize);
            e.rect = QRectF(0, 0, size.width(), size.height());
            e.tooltip = TranscriptTexts::tileTooltip(a, words);
            if (a.kind == AttachmentKind::video) e.text = TranscriptTexts::videoBadge(Thumbnails::shared().duration(a));
        } else {
            e.part = Part::fileRow;
            const std::optional<double> seconds =
                a.kind == AttachmentKind::audio && a.isAvailable ? Thumbnails::shared().duration(a) : std::nullopt;
            e.text = TranscriptTexts::fileRowTitle(a);
            e.detail = TranscriptTexts::fileRowDetail(a, seconds, words);
            e.tooltip = TranscriptTexts::fileRowTooltip(a);
            e.fill = me_ ? TranscriptPalette::bubbleMe() : TranscriptPalette::bubbleThem();
            const QFontMetricsF title(fonts.body), detail(fonts.caption);
            // The 48 taken off is the fixed part of the row: 12 padding, 16 icon, 8 gap and 12
            // padding. Longer names are cut to fit when painted. With a title height of 18 and a
            // detail height of 14, the row is 7 + 18 + 1 + 14 + 7 = 47 high.
            const double textWidth = std::min(contentWidth - 24 - 24,
                                              std::max(title.horizontalAdvance(e.text), detail.horizontalAdvance(e.detail)));
            e.rect = QRectF(0, 0, 12 + 16 + 8 + std::ceil(textWidth) + 12, 7 + title.height() + 1 + detail.height() + 7);
        }
        // Reactions go on the text bubble when there is text, otherwise on the first attachment,
        // so the badge is not shown twice.
        const bool carriesBadge = i == 0 && m.text.empty() && !m.reactions.empty();
        if (carriesBadge) y += badgeRoom;
        const double next = place(std::move(e), y, contentWidth);
        if (carriesBadge) elements_.push_back(badgeFor(m.reactions, elements_.back().rect, fonts, words));
        y = next;
    }

    if (const QString notes = TranscriptTexts::notesLine(m, words); !notes.isEmpty()) {
        Element e = textElement(Part::notes, notes, fonts.caption2, contentWidth - 24, 0);
        e.tooltip = TranscriptTexts::notesTooltip(m);
        y = place(std::move(e), y, contentWidth);
    }

    // Takes off the gap that place() added after the last part and leaves 1 below. A single bubble
    // 32 high gives y = 1 + 32 + 3 = 36 and a height of 34. With nothing placed the height is 2,
    // so a row is never zero high.
    height_ = int(std::ceil(std::max(y - spacing, 1.0) + 1));
}

// Draws in the order of elements_, so a later element covers an earlier one. The save and restore
// keep the translation, pens and fonts from leaking into the caller's painter.
void TranscriptRow::paint(QPainter& painter, QPointF origin) const {
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Element& e : elements_) paintElement(painter, e);
    painter.restore();
}

void TranscriptRow::paintElement(QPainter& painter, const Element& e) const {
    switch (e.part) {
    case Part::time: {
        painter.setPen(secondary());
        painter.setFont(fonts_.captionSemibold);
        // drawText takes the baseline, so the ascent is added to the top. Date and time both use
        // the caption's ascent, which puts the two weights on one baseline.
        painter.drawText(e.rect.topLeft() + QPointF(0, QFontMetricsF(fonts_.caption).ascent()), e.text);
        painter.setFont(fonts_.caption);
        painter.drawText(e.rect.topLeft() + QPointF(QFontMetricsF(fonts_.captionSemibold).horizontalAdvance(e.text),
                                                    QFontMetricsF(fonts_.caption).ascent()),
                         "  " + e.detail);
        break;
    }
    case Part::event:
        painter.setPen(secondary());
        e.layout->draw(&painter, e.rect.topLeft());
        break;
    case Part::sender:
        painter.setPen(secondary());
        e.layout->draw(&painter, e.rect.topLeft() + e.layoutOffset);
        break;
    case Part::notes:
        painter.setPen(tertiary());
        e.layout->draw(&painter, e.rect.topLeft() + e.layoutOffset);
        break;
    case Part::reply: {
        const QRectF bar(e.rect.left() + 12, e.rect.top(), 2, e.rect.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(tertiary());
        painter.drawRoundedRect(bar, 1, 1);
        const QFontMetricsF heading(fonts_.caption2Medium);
        const QPointF textLeft(bar.right() + 6, e.rect.top());
        painter.setPen(tertiary());
        painter.setFont(fonts_.caption2Medium);
        painter.drawText(textLeft + QPointF(0, heading.ascent()), e.text);
        // The heading and quote are drawn even if the icon is missing; layout has reserved its
        // space either way.
        const QIcon icon = Icons::symbol("arrowshape.turn.up.left");
        if (!icon.isNull()) {
            const double side = heading.height() - 2;
            const QRectF iconRect(textLeft.x() + heading.horizontalAdvance(e.text) + 4, e.rect.top() + 1, side, side);
            icon.paint(&painter, iconRect.toRect());
        }
        painter.setPen(secondary());
        e.layout->draw(&painter, textLeft + QPointF(0, heading.height() + 1));
        break;
    }
    case Part::unsent: {
        QPen pen(tertiary(), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Dash lengths count in pen widths; at width 1 this is 4 drawn and 3 left open.
        pen.setDashPattern({4, 3});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving in by half its width keeps the whole line inside
        // the element's rectangle.
        const QRectF capsule = e.rect.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setPen(secondary());
        e.layout->draw(&painter, e.rect.topLeft() + e.layoutOffset);
        break;
    }
    case Part::bubble:
    case Part::appBubble:
        painter.setPen(Qt::NoPen);
        painter.setBrush(e.fill);
        painter.drawRoundedRect(e.rect, 17, 17);
        // This pen colours the text that has no colour of its own; links and find matches bring
        // theirs in the formats.
        painter.setPen(me_ ? QColor(Qt::white) : primary());
        e.layout->draw(&painter, e.rect.topLeft() + e.layoutOffset, e.layout->formats().toVector());
        break;
    case Part::badge: {
        const QRectF r = e.rect;
        // An outline in the window's background colour separates the badge from the bubble it
        // overlaps. The fill is the grey of the other side's bubbles, even on own messages.
        painter.setPen(QPen(Appearance::color(Appearance::Token::windowBackground), 2));
        painter.setBrush(TranscriptPalette::bubbleThem());
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        painter.setPen(primary());
        painter.setFont(fonts_.badge);
        painter.drawText(r, Qt::AlignCenter, e.text);
        break;
    }
    case Part::tile: {
        QPainterPath clip;
        clip.addRoundedRect(e.rect, 14, 14);
        // The inner save and restore limit the rounded clip to the picture, so the clip is gone
        // before the video label is drawn.
        painter.save();
        painter.setClipPath(clip);
        if (e.picture) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Fits the picture inside the tile without distortion and centres it, so a difference
            // in proportions leaves a margin instead of stretching the image.
            const QSizeF fitted = QSizeF(e.picture->size()).scaled(e.rect.size(), Qt::KeepAspectRatio);
            const QRectF target(e.rect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            painter.drawImage(target, *e.picture);
        } else {
            painter.fillRect(e.rect, quaternaryFill());
        }
        painter.restore();
        // Layout sets this text only for videos, so other pictures get no label. With a font
        // height of 16 the label is 24 high, and its triangle is 12 high and 9.6 wide.
        if (!e.text.isEmpty()) {
            QFont font = fonts_.caption;
            font.setWeight(QFont::DemiBold);
            const QFontMetricsF metrics(font);
            const double iconSide = metrics.height() - 4;
            const QSizeF size(8 + iconSide + 4 + metrics.horizontalAdvance(e.text) + 8, metrics.height() + 8);
            const QRectF badge(QPointF(e.rect.left() + 8, e.rect.bottom() - 8 - size.height()), size);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 140));
            painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
            // A play triangle, drawn so it is white on any theme.
            const QRectF play(badge.left() + 8, badge.center().y() - iconSide / 2, iconSide * 0.8, iconSide);
            painter.setBrush(Qt::white);
            painter.drawPolygon(QPolygonF({play.topLeft(), QPointF(play.right(), play.center().y()), play.bottomLeft()}));
            painter.setPen(Qt::white);
            painter.setFont(font);
            painter.drawText(QRectF(play.right() + 4, badge.top(), badge.right() - play.right() - 4, badge.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, e.text);
        }
        break;
    }
    case Part::fileRow: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(e.fill);
        painter.drawRoundedRect(e.rect, 15, 15);
        const Attachment& a = item_.message->attachments[size_t(e.attachment)];
        // Being unavailable outranks the kind, so an audio file that is not on disk shows the
        // cloud and not the waveform.
        const char* symbol = !a.isAvailable ? "icloud" : a.kind == AttachmentKind::audio ? "waveform" : "doc";
        const QColor ink = me_ ? QColor(Qt::white) : primary();
        const QRectF iconRect(e.rect.left() + 12, e.rect.center().y() - 8, 16, 16);
        const QIcon icon = Icons::symbol(symbol);
        if (!icon.isNull()) {
            // Theme icons are drawn in the icon's colours; tint them to the row's ink.
            QImage glyph = icon.pixmap(QSize(16, 16), painter.device() ? painter.device()->devicePixelRatioF() : 1.0)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter tint(&glyph);
            // SourceIn keeps the glyph's transparency and replaces its colour, so the fill colours
            // the shape and not the square around it. The tinting painter is ended before the
            // image is drawn.
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(glyph.rect(), ink);
            tint.end();
            painter.drawImage(iconRect, glyph);
        }
        const QFontMetricsF title(fonts_.body), detail(fonts_.caption);
        const double textLeft = iconRect.right() + 8;
        // What remains between the icon gap and the right padding. The title is shortened in the
        // middle, which keeps a file extension visible; the detail is shortened at its end.
        const double textWidth = e.rect.right() - 12 - textLeft;
        painter.setPen(ink);
        painter.setFont(fonts_.body);
        painter.drawText(QPointF(textLeft, e.rect.top() + 7 + title.ascent()),
                         title.elidedText(e.text, Qt::ElideMiddle, textWidth));
        QColor faded = ink;
        faded.setAlphaF(0.75f);
        painter.setPen(faded);
        painter.setFont(fonts_.caption);
        painter.drawText(QPointF(textLeft, e.rect.top() + 7 + title.height() + 1 + detail.ascent()),
                         detail.elidedText(e.detail, Qt::ElideRight, textWidth));
        break;
    }
    // Neither value is given to an element by the layout methods; text is what hitTest() reports
    // for a message row when no element is under the point.
    case Part::none:
    case Part::text: break;
    }
}

TranscriptRow::Hit TranscriptRow::hitTest(QPointF point) const {
    Hit hit;
    // A point beside the bubbles still counts as part of the message. Time and event rows report
    // none there.
    if (item_.kind == ThreadItem::Kind::message) hit.part = Part::text;
    // Badges sit over their bubble, so look from the last element back.
    for (auto e = elements_.rbegin(); e != elements_.rend(); ++e) {
        if (!e->rect.contains(point)) continue;
        hit.part = e->part;
        hit.attachment = e->attachment;
        if (e->part == Part::bubble && e->layout) {
            // Moves the point from row coordinates into the layout's own, undoing the offset used
            // when painting.
            const QPointF local = point - e->rect.topLeft() - e->layoutOffset;
            for (int i = 0; i < e->layout->lineCount(); ++i) {
                const QTextLine line = e->layout->lineAt(i);
                if (local.y() < line.y() || local.y() >= line.y() + line.height()) continue;
                // The cursor is a position in the whole text, not in the line, so a link wrapped
                // over two lines answers on both. A link with start 4 and length 10 matches
                // positions 4 to 13.
                const int cursor = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
                for (const auto& link : e->links)
                    if (cursor >= link.start && cursor < link.start + link.length) hit.link = link.url;
            }
        }
        return hit;
    }
    return hit;
}

// The attachment index must match as well as the part, since a message may have several tiles. A
// matching element without a tooltip of its own ends the search and falls through to the exact
// time. Time and event rows have no message() and so return an empty string.
QString TranscriptRow::tooltip(const Hit& hit) const {
    for (const Element& e : elements_) {
        if (e.part != hit.part || e.attachment != hit.attachment) continue;
        if (!e.tooltip.isEmpty()) return e.tooltip;
        break;
    }
    if (const Message* m = message()) return TranscriptTexts::exactTime(*m);
    return {};
}

// Empty when the index has no tile or file row. The rectangle is relative to the row, so a caller
// has to add the row's origin.
std::optional<QRectF> TranscriptRow::attachmentRect(int index) const {
    for (const Element& e : elements_)
        if (e.attachment == index && (e.part == Part::tile || e.part == Part::fileRow)) return e.rect;
    return std::nullopt;
}

std::optional<QRectF> TranscriptRow::badgeRect() const { return partRect(Part::badge); }

std::optional<QRectF> TranscriptRow::partRect(Part part) const {
    for (const Element& e : elements_)
        if (e.part == part) return e.rect;
    return std::nullopt;
}

}  // namespace quirewell
