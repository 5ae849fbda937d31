/*
 * Tracks which picture an exported cover shows: none, a picked one or the automatic one. cover_
 * holds an explicit pick as a guid or the noCoverPhoto marker, and while it is empty the cover
 * follows automatic_, which found() supplies. load() replaces the offered pictures. chosen() and
 * shown() resolve this state, and line() and selectedId() are derived from them.
 */
#include "Quirewell/sheets/CoverChoices.h"

#include <algorithm>
#include <charconv>

#include "Quirewell/shared/PlainText.h"
#include "Quirewell/shared/ScreenFormats.h"
#include "core/export/ExportOptions.h"

namespace quirewell {

namespace {

// Seconds since 1970, shortest text that reads back, always with a fraction.
std::string boundText(const std::optional<Date>& bound) {
    const double value = bound ? bound->unixSeconds() : 0.0;
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    std::string text(buffer, end);
    // to_chars writes 12 as "12", which becomes "12.0"; a text with a point or an exponent stays
    // as it is.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

std::vector<CoverChoice> CoverState::offered(const MessageThread& thread) {
    std::vector<CoverChoice> choices;
    thread.forEachAvailable(AttachmentKind::image,
                            [&](const Message& message, const Attachment& file) { choices.push_back({file, message.date}); });
    std::reverse(choices.begin(), choices.end());
    return choices;
}

QString CoverState::key(const MessageThread* thread) {
    if (!thread) return {};
    // The message count is part of the key, so it changes when messages arrive in the same
    // conversation and range.
    return QStringList{PlainText::fromUtf8(thread->conversation.id),
                       QString::fromStdString(boundText(thread->range.start) + "-" + boundText(thread->range.end)),
                       QString::number(thread->messages.size())}
        .join("|");
}

int CoverState::gridHeight(size_t pictures) {
    // Rows of five, counting one cell more than there are pictures: 4 pictures fit one row (86
    // high), 5 need two (166). From 20 pictures on, the height stays at 360.
    const int rows = int((pictures + 5) / 5);
    return std::min(360, rows * 80 + 6);
}

const CoverChoice* CoverState::offeredWith(const std::string& guid) const {
    auto found = std::find_if(choices_.begin(), choices_.end(),
                              [&](const CoverChoice& choice) { return choice.attachment.guid == guid; });
    // Points into choices_, so it is valid only until load() replaces them.
    return found == choices_.end() ? nullptr : &*found;
}

void CoverState::load(const MessageThread* thread) {
    if (!thread) {
        choices_.clear();
        return;
    }
    choices_ = offered(*thread);
    // A pick missing from the new pictures is dropped, but the no-photo choice survives a change
    // of thread.
    if (cover_ && *cover_ != ExportOptions::noCoverPhoto && !offeredWith(*cover_)) cover_.reset();
}

void CoverState::found(std::optional<Attachment> automatic) {
    automatic_ = std::move(automatic);
    // A pick equal to the automatic picture is stored as no pick, the same rule pick() applies, so
    // one state has one form.
    if (automatic_ && cover_ == automatic_->guid) cover_.reset();
}

void CoverState::pick(const CoverChoice* choice) {
    // A null choice means a cover without a photo, not a return to the automatic one.
    if (!choice) cover_ = std::string(ExportOptions::noCoverPhoto);
    else if (automatic_ && choice->attachment.guid == automatic_->guid) cover_.reset();
    else cover_ = choice->attachment.guid;
}

std::optional<std::string> CoverState::chosen() const {
    if (!cover_) return std::nullopt;
    // Checked again here because load() without a thread empties choices_ but keeps cover_.
    if (*cover_ == ExportOptions::noCoverPhoto || offeredWith(*cover_)) return cover_;
    return std::nullopt;
}

std::optional<CoverChoice> CoverState::shown() const {
    const auto choice = chosen();
    if (choice == ExportOptions::noCoverPhoto) return std::nullopt;
    // An explicit pick wins over the automatic picture; either must still be among the offered
    // ones to be shown.
    const std::optional<std::string> wanted = choice ? choice : automatic_ ? std::optional(automatic_->guid) : std::nullopt;
    if (!wanted) return std::nullopt;
    if (const CoverChoice* offered = offeredWith(*wanted)) return *offered;
    return std::nullopt;
}

bool CoverState::loading() const { return !chosen() && !automatic_; }

QString CoverState::line() const {
    const auto choice = chosen();
    if (choice == ExportOptions::noCoverPhoto) return tr("The cover shows only the title and the dates.");
    // shown() also returns the automatic picture, so choice is tested too; without it that picture
    // would be described as chosen.
    if (const auto picture = shown(); choice && picture)
        return tr("The cover shows the photo you chose, from %1.").arg(ScreenFormats::current().longDate(picture->date));
    return tr("The cover shows the newest photo of the conversation that isn't a screenshot.");
}

QString CoverState::selectedId() const {
    // An empty id marks nothing as selected, distinct from "none", which stands for a cover
    // without a picture.
    if (loading()) return {};
    const auto picture = shown();
    return picture ? QString::fromStdString(picture->attachment.guid) : QStringLiteral("none");
}

QString CoverState::tooltip(const CoverChoice& choice) {
    return ScreenFormats::current().longDateShortTime(choice.date);
}

}  // namespace quirewell
