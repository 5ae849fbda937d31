/*
 * Sorts attachments into kinds, maps reaction kinds to symbols, words conversation events as
 * sentences, and defines equality and hashing for these values. Attachment::make derives the kind
 * from the MIME type, the UTI and the file name. ConversationEvent::text chooses a sentence key
 * and its arguments from the event's type and byMe, then lets ExportText fill them in. Text
 * compares by canonical equivalence and the hashes use canonicalHash, so equal values hash alike.
 */
#include "core/store/Message.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/text/ExportText.h"
#include "core/intl/Unicode.h"

namespace quirewell {
namespace {

// The test is passed in so that one helper serves both substring matches (UTIs) and exact matches
// (extensions).
bool anyOf(std::string_view text, std::initializer_list<std::string_view> words, bool (*test)(std::string_view, std::string_view)) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return test(text, word); });
}

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }
bool equals(std::string_view text, std::string_view word) { return text == word; }

// Absent text becomes empty, which matches none of the prefixes and words tested in kindFor.
std::string lowercasedOrEmpty(const std::optional<std::string>& text) {
    return text ? Unicode::lowercased(*text) : std::string();
}

// The extension as path functions give it: after the last dot of the last
// component, none for a name that only begins with a dot.
std::string pathExtension(const std::string& name) {
    const std::string extension = std::filesystem::path(name).extension().string();
    // Drops the dot: "a.tar.gz" gives "gz", while "photo." and ".png" both give an empty string.
    return extension.empty() ? std::string() : extension.substr(1);
}

}  // namespace

std::string_view rawValue(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::image: return "image";
        case AttachmentKind::video: return "video";
        case AttachmentKind::audio: return "audio";
        case AttachmentKind::file: return "file";
    }
    // Reached only by a value that is none of the enumerators; it is then treated as a plain file.
    return "file";
}

// Searches through rawValue, so the two directions cannot disagree. The match is exact and
// case-sensitive, and a new kind has to be added to this list to be found.
std::optional<AttachmentKind> attachmentKindFromRaw(std::string_view raw) {
    for (AttachmentKind kind : {AttachmentKind::image, AttachmentKind::video, AttachmentKind::audio, AttachmentKind::file})
        if (rawValue(kind) == raw) return kind;
    return std::nullopt;
}

// MARK: Attachment

bool Attachment::isPictureOnDisk() const {
    return isAvailable && (kind == AttachmentKind::image || kind == AttachmentKind::video);
}

const std::optional<std::string>& Attachment::readablePath() const {
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. When the file is available, the reference points into the attachment itself.
    static const std::optional<std::string> none;
    return isAvailable ? path : none;
}

Attachment Attachment::make(std::string guid, std::optional<std::string> path, std::string name,
                            std::optional<std::string> mimeType, std::optional<std::string> uti, int64_t byteCount,
                            bool isSticker, bool isAvailable) {
    Attachment a;
    // Must run before the moves below, which may leave the MIME type, UTI and name empty.
    a.kind = kindFor(mimeType, uti, name);
    a.guid = std::move(guid);
    a.path = std::move(path);
    a.name = std::move(name);
    a.mimeType = std::move(mimeType);
    a.uti = std::move(uti);
    a.byteCount = byteCount;
    a.isSticker = isSticker;
    a.isAvailable = isAvailable;
    return a;
}

// Tries image, then video, then audio, and the first kind with any matching sign wins. A file
// named clip.png with the MIME type video/mp4 is therefore an image, because its extension is
// tested before the video types.
AttachmentKind Attachment::kindFor(const std::optional<std::string>& mime, const std::optional<std::string>& uti,
                                   const std::string& name) {
    const std::string m = lowercasedOrEmpty(mime);
    const std::string u = lowercasedOrEmpty(uti);
    const std::string e = Unicode::lowercased(pathExtension(name));
    // UTIs match by substring, so "public.jpeg" is caught by "jpeg". One such as
    // "com.compuserve.gif" holds none of the words and depends on the MIME type or the extension.
    if (m.starts_with("image/") || anyOf(u, {"image", "heic", "jpeg", "png"}, contains) ||
        anyOf(e, {"jpg", "jpeg", "png", "heic", "heif", "gif", "tiff", "webp"}, equals))
        return AttachmentKind::image;
    if (m.starts_with("video/") || anyOf(u, {"movie", "video"}, contains) || anyOf(e, {"mov", "mp4", "m4v"}, equals))
        return AttachmentKind::video;
    if (m.starts_with("audio/") || contains(u, "audio") || anyOf(e, {"caf", "m4a", "mp3", "amr", "wav", "aac"}, equals))
        return AttachmentKind::audio;
    // Whatever no test recognizes, including an attachment with no type and no extension, is a
    // plain file.
    return AttachmentKind::file;
}

bool Attachment::operator==(const Attachment& other) const {
    return canonicallyEqual(guid, other.guid) && canonicallyEqual(path, other.path) &&
           canonicallyEqual(name, other.name) && canonicallyEqual(mimeType, other.mimeType) &&
           canonicallyEqual(uti, other.uti) && byteCount == other.byteCount && isSticker == other.isSticker &&
           kind == other.kind && isAvailable == other.isAvailable;
}

// MARK: Reactions

namespace ReactionKinds {

const std::vector<ReactionKind>& allCases() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::vector<ReactionKind> cases = {ReactionKind::love,      ReactionKind::like,
                                                    ReactionKind::dislike,   ReactionKind::laugh,
                                                    ReactionKind::emphasize, ReactionKind::question,
                                                    ReactionKind::emoji,     ReactionKind::sticker};
    return cases;
}

std::optional<ReactionKind> fromRaw(int64_t raw) {
    // The range has to be checked before the cast, because symbol() indexes its table of eight
    // without a check: 7 is accepted, 8 is not.
    if (raw < 0 || raw > 7) return std::nullopt;
    return static_cast<ReactionKind>(raw);
}

std::string_view symbol(ReactionKind kind) {
    // Indexed by the enumerator's value, so the entries must keep the enumerators' order. A new
    // kind needs an entry here and a wider range in fromRaw.
    static constexpr std::array<std::string_view, 8> symbols = {
        "\u2764\uFE0F", "\U0001F44D", "\U0001F44E", "\U0001F602",
        "\u203C\uFE0F", "\u2753",     "\U0001F642", "\U0001F3F7\uFE0F",
    };
    return symbols[static_cast<size_t>(kind)];
}

}  // namespace ReactionKinds

bool Reaction::operator==(const Reaction& other) const {
    // The sender compares through Participant, so its address and name also follow canonical
    // equivalence.
    return kind == other.kind && canonicallyEqual(emoji, other.emoji) && isFromMe == other.isFromMe &&
           sender == other.sender && date == other.date;
}

bool EditVersion::operator==(const EditVersion& other) const {
    return canonicallyEqual(text, other.text) && date == other.date;
}

// MARK: Conversation events

std::string ConversationEvent::text(const ExportText& words) const {
    using Key = ExportText::Key;
    // A missing actor and a missing other person take different words, because the two stand at
    // different places in the sentence.
    const std::string actorText = actor ? *actor : std::string(words.text(Key::someone));
    const std::string otherText = other ? *other : std::string(words.text(Key::someoneLower));
    struct Sentence {
        Key key;
        std::vector<std::string> arguments;
    };
    // Picks between the two wordings of an event. The byMe form has no actor argument: naming a
    // group passes the actor and the name, or the name alone when byMe is set.
    const auto choose = [&](Key notMe, std::vector<std::string> notMeArguments, Key me,
                            std::vector<std::string> meArguments) {
        return byMe ? Sentence{me, std::move(meArguments)} : Sentence{notMe, std::move(notMeArguments)};
    };
    // The visitor tests the event types one by one and the last branch takes whatever remains. A
    // type added to the variant without a branch of its own would compile and be worded as someone
    // leaving.
    const Sentence sentence = std::visit(
        [&](const auto& k) -> Sentence {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Added>)
                return choose(Key::eventAdded, {actorText, otherText}, Key::eventAddedMe, {otherText});
            else if constexpr (std::is_same_v<K, Removed>)
                return choose(Key::eventRemoved, {actorText, otherText}, Key::eventRemovedMe, {otherText});
            else if constexpr (std::is_same_v<K, Named>)
                return choose(Key::eventNamed, {actorText, k.name}, Key::eventNamedMe, {k.name});
            else if constexpr (std::is_same_v<K, Unnamed>)
                return choose(Key::eventUnnamed, {actorText}, Key::eventUnnamedMe, {});
            else if constexpr (std::is_same_v<K, PhotoChanged>)
                return choose(Key::eventPhotoChanged, {actorText}, Key::eventPhotoChangedMe, {});
            else if constexpr (std::is_same_v<K, PhotoRemoved>)
                return choose(Key::eventPhotoRemoved, {actorText}, Key::eventPhotoRemovedMe, {});
            else
                return choose(Key::eventLeft, {actorText}, Key::eventLeftMe, {});
        },
        kind);
    // Arguments are passed by position, so their order above has to fit the sentence behind the
    // key.
    return words.fill(sentence.key, sentence.arguments);
}

bool ConversationEvent::operator==(const ConversationEvent& that) const {
    // Must come first: std::get below throws when the other event holds a different type.
    if (kind.index() != that.kind.index()) return false;
    // The name is the one piece of event data compared; for the other types the same index is
    // enough.
    if (const auto* named = std::get_if<Named>(&kind)) {
        if (!canonicallyEqual(named->name, std::get<Named>(that.kind).name)) return false;
    }
    return byMe == that.byMe && canonicallyEqual(actor, that.actor) && canonicallyEqual(other, that.other);
}

// MARK: Message

bool Message::operator==(const Message& other) const {
    // Compares the id, the reactions and the text, so a change in another field goes unnoticed by
    // code that relies on this equality. The text comes last, after the tests that may settle the
    // result without normalizing it.
    return id == other.id && reactions == other.reactions && canonicallyEqual(text, other.text);
}

}  // namespace quirewell

size_t std::hash<quirewell::Attachment>::operator()(const quirewell::Attachment& a) const {
    using namespace quirewell;
    // Covers the same fields as operator==. A field added to this hash must also be compared
    // there, or equal attachments could land in different buckets.
    size_t seed = canonicalHash(a.guid);
    hashCombine(seed, canonicalHash(a.path));
    hashCombine(seed, canonicalHash(a.name));
    hashCombine(seed, canonicalHash(a.mimeType));
    hashCombine(seed, canonicalHash(a.uti));
    hashCombine(seed, std::hash<int64_t>()(a.byteCount));
    hashCombine(seed, a.isSticker);
    hashCombine(seed, static_cast<size_t>(a.kind));
    hashCombine(seed, a.isAvailable);
    return seed;
}

size_t std::hash<quirewell::Reaction>::operator()(const quirewell::Reaction& r) const {
    using namespace quirewell;
    size_t seed = static_cast<size_t>(r.kind);
    hashCombine(seed, canonicalHash(r.emoji));
    hashCombine(seed, r.isFromMe);
    // An absent sender adds 0, while a present one is hashed through Participant and so agrees
    // with its equality.
    hashCombine(seed, r.sender ? std::hash<Participant>()(*r.sender) : 0);
    hashCombine(seed, std::hash<double>()(r.date.seconds));
    return seed;
}

size_t std::hash<quirewell::EditVersion>::operator()(const quirewell::EditVersion& v) const {
    size_t seed = quirewell::canonicalHash(v.text);
    quirewell::hashCombine(seed, quirewell::hashOf(v.date));
    return seed;
}

size_t std::hash<quirewell::ConversationEvent>::operator()(const quirewell::ConversationEvent& e) const {
    using namespace quirewell;
    // Starts from the event type, so types without data of their own still tend to hash apart.
    size_t seed = e.kind.index();
    if (const auto* named = std::get_if<ConversationEvent::Named>(&e.kind)) hashCombine(seed, canonicalHash(named->name));
    hashCombine(seed, e.byMe);
    // Actor and other are mixed in one after the other, so swapping the two people generally
    // changes the hash.
    hashCombine(seed, canonicalHash(e.actor));
    hashCombine(seed, canonicalHash(e.other));
    return seed;
}
