#pragma once
// TranscriptRow: one row of the transcript laid out at one width: a time
// separator, a group event, or a message with its sender line, reply quote,
// bubble or unsent note, app bubble, attachments and notes. It knows its
// height, paints itself and says what lies under a point (for tooltips,
// menus, links and opening attachments).
//
// Main thread only. Rows are cheap to make and are made only for what is on
// screen.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

#include "Quirewell/model/ThreadItem.h"
#include "core/library/MessageThread.h"

namespace quirewell {

class ExportText;
class ThreadFind;

class TranscriptRow {
public:
    struct Fonts {
        QFont body, bodyItalic, caption, captionItalic, captionSemibold, caption2, caption2Medium, badge;
        // From the widget's font, each naming the colour emoji face after its own.
        static Fonts from(const QFont& base);
    };

    enum class Part { none, text, sender, reply, unsent, bubble, appBubble, badge, tile, fileRow, notes, time, event };
    struct Hit {
        Part part = Part::none;
        int attachment = -1;  // index into the message's attachments
        QUrl link;            // a link under the point, inside a bubble
    };

    // Lays the item out at `width` with the interface's words, with find
    // highlights from `find` (may be null).
    TranscriptRow(const ThreadItem& item, const MessageThread& thread, int width, const Fonts& fonts,
                  const ExportText& words, const ThreadFind* find);

    int height() const { return height_; }
    const Message* message() const { return item_.kind == ThreadItem::Kind::message ? item_.message : nullptr; }
    // Paints with the row's top-left corner at `origin`.
    void paint(QPainter& painter, QPointF origin) const;
    Hit hitTest(QPointF point) const;
    // The tooltip of a part: its own, else the message's exact time.
    QString tooltip(const Hit& hit) const;
    // The rectangle of an attachment's tile or file row, for tests.
    std::optional<QRectF> attachmentRect(int index) const;
    std::optional<QRectF> badgeRect() const;
    std::optional<QRectF> partRect(Part part) const;

    static constexpr int sidePadding = 20;
    static constexpr int bubbleMaxWidth = 520;

private:
    struct Element {
        Part part = Part::none;
        QRectF rect;
        int attachment = -1;
        std::shared_ptr<QTextLayout> layout;  // bubbles, events, quotes
        QPointF layoutOffset;
        QString text, detail;
        QString tooltip;
        QColor fill;
        std::optional<QImage> picture;
        struct Link {
            int start = 0, length = 0;
            QUrl url;
        };
        std::vector<Link> links;
    };

    void layOutTime(int width, const Fonts& fonts);
    void layOutEvent(int width, const Fonts& fonts, const ExportText& words);
    void layOutMessage(const MessageThread& thread, int width, const Fonts& fonts, const ExportText& words,
                       const ThreadFind* find);
    double place(Element element, double y, double contentWidth);
    Element bubble(const QString& text, bool italic, const Fonts& fonts, double maxWidth, const ThreadFind* find);
    Element badgeFor(const std::vector<Reaction>& reactions, const QRectF& anchor, const Fonts& fonts,
                     const ExportText& words) const;
    void paintElement(QPainter& painter, const Element& element) const;

    ThreadItem item_;
    bool me_ = false;
    int width_ = 0;
    int height_ = 0;
    Fonts fonts_;
    std::vector<Element> elements_;
};

}  // namespace quirewell
