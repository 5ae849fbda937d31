#pragma once
// The message model: plain immutable values, built by the thread builder and
// copied freely between threads. Text equality is canonical equivalence.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/base/Boxed.h"
#include "core/base/BoxedVector.h"
#include "core/base/Date.h"
#include "core/store/Conversation.h"

namespace quirewell {

class ExportText;

enum class AttachmentKind { image, video, audio, file };

std::string_view rawValue(AttachmentKind kind);  // "image", "video", "audio", "file"
std::optional<AttachmentKind> attachmentKindFromRaw(std::string_view raw);  // case-sensitive

struct Attachment {
    std::string guid;
    std::optional<std::string> path;  // resolved full path; absent when the store names none
    std::string name;                 // transfer name, else last path component, else "Attachment"
    std::optional<std::string> mimeType;
    std::optional<std::string> uti;
    int64_t byteCount = 0;
    bool isSticker = false;
    AttachmentKind kind = AttachmentKind::file;
    bool isAvailable = false;

    static Attachment make(std::string guid, std::optional<std::string> path, std::string name,
                           std::optional<std::string> mimeType, std::optional<std::string> uti, int64_t byteCount,
                           bool isSticker, bool isAvailable);
    static AttachmentKind kindFor(const std::optional<std::string>& mime, const std::optional<std::string>& uti,
                                  const std::string& name);

    // The path to read the file at: only for an available attachment, one whose
    // real path lies inside the store's folder.
    const std::optional<std::string>& readablePath() const;
    // An image or a video whose file is there: shown as a picture, not named.
    bool isPictureOnDisk() const;

    bool operator==(const Attachment& other) const;
};

enum class ReactionKind { love = 0, like, dislike, laugh, emphasize, question, emoji, sticker };

namespace ReactionKinds {
const std::vector<ReactionKind>& allCases();
std::optional<ReactionKind> fromRaw(int64_t raw);
std::string_view symbol(ReactionKind kind);
}  // namespace ReactionKinds

struct Reaction {
    ReactionKind kind = ReactionKind::love;
    std::string emoji;  // the custom emoji, else the kind's symbol
    bool isFromMe = false;
    std::optional<Participant> sender;
    Date date;

    bool operator==(const Reaction& other) const;
};

struct EditVersion {
    std::string text;
    std::optional<Date> date;

    bool operator==(const EditVersion& other) const;
};

struct ConversationEvent {
    struct Added {};
    struct Removed {};
    struct Named {
        std::string name;
    };
    struct Unnamed {};
    struct PhotoChanged {};
    struct PhotoRemoved {};
    struct Left {};
    using Kind = std::variant<Added, Removed, Named, Unnamed, PhotoChanged, PhotoRemoved, Left>;

    Kind kind;
    bool byMe = false;
    std::optional<std::string> actor;  // display name of who did it
    std::optional<std::string> other;  // display name of who was added or removed

    // The event sentence in the given words.
    std::string text(const ExportText& words) const;
    bool operator==(const ConversationEvent& other) const;
};

// Rarely set members are boxed, so that a thread of half a million messages
// stays small; they read like optionals and vectors.
struct Message {
    int64_t id = 0;
    std::string guid;
    int64_t rawDate = 0;
    Date date;
    std::optional<Date> dateRead;
    std::optional<Date> dateDelivered;
    Boxed<Participant> sender;
    std::string service;
    Boxed<std::string> subject;
    std::string text;
    BoxedVector<std::string> links;
    BoxedVector<Attachment> attachments;
    BoxedVector<Reaction> reactions;
    Boxed<Date> editedAt;
    BoxedVector<EditVersion> editHistory;
    Boxed<Date> unsentAt;
    Boxed<std::string> replyToGUID;
    Boxed<std::string> effect;
    Boxed<std::string> appKind;
    Boxed<ConversationEvent> conversationEvent;
    int64_t chatID = 0;
    bool isFromMe = false;
    bool isAudioMessage = false;

    bool isEvent() const { return conversationEvent.has_value(); }
    bool isUnsent() const { return unsentAt.has_value(); }
    bool isEdited() const { return editedAt.has_value(); }

    // Equal by id, reactions and text (canonical equivalence); hashed by id.
    bool operator==(const Message& other) const;
};

struct MessageHash {
    size_t operator()(const Message& m) const { return std::hash<int64_t>()(m.id); }
};

}  // namespace quirewell

template <>
struct std::hash<quirewell::Message> : quirewell::MessageHash {};
template <>
struct std::hash<quirewell::Attachment> {
    size_t operator()(const quirewell::Attachment& a) const;
};
template <>
struct std::hash<quirewell::Reaction> {
    size_t operator()(const quirewell::Reaction& r) const;
};
template <>
struct std::hash<quirewell::EditVersion> {
    size_t operator()(const quirewell::EditVersion& v) const;
};
template <>
struct std::hash<quirewell::ConversationEvent> {
    size_t operator()(const quirewell::ConversationEvent& e) const;
};
