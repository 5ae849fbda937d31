/*
 * Pins down the value types around a message: which fields count for equality and hashing, how a
 * conversation event becomes a sentence, how the kind of an attachment is chosen and how reaction
 * codes map to kinds and symbols. Equality is tested together with std::hash, because unordered
 * containers break when equal values hash differently. The sentence and attachment tests are
 * tables of cases run through one call.
 */
#include "core/store/Message.h"

#include "core/text/ExportText.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace quirewell {
namespace {

// Base value that the equality test copies and alters one field at a time. Its é is the single
// code point U+00E9, so a decomposed spelling can be set against it.
Message sample() {
    Message m;
    m.id = 7;
    m.guid = "g7";
    m.text = "caf\u00E9";
    Reaction r;
    r.kind = ReactionKind::like;
    r.emoji = std::string(ReactionKinds::symbol(ReactionKind::like));
    r.date = Date{100};
    m.reactions = {r};
    return m;
}

TEST(Message, EqualByIdReactionsAndCanonicalText) {
    const Message base = sample();
    Message other = base;
    // These four fields stay out of equality, so code that has to notice a change in one of them
    // can't rely on == and must compare it separately.
    other.editHistory = {EditVersion{"old", Date{1}}};
    other.attachments = {Attachment::make("a", std::nullopt, "x.png", std::nullopt, std::nullopt, 1, false, false)};
    other.dateRead = Date{5};
    other.conversationEvent = ConversationEvent{ConversationEvent::Left{}, true, std::nullopt, std::nullopt};
    EXPECT_EQ(other, base);
    EXPECT_EQ(std::hash<Message>()(other), std::hash<Message>()(base));

    Message decomposed = base;
    // An e followed by the combining accent U+0301 has other bytes than U+00E9 but is canonically
    // equivalent, so a bytewise comparison would fail here.
    decomposed.text = "cafe\u0301";
    EXPECT_EQ(decomposed, base);

    Message moreReactions = base;
    // Reactions count by number and by content: a second copy of the same like, or one dated 101
    // instead of 100, makes the messages differ.
    moreReactions.reactions.push_back(base.reactions[0]);
    EXPECT_NE(moreReactions, base);
    Message laterReaction = base;
    laterReaction.reactions[0].date = Date{101};
    EXPECT_NE(laterReaction, base);

    Message otherText = base;
    otherText.text = "other";
    EXPECT_NE(otherText, base);
    // Unequal messages may share a hash; only the reverse, equal messages with different hashes,
    // is forbidden.
    EXPECT_EQ(std::hash<Message>()(otherText), std::hash<Message>()(base));
    EXPECT_FALSE(base.isEvent());
    EXPECT_TRUE(other.isEvent());
}

TEST(Message, ModelValuesHashAgreeWithCanonicalEquality) {
    const Participant composed{"a@b.c", "Jos\u00E9"};
    const Participant decomposed{"a@b.c", "Jose\u0301"};
    EXPECT_EQ(composed, decomposed);
    EXPECT_EQ(std::hash<Participant>()(composed), std::hash<Participant>()(decomposed));
    // A missing name is not equal to a given one, even for the same address.
    EXPECT_NE(composed, (Participant{"a@b.c", std::nullopt}));
    const ConversationEvent named{ConversationEvent::Named{"Trip"}, false, "Ana", std::nullopt};
    ConversationEvent renamed = named;
    std::get<ConversationEvent::Named>(renamed.kind).name = "Trap";
    EXPECT_NE(named, renamed);
    EXPECT_NE(named, (ConversationEvent{ConversationEvent::Unnamed{}, false, "Ana", std::nullopt}));
    // named goes in twice and is kept once, while renamed differs in its title, so two events
    // remain.
    std::unordered_set<ConversationEvent> events = {named, renamed, named};
    EXPECT_EQ(events.size(), 2u);
}

TEST(ConversationEvent, SentencesInTheGivenWords) {
    using E = ConversationEvent;
    const ExportText& en = ExportText::english();
    struct Case {
        E event;
        std::string text;
    };
    // The values after the kind are whether the event is the user's own, who acted and whom it
    // concerns. The user's own event says "You" even if an actor is named, hence "Ignored"; a
    // missing name becomes "someone".
    const Case cases[] = {
        {{E::Added{}, false, std::nullopt, std::nullopt}, "Someone added someone to the conversation."},
        {{E::Added{}, true, "Ignored", std::nullopt}, "You added someone to the conversation."},
        {{E::Removed{}, false, "Ana", "Bo"}, "Ana removed Bo from the conversation."},
        {{E::Named{"Trip"}, true, std::nullopt, std::nullopt}, "You named the conversation “Trip”."},
        {{E::Named{"Trip"}, false, "Ana", std::nullopt}, "Ana named the conversation “Trip”."},
        {{E::Unnamed{}, false, std::nullopt, std::nullopt}, "Someone removed the name from the conversation."},
        {{E::PhotoChanged{}, true, std::nullopt, std::nullopt}, "You changed the group photo."},
        {{E::PhotoRemoved{}, false, "Ana", std::nullopt}, "Ana removed the group photo."},
        {{E::Left{}, false, "Bo", std::nullopt}, "Bo left the conversation."},
    };
    for (const Case& c : cases) EXPECT_EQ(c.event.text(en), c.text);
    const ExportText es(ExportLanguage::es, Locale("es_ES"));
    // The exact Spanish wording is left open. It only has to differ from the English sentence and
    // contain no brace, which would be a placeholder that was not filled in.
    const std::string spanish = E{E::Added{}, false, std::nullopt, std::nullopt}.text(es);
    EXPECT_NE(spanish, cases[0].text);
    EXPECT_EQ(spanish.find("{"), std::string::npos) << spanish;
}

TEST(Attachment, KindFromMimeTypeIdentifierAndName) {
    struct Case {
        std::optional<std::string> mime, uti;
        std::string name;
        AttachmentKind kind;
    };
    // Image tests come before video tests and video before audio, so audio/amr with public.movie
    // is a video. Case is ignored in MIME types and extensions, and only the last extension
    // counts: a.jpg.pdf is a plain file.
    const Case cases[] = {
        {"IMAGE/PNG", std::nullopt, "x", AttachmentKind::image},
        {std::nullopt, std::nullopt, "Clip.MOV", AttachmentKind::video},
        {std::nullopt, "public.mpeg-4", "clip.mp4", AttachmentKind::video},
        {std::nullopt, "com.apple.coreaudio-format", "memo", AttachmentKind::audio},
        {"video/mp4", "public.jpeg", "clip.mp4", AttachmentKind::image},  // image tests come first
        {std::nullopt, "public.heic", "x", AttachmentKind::image},
        {"audio/amr", "public.movie", "x", AttachmentKind::video},
        {std::nullopt, std::nullopt, "song.M4A", AttachmentKind::audio},
        {std::nullopt, std::nullopt, "README", AttachmentKind::file},
        {std::nullopt, std::nullopt, "notes.pdf", AttachmentKind::file},
        {std::nullopt, std::nullopt, ".png", AttachmentKind::file},  // a hidden name has no extension
        {"application/pdf", "com.adobe.pdf", "a.jpg.pdf", AttachmentKind::file},
    };
    for (const Case& c : cases) EXPECT_EQ(Attachment::kindFor(c.mime, c.uti, c.name), c.kind) << c.name;
    const Attachment a = Attachment::make("g", "/p/x.gif", "x.gif", std::nullopt, std::nullopt, 3, true, true);
    EXPECT_EQ(a.kind, AttachmentKind::image);
    EXPECT_EQ(attachmentKindFromRaw("video"), AttachmentKind::video);
    // Raw kind names are matched with their case, unlike the MIME types and extensions above.
    EXPECT_EQ(attachmentKindFromRaw("Video"), std::nullopt);
}

TEST(ReactionKind, RawValuesAndSymbols) {
    EXPECT_EQ(ReactionKinds::fromRaw(6), ReactionKind::emoji);
    // Unknown codes, above the range or negative, give no kind instead of a default one.
    EXPECT_EQ(ReactionKinds::fromRaw(8), std::nullopt);
    EXPECT_EQ(ReactionKinds::fromRaw(-1), std::nullopt);
    ASSERT_EQ(ReactionKinds::allCases().size(), 8u);
    EXPECT_EQ(ReactionKinds::allCases().back(), ReactionKind::sticker);
    // U+FE0F asks for the emoji form of the character and is part of the symbol, so a bare U+2764
    // would not compare equal.
    EXPECT_EQ(ReactionKinds::symbol(ReactionKind::love), "\u2764\uFE0F");
    EXPECT_EQ(ReactionKinds::symbol(ReactionKind::sticker), "\U0001F3F7\uFE0F");
}

}  // namespace
}  // namespace quirewell
