#pragma once
// ExportText: every fixed word an export prints, in English, Spanish or
// Portuguese, and the numbers, counts, byte sizes and lists that go into those
// words, formatted in the export's locale. A verification renders an export
// again and compares its texts, so the words of an edition never change: an
// edition that rewords a text lists it among its revised words.
//
// Instances are small values; the tables and the shared instances are made
// once and read from any thread without locks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/ExportLanguage.h"
#include "core/intl/Locale.h"

namespace quirewell {

// Every text key, in declared order.
#define QUIREWELL_EXPORT_TEXT_KEYS(X) \
    X(you) \
    X(unknown) \
    X(someone) \
    X(someoneLower) \
    X(messagesWith) \
    X(titleMany) \
    X(replyMessage) \
    X(replyAttachment) \
    X(eventAdded) \
    X(eventAddedMe) \
    X(eventRemoved) \
    X(eventRemovedMe) \
    X(eventNamed) \
    X(eventNamedMe) \
    X(eventUnnamed) \
    X(eventUnnamedMe) \
    X(eventPhotoChanged) \
    X(eventPhotoChangedMe) \
    X(eventPhotoRemoved) \
    X(eventPhotoRemovedMe) \
    X(eventLeft) \
    X(eventLeftMe) \
    X(inReplyTo) \
    X(unsentBy) \
    X(editedAt) \
    X(earlier) \
    X(sentWith) \
    X(reactions) \
    X(readAt) \
    X(empty) \
    X(audioMessageLower) \
    X(audioLower) \
    X(videoLower) \
    X(notOnThisMacAttachment) \
    X(kindPhoto) \
    X(kindVideo) \
    X(kindAudioMessage) \
    X(kindAudio) \
    X(kindFile) \
    X(participants) \
    X(ownerOfThisMac) \
    X(conversationName) \
    X(firstMessage) \
    X(lastMessage) \
    X(contents) \
    X(messagesOne) \
    X(messagesOther) \
    X(attachmentsOne) \
    X(attachmentsOther) \
    X(newestOf) \
    X(services) \
    X(timesShownIn) \
    X(exported) \
    X(exportedValue) \
    X(fingerprint) \
    X(fingerprintExplain) \
    X(attachmentHashesNote) \
    X(attachmentsTitle) \
    X(appendixIntro) \
    X(notOnThisMac) \
    X(pageOf) \
    X(pdfSubject) \
    X(bookMessagesOne) \
    X(bookMessagesOther) \
    X(bookPhotosOne) \
    X(bookPhotosOther) \
    X(unsentMessage) \
    X(edited) \
    X(notOnThisMacCapital) \
    X(htmlTitle) \
    X(htmlCountOne) \
    X(htmlCountOther) \
    X(csvDate) \
    X(csvTimeZone) \
    X(csvFrom) \
    X(csvFromAddress) \
    X(csvTo) \
    X(csvService) \
    X(csvText) \
    X(csvAttachments) \
    X(csvAttachmentHashes) \
    X(csvReactions) \
    X(csvEdited) \
    X(csvEarlierVersions) \
    X(csvUnsent) \
    X(csvInReplyTo) \
    X(csvEffect) \
    X(csvMessageID) \
    X(zoneTwoOffsets) \
    X(sentVia) \
    X(fingerprintExplainV2) \
    X(appendixIntroV2) \
    X(photosOne) \
    X(photosOther) \
    X(videosOne) \
    X(videosOther) \
    X(fingerprintV2) \
    X(fingerprintOf) \
    X(notTheFileHash) \
    X(whoCanCheck) \
    X(checkFileLead) \
    X(checkFile) \
    X(checkMessagesLead) \
    X(checkMessages) \
    X(readBy) \
    X(continuedNext) \
    X(pdfSubjectV2) \
    X(exportedValueV3) \
    X(madeWith) \
    X(youObject) \
    X(messagesIn) \
    X(htmlFingerprint)

class ExportText {
public:
    enum class Key {
#define QUIREWELL_KEY_CASE(name) name,
        QUIREWELL_EXPORT_TEXT_KEYS(QUIREWELL_KEY_CASE)
#undef QUIREWELL_KEY_CASE
    };
    static const std::vector<Key>& allKeys();
    static std::string_view rawName(Key key);
    static std::optional<Key> keyNamed(std::string_view rawName);

    // The edition whose words these are: from revisedEdition on the revised
    // words stand in for the first ones, and counts follow the language's
    // plural rules instead of "one only for exactly 1".
    static constexpr int64_t revisedEdition = 3;
    static constexpr int64_t latestEdition = 3;

    ExportLanguage language = ExportLanguage::en;
    Locale locale{"en_US"};
    int64_t edition = latestEdition;

    ExportText(ExportLanguage language, Locale locale, int64_t edition = latestEdition);

    // The key's text in this language with its placeholders "{1}", "{2}", ...
    // filled by the arguments; see fillText.
    std::string fill(Key key, const std::vector<std::string>& arguments = {}) const;
    template <typename... Texts>
    std::string operator()(Key key, const Texts&... arguments) const {
        return fill(key, {std::string(arguments)...});
    }
    // The key's text with nothing filled in.
    std::string_view text(Key key) const;

    // Fills placeholders: "{n}" with n a decimal number from 1 to the argument
    // count names the n-th argument; any other brace is copied as it stands.
    static std::string fillText(std::string_view text, const std::vector<std::string>& arguments);

    // The one-form when n takes the singular, else the other-form, filled with n.
    std::string count(int64_t n, Key one, Key other) const;
    // Whether n takes the singular in these words: by the language's plural
    // rules, or in words before revisedEdition when n is exactly 1.
    bool singular(int64_t n) const;
    std::string number(int64_t n) const;
    std::string bytes(int64_t byteCount) const;
    // English file sizes in decimal units ("1.3 MB"), numbers in the locale.
    static std::string fileSize(int64_t byteCount, const Locale& locale);
    std::string list(const std::vector<std::string>& items) const;
    // Where the user's name stands in a sentence: as its subject ("You"), or
    // after a preposition ("by you", "por ti", "por você").
    enum class Role { subject, object };
    // The user's name as exports print it: meName unless it is blank, else "You"
    // in the role's form.
    std::string me(const std::string& meName, Role role = Role::subject) const;
    // The user as the author of a message another one replies to: as `me`
    // from revisedEdition on; earlier words say "You" whatever the name.
    std::string repliedToMe(const std::string& meName, Role role) const;
    std::string effect(std::string_view englishName) const;
    std::string appKind(std::string_view englishName) const;

    static constexpr std::string_view site = "quirewell.app";
    static std::string siteLink(std::string_view ref);

    // The first edition's English: the fingerprint hashes its sentences, so
    // they never change.
    static const ExportText& english();
    // The interface locale for an app localization and a current locale; the
    // application makes its interface's words with it once and passes them on.
    static Locale interfaceLocale(std::string_view preferredLocalization, const Locale& current);
};

}  // namespace quirewell
