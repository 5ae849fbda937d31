#pragma once
// The cover photo of a book export: the pictures a conversation offers (the
// newest message first, each message's pictures in their stored order), the
// user's choice among them (automatic, no photo, or one picture), and the
// photo the book layout picks by itself once the search has found it.
//
// A plain value kept by the export sheet; main thread only.

#include <QCoreApplication>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "core/library/MessageThread.h"

namespace quirewell {

struct CoverChoice {
    Attachment attachment;
    Date date;  // of the message that carries it
};

class CoverState {
    Q_DECLARE_TR_FUNCTIONS(quirewell::CoverState)
public:
    // Available images, stickers included; no de-duplication, no limit.
    static std::vector<CoverChoice> offered(const MessageThread& thread);
    // Changes whenever the pictures on offer may change: the conversation,
    // the loaded range and the number of messages.
    static QString key(const MessageThread* thread);
    // The grid's scroll area: five tiles to a row after the no-photo tile,
    // at most four and a half rows.
    static int gridHeight(size_t pictures);
    static constexpr int gridWidth = 398;

    const std::optional<std::string>& cover() const { return cover_; }
    const std::vector<CoverChoice>& choices() const { return choices_; }
    const std::optional<Attachment>& automatic() const { return automatic_; }

    // A chosen picture that is no longer offered falls back to automatic.
    void load(const MessageThread* thread);
    // The automatic search's result; choosing that photo is the same as automatic.
    void found(std::optional<Attachment> automatic);
    // A grid click: none is the no-photo tile.
    void pick(const CoverChoice* choice);

    // What the export gets: a GUID on offer, the no-photo marker, or none (automatic).
    std::optional<std::string> chosen() const;
    std::optional<CoverChoice> shown() const;
    // No choice and no automatic photo known yet.
    bool loading() const;
    QString line() const;
    // The tile the grid marks: "" while loading, "none", or a GUID.
    QString selectedId() const;
    static QString tooltip(const CoverChoice& choice);

private:
    const CoverChoice* offeredWith(const std::string& guid) const;
    std::optional<std::string> cover_;
    std::vector<CoverChoice> choices_;
    std::optional<Attachment> automatic_;
};

}  // namespace quirewell
