/*
 * Exports small made-up threads to HTML and compares pieces of the page, and the contents of its
 * files folder, with literals. The helpers build fixed options and messages, and Export runs one
 * export into a temporary folder and keeps the page's text. The first tests cover the page's frame
 * and the text functions, the middle ones the message blocks with their names, times, quotes and
 * notes. The last ones cover attachments: how names are chosen, which renditions are added, and
 * what happens when a folder or a link is in the way. Markup is compared literally, so a change to
 * the exporter's output needs the same change here.
 */
#include "core/export/HTMLExporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/export/AttachmentMedia.h"
#include "core/export/Dates.h"
#include "core/export/ExportFiles.h"
#include "core/export/Fingerprint.h"
#include "core/export/HTMLAttachments.h"
#include "fixtures/ImageEncoder.h"
#include "fixtures/SampleMedia.h"
#include "core/tests/support/MediaFiles.h"
#include "core/tests/support/TestSupport.h"

namespace quirewell {
namespace {

namespace fs = std::filesystem;

// The locale and the zone are fixed, so the dates on the page do not depend on the machine.
// Edition 3 is the default because the fingerprint's word label and the footer are expected with
// it.
ExportOptions options(std::optional<ExportLanguage> language = std::nullopt, std::optional<int64_t> edition = 3) {
    ExportOptions o;
    o.localeID = "en_US";
    o.timeZoneID = "America/New_York";
    o.language = language;
    o.meName = "Sam";
    o.appVersion = "1.2";
    o.edition = edition;
    return o;
}

// Counts matches that do not overlap, as each search starts after the last match. The piece must
// not be empty: it would be found at the same place again and the loop would not end.
size_t occurrences(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// No sender means that the message is from the user. A message from somebody unknown has to be
// made this way first and have isFromMe set back to false.
Message message(int64_t id, double unixSeconds, std::optional<Participant> sender, std::string text = "hi") {
    Message m;
    m.id = id;
    m.guid = "G-" + std::to_string(id);
    m.date = Date::fromUnixSeconds(unixSeconds);
    m.isFromMe = !sender;
    m.sender = std::move(sender);
    m.service = "iMessage";
    m.text = std::move(text);
    return m;
}

// One finished export. The written files last as long as this object, because dir removes them
// with it, so tests that look into files() keep it in a variable, while those that want just the
// page can use a temporary.
struct Export {
    test::TempDir dir;
    AttachmentMedia media;
    HTMLExporter::Result result;
    std::string page;

    explicit Export(const MessageThread& thread, const ExportOptions& o = options()) {
        result = HTMLExporter::exportThread(thread, o, dir / "out", media);
        page = test::readFile(result.index);
    }
    fs::path files() const { return dir / "out" / "files"; }
};

TEST(HTMLExporter, EmptyThreadPage) {
    const MessageThread thread;
    Export exported(thread);
    AttachmentMedia media;
    EXPECT_EQ(exported.result.index, exported.dir / "out" / "index.html");
    EXPECT_EQ(exported.result.files, 0);
    // The folder is made even when there is nothing to put into it.
    EXPECT_TRUE(fs::is_directory(exported.files()));
    EXPECT_TRUE(fs::is_empty(exported.files()));
    const std::string& page = exported.page;
    // rfind with position 0 looks at the start of the page and nowhere else, so this is a test for
    // a prefix.
    EXPECT_EQ(page.rfind("<!doctype html><html lang=\"en\"><meta charset=\"utf-8\">", 0), 0u);
    EXPECT_NE(page.find("<meta name=\"generator\" content=\"Quirewell 1.2\">"), std::string::npos);
    EXPECT_NE(page.find("<style>" + std::string(HTMLExporter::styleSheet()) + "</style><main><header><h1>"),
              std::string::npos);
    // The literal ends at "(GMT" because New York changes between two offsets in the course of a
    // year.
    EXPECT_NE(page.find("</h1><p></p><p>0 messages \u00B7 times in America/New_York (GMT"), std::string::npos);
    EXPECT_NE(page.find("<p class=\"fp\">Fingerprint " + Fingerprint::compute(thread, media).hex + "</p></header>"),
              std::string::npos);
    EXPECT_NE(page.find("<footer class=\"t\" style=\"margin-top:48px\">Made with Quirewell \u00B7 <a href=\"https://"
                        "quirewell.app/?ref=html\" style=\"color:inherit\">quirewell.app</a></footer></main></html>\n"),
              std::string::npos);
    EXPECT_EQ(page.find("<div class=\"m"), std::string::npos);
    // The size and the line count pin the style sheet, which goes whole into every page. An
    // intended change to the sheet has to be entered here too.
    EXPECT_EQ(HTMLExporter::styleSheet().size(), 2081u);
    EXPECT_EQ(occurrences(std::string(HTMLExporter::styleSheet()), "\n"), 21u);
}

// Control characters are not allowed in HTML, and a name with an unbalanced
// right-to-left override would turn the text after it around.
TEST(HTMLExporter, TitleAndHeadingShowNamesSafely) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Team", "<title>Team \u2014 Messages</title>", "<h1>Team</h1>"},
        {std::string("a\0b\x01\tc", 6), "<title>a\uFFFDb\uFFFD\uFFFDc \u2014 Messages</title>",
         "<h1>a\uFFFDb\uFFFD\uFFFDc</h1>"},
        {"\u202Eevil", "<title>\u2068\u202Eevil\u2069 \u2014 Messages</title>", "<h1><bdi>\u202Eevil</bdi></h1>"},
        {"\u05E9\u05DC\u05D5\u05DD", "<title>\u2068\u05E9\u05DC\u05D5\u05DD\u2069 \u2014 Messages</title>",
         "<h1><bdi>\u05E9\u05DC\u05D5\u05DD</bdi></h1>"},
    };
    for (const auto& [name, title, heading] : cases) {
        MessageThread thread;
        thread.conversation.isGroup = true;
        thread.conversation.groupName = name;
        const std::string page = Export(thread).page;
        EXPECT_NE(page.find(title), std::string::npos) << page.substr(0, 400);
        EXPECT_NE(page.find(heading), std::string::npos) << name;
    }
}

TEST(HTMLExporter, LanguageCodeFingerprintLabelAndFooterByOptions) {
    struct Case {
        std::optional<ExportLanguage> language;
        std::optional<int64_t> edition;
        std::string lang;
        std::string fingerprintLabel;
        bool footer;
    };
    // Edition 3 names the fingerprint in the page's language and adds the footer. Edition 2 and no
    // edition at all both keep the plain "SHA-256" label and have no footer. With no language set,
    // the page is in English.
    for (const Case& c : std::vector<Case>{{ExportLanguage::es, 3, "es", "Código de integridad ", true},
                                           {ExportLanguage::pt, 2, "pt-BR", "SHA-256 ", false},
                                           {std::nullopt, std::nullopt, "en", "SHA-256 ", false}}) {
        Export exported(MessageThread{}, options(c.language, c.edition));
        EXPECT_NE(exported.page.find("<html lang=\"" + c.lang + "\">"), std::string::npos) << c.lang;
        EXPECT_NE(exported.page.find("<p class=\"fp\">" + c.fingerprintLabel), std::string::npos) << c.lang;
        EXPECT_EQ(exported.page.find("<footer") != std::string::npos, c.footer) << c.lang;
    }
}

TEST(HTMLExporter, LinkifyEscapesWrapsOnceAndBreaksLines) {
    struct Case {
        std::string text;
        std::vector<std::string> links;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"a < b & \"c\" 'd'\nnext", {}, "a &lt; b &amp; &quot;c&quot; 'd'<br>next"},
        {"see https://x.io/?a=1&b=2 now", {"https://x.io/?a=1&b=2"},
         "see <a href=\"https://x.io/?a=1&amp;b=2\">https://x.io/?a=1&amp;b=2</a> now"},
        {"https://x.io and https://x.io/page",
         {"https://x.io", "https://x.io/page", "https://x.io"},
         "<a href=\"https://x.io\">https://x.io</a> and <a href=\"https://x.io/page\">https://x.io/page</a>"},
        {"mail me@x.io or call", {"mailto:me@x.io", "tel:123"}, "mail me@x.io or call"},
        {"twice http://a.b http://a.b", {"http://a.b"},
         "twice <a href=\"http://a.b\">http://a.b</a> <a href=\"http://a.b\">http://a.b</a>"},
        {"absent", {"https://elsewhere.io"}, "absent"},
    };
    for (const Case& c : cases) EXPECT_EQ(HTMLExporter::linkify(c.text, c.links), c.html) << c.text;
}

// Slashes separate segments and are kept, but the empty segment in "files//é" is dropped. é is
// encoded as its two UTF-8 bytes, and "?", "#" and "%" are encoded because they would otherwise
// end the path or start an escape. "&" stays as it is here and is escaped later, when the URL goes
// into an attribute.
TEST(HTMLExporter, UrlEncodesEachSegment) {
    EXPECT_EQ(HTMLExporter::url("files/Tom & Jerry.png"), "files/Tom%20&%20Jerry.png");
    EXPECT_EQ(HTMLExporter::url("files//é?#%.jpg"), "files/%C3%A9%3F%23%25.jpg");
    EXPECT_EQ(HTMLExporter::url("files/a'(b)+,;=:@~.txt"), "files/a'(b)+,;=:@~.txt");
}

TEST(HTMLExporter, MonthsTimeMarksAndSenderNames) {
    const Participant ana{"+15555550100", "Ana"}, bo{"bo@example.com", "Bo"};
    MessageThread thread;
    thread.conversation.isGroup = true;
    thread.conversation.participants = {ana, bo};
    const double t = 1709647387;  // 2024-03-05 09:03:07 in New York
    // The gaps are chosen around the limit of one hour. From t + 10 to t + 3610 is exactly 3600 s
    // and gives no new time mark; from there to t + 7211 is 3601 s and gives one. Messages 5 to 8
    // follow within seconds, so there a name can come back only through a change of sender.
    thread.messages = {message(1, t, ana),         message(2, t + 10, ana),   message(3, t + 3610, ana),
                       message(4, t + 7211, ana),  message(5, t + 7300, bo),  message(6, t + 7301, std::nullopt),
                       message(7, t + 7302, ana),  message(8, t + 7303, std::nullopt, ""),
                       message(9, t + 30 * 86400, bo)};
    Message event = message(10, t + 30 * 86400 + 5, bo, "");
    event.conversationEvent = ConversationEvent{ConversationEvent::Left{}, false, "Bo", std::nullopt};
    thread.messages.push_back(event);
    thread.messages.push_back(message(11, t + 30 * 86400 + 6, bo));
    Message noSender = message(12, t + 30 * 86400 + 7, std::nullopt);
    // The helper takes a missing sender for the user, which has to be undone for the "Unknown"
    // case.
    noSender.isFromMe = false;
    thread.messages.push_back(noSender);

    const std::string page = Export(thread).page;
    // March and April. The thread goes 30 days on, and the month heading comes once for each month
    // and not at each mark.
    EXPECT_EQ(occurrences(page, "<h2>"), 2u);
    // The space before AM is U+202F, a narrow no-break space; an ordinary space in the literal
    // would not match. The escape takes exactly four hex digits, so the A that follows is not part
    // of it.
    EXPECT_NE(page.find("<h2>March 2024</h2><p class=\"t\"><b>Tue, Mar 5</b> 9:03\u202FAM</p>"), std::string::npos);
    EXPECT_NE(page.find("<h2>April 2024</h2>"), std::string::npos);
    // Marks: the first message, none after gaps of 3600 s, one after 3601 s, and April's first.
    EXPECT_EQ(occurrences(page, "<p class=\"t\">"), 3u);
    // Ana after each mark and after the user's message, Bo in March, in April after the mark and after the
    // event, and "Unknown" for a sender-less message after Bo.
    EXPECT_EQ(occurrences(page, "<div class=\"who\">Ana</div>"), 3u);
    EXPECT_EQ(occurrences(page, "<div class=\"who\">Bo</div>"), 3u);
    EXPECT_EQ(occurrences(page, "<div class=\"who\">Unknown</div>"), 1u);
    EXPECT_NE(page.find("<p class=\"ev\">Bo left the conversation.</p>"), std::string::npos);
    EXPECT_NE(page.find("<div class=\"m me\" id=\"m6\" title=\""), std::string::npos);
    // 7303 s after 9:03:07 is 11:04:50. The short time stands in the note, and the date with the
    // time in the title.
    EXPECT_NE(page.find("<div class=\"m me\" id=\"m8\" title=\"Mar 5, 2024, 11:04:50\u202FAM\"><div class=\"note\">"
                        "<time>11:04:50\u202FAM</time></div></div>"),
              std::string::npos)
        << "an empty text gets no bubble";
    // All 12 entries of the thread count, including the event and the message without text.
    EXPECT_NE(page.find("<p>12 messages"), std::string::npos);

    // In a one-to-one conversation no name is written.
    thread.conversation.isGroup = false;
    EXPECT_EQ(Export(thread).page.find("class=\"who\""), std::string::npos);
}

TEST(HTMLExporter, BubblesQuotesReactionsAndNotes) {
    const Participant ana{"+15555550100", "Ana <A>"};
    MessageThread thread;
    thread.conversation.participants = {ana};
    // 90 characters is the longest quote shown whole. The second context adds a line break and an
    // "x", which makes 92, and is cut to 89 characters and an ellipsis, so that it is 90 long
    // again.
    const std::string ninety(90, 'q');
    thread.replies["R90"] = MessageThread::ReplyContext{false, "Ana", ninety, false, {}};
    thread.replies["R91"] = MessageThread::ReplyContext{true, std::nullopt, ninety + "\nx", false, {}};

    Message first = message(1, 1709647387, ana, "Tom & <Jerry>");
    first.replyToGUID = "R90";
    // One reaction from the user, one from a known person and one from nobody known. They are
    // written as "Sam", the escaped name, and an empty name that leaves a space after the emoji.
    first.reactions = {Reaction{ReactionKind::love, "<3", true, std::nullopt, first.date},
                       Reaction{ReactionKind::like, "\U0001F44D", false, ana, first.date},
                       Reaction{ReactionKind::laugh, "\U0001F602", false, std::nullopt, first.date}};
    first.editedAt = first.date;
    first.effect = "Confetti";
    first.appKind = "Poll";
    Message second = message(2, 1709647390, std::nullopt, "secret");
    second.replyToGUID = "R91";
    second.unsentAt = second.date;
    Message third = message(3, 1709647391, std::nullopt);
    // There is no context for this GUID in thread.replies, so the message gets no quote; the count
    // of 2 at the end of the test depends on it.
    third.replyToGUID = "elsewhere";
    thread.messages = {first, second, third};

    const std::string page = Export(thread).page;
    // The order inside a message is quote, text, app kind, reactions and note. Names, text and
    // emoji are all escaped, as the "<3" shows.
    EXPECT_NE(page.find("<div class=\"rp\">Ana: " + ninety + "</div><div class=\"b\">Tom &amp; &lt;Jerry&gt;</div>"
                        "<div class=\"b\"><i>Poll</i></div><div class=\"rx\">&lt;3 Sam \u00B7 \U0001F44D Ana &lt;A&gt;"
                        " \u00B7 \U0001F602 </div><div class=\"note\">Edited \u00B7 Sent with Confetti \u00B7 <time>"),
              std::string::npos);
    // A reply to the user's own message names them as the rest of the page does.
    EXPECT_NE(page.find("<div class=\"rp\">Sam: " + std::string(89, 'q') + "\u2026</div><div class=\"b unsent\">"
                        "Unsent message</div>"),
              std::string::npos);
    // The text of an unsent message must not appear anywhere on the page, not even in a title or
    // another attribute; its bubble says "Unsent message" instead.
    EXPECT_EQ(page.find("secret"), std::string::npos);
    EXPECT_EQ(occurrences(page, "class=\"rp\""), 2u);
}

// Returns the encoded bytes of a 64 by 48 picture in one colour, not its pixels.
std::string picturePixels(ImageEncoder::Format format) {
    std::vector<uint32_t> pixels(64 * 48, 0x3366cc);
    return ImageEncoder::encode(pixels.data(), 64, 48, format, 0.9);
}

TEST(HTMLExporter, AttachmentsAreCopiedNumberedAndRendered) {
    test::TempDir source;
    const auto file = [&](const std::string& name, const std::string& bytes) {
        test::writeFile(source / name, bytes);
        return (source / name).string();
    };
    const std::string heic = file("src.heic", picturePixels(ImageEncoder::Format::heic));
    const std::string png = file("src.png", picturePixels(ImageEncoder::Format::png));
    // Not a real PDF, and it also serves as the video and the audio below. No frame or sound can
    // be read from it, so those two are shown with their own file, without a poster or a
    // rendition.
    const std::string doc = file("doc.pdf", "%PDF-1.4 not really");
    const auto attachment = [](std::string guid, std::string path, std::string name, AttachmentKind kind,
                               bool available = true) {
        Attachment a = Attachment::make(guid, path, name, {}, {}, 1234, false, available);
        // Set by hand, since make is given no type here and the test wants, for example, a PDF's
        // bytes treated as a video.
        a.kind = kind;
        return a;
    };
    Message m = message(1, 1709647387, std::nullopt, "");
    // Names are compared without regard to case. "Photo.JPG" meets "photo.jpg" and becomes "Photo
    // 1.JPG"; the third, again "photo.jpg", finds number 1 taken too and becomes "photo 2.jpg".
    // The HEIC picture's JPEG rendition takes "IMG 1.jpg", so the attachment really called that
    // becomes "IMG 1 1.jpg".
    m.attachments = {
        attachment("1", png, "photo.jpg", AttachmentKind::image),
        attachment("2", png, "Photo.JPG", AttachmentKind::image),
        attachment("3", png, "photo.jpg", AttachmentKind::image),
        attachment("4", heic, "IMG 1.heic", AttachmentKind::image),
        attachment("5", png, "IMG 1.jpg", AttachmentKind::image),
        attachment("6", png, "scan.PNG", AttachmentKind::image),
        attachment("7", doc, "Tom & Jerry.pdf", AttachmentKind::file),
        attachment("8", doc, "clip.mov", AttachmentKind::video),
        attachment("9", doc, "voice.caf", AttachmentKind::audio),
        attachment("10", doc, "away.txt", AttachmentKind::file, false),
        attachment("11", (source / "missing").string(), "missing.txt", AttachmentKind::file),
    };
    MessageThread thread;
    thread.messages = {m};
    Export exported(thread);
    const std::string& page = exported.page;

    // Attachments 1 to 9. The unavailable one and the missing one are not copied, and the HEIC
    // picture's rendition is not counted, though it makes the tenth file in the folder.
    EXPECT_EQ(exported.result.files, 9);
    for (const char* name : {"photo.jpg", "Photo 1.JPG", "photo 2.jpg", "IMG 1.heic", "IMG 1.jpg", "IMG 1 1.jpg",
                             "scan.PNG", "Tom & Jerry.pdf", "clip.mov", "voice.caf"})
        EXPECT_TRUE(fs::is_regular_file(exported.files() / name)) << name;
    EXPECT_EQ(std::distance(fs::directory_iterator(exported.files()), fs::directory_iterator()), 10);
    // The HEIC picture links its JPEG rendition; the JPEG attachment of the same name keeps its own copy.
    EXPECT_NE(page.find("<a class=\"ph\" href=\"files/IMG%201.jpg\"><img src=\"files/IMG%201.jpg\" alt=\"IMG 1.heic\" "
                        "loading=\"lazy\"></a><a class=\"ph\" href=\"files/IMG%201%201.jpg\">"),
              std::string::npos);
    EXPECT_EQ(test::readFile(exported.files() / "IMG 1 1.jpg"), test::readFile(png));
    // FF D8 are the bytes every JPEG file starts with, so this is a converted picture and not the
    // HEIC file under another name.
    EXPECT_EQ(test::readFile(exported.files() / "IMG 1.jpg").substr(0, 2), "\xFF\xD8");
    // Encoded as a URL first and then escaped for the attribute: the space is %20 and the "&" is
    // &amp;.
    EXPECT_NE(page.find("<a class=\"file\" href=\"files/Tom%20&amp;%20Jerry.pdf\">\U0001F4CE Tom &amp; Jerry.pdf"
                        " \u00B7 "),
              std::string::npos);
    EXPECT_NE(page.find("<video controls preload=\"metadata\" src=\"files/clip.mov\"></video>"), std::string::npos);
    EXPECT_NE(page.find("<audio controls preload=\"none\" src=\"files/voice.caf\"></audio>"), std::string::npos);
    EXPECT_NE(page.find("<span class=\"file\">\U0001F4CE away.txt \u00B7 not on this computer</span>"), std::string::npos);
    // Marked available, but the file is not there. It is shown as text and not as a link, since
    // there would be nothing in the folder for the link to open.
    EXPECT_NE(page.find("<span class=\"file\">\U0001F4CE missing.txt \u00B7 "), std::string::npos);

    // Without attachments nothing is copied.
    ExportOptions without = options();
    without.includeAttachments = false;
    Export bare(thread, without);
    EXPECT_EQ(bare.result.files, 0);
    EXPECT_TRUE(fs::is_empty(bare.files()));
}

TEST(HTMLExporter, VoiceMessagesPlayFromARenditionAndVideosShowTheirFirstFrame) {
    test::TempDir source;
    Media::writeAudio(source / "voice.caf", 1.5);
    Media::writeVideo(Media::Scene::lake, source / "clip.mov");
    // Needs ffmpeg on the path. The AAC file stands for audio that a browser can play as it is.
    test::run("ffmpeg -v error -y -f lavfi -i sine=duration=0.5 -c:a aac " + test::shellQuote((source / "song.m4a").string()));
    const auto attachment = [&](const char* file, const char* name, AttachmentKind kind) {
        Attachment a = Attachment::make(name, (source / file).string(), name, {}, {}, 2048, false, true);
        a.kind = kind;
        return a;
    };
    Message m = message(1, 1709647387, std::nullopt, "");
    m.attachments = {
        attachment("voice.caf", "Audio Message.caf", AttachmentKind::audio),
        attachment("song.m4a", "song.m4a", AttachmentKind::audio),
        attachment("clip.mov", "clip.mov", AttachmentKind::video),
    };
    MessageThread thread;
    thread.messages = {m};
    Export exported(thread);
    const std::string& page = exported.page;

    EXPECT_EQ(exported.result.files, 3) << "renditions are not counted";
    // The player takes the M4A rendition, while the link after it offers the original CAF file for
    // download, so the attachment itself is still in the export.
    EXPECT_NE(page.find("<audio controls preload=\"none\" src=\"files/Audio%20Message.m4a\"></audio>"
                        "<a class=\"file\" href=\"files/Audio%20Message.caf\" download>\U0001F4CE Audio Message.caf"),
              std::string::npos);
    // The two tags follow each other directly, which shows that no download link stands between
    // them.
    EXPECT_NE(page.find("<audio controls preload=\"none\" src=\"files/song.m4a\"></audio><video"), std::string::npos)
        << "audio browsers play keeps its own file, with no second link";
    EXPECT_NE(page.find("<video controls preload=\"metadata\" poster=\"files/clip.jpg\" src=\"files/clip.mov\">"),
              std::string::npos);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(exported.files())) written.insert(entry.path().filename().string());
    EXPECT_EQ(written, (std::set<std::string>{"Audio Message.caf", "Audio Message.m4a", "song.m4a", "clip.mov",
                                              "clip.jpg"}));
    EXPECT_EQ(test::readFile(exported.files() / "clip.jpg").substr(0, 2), "\xFF\xD8");

    // A second export into another folder must give the same page and the same bytes for the
    // renditions, so encoding them may not bring in a time or anything else that varies.
    Export again(thread);
    EXPECT_EQ(again.page, page);
    for (const char* name : {"Audio Message.m4a", "clip.jpg"})
        EXPECT_EQ(test::readFile(again.files() / name), test::readFile(exported.files() / name)) << name;
}

TEST(HTMLExporter, HostileNamesStayInsideTheFilesFolder) {
    // Slashes and NUL become underscores, so the result is a single path component. The empty
    // name, "." and ".." would name a folder or nothing, and are replaced by "Attachment".
    EXPECT_EQ(HTMLAttachments::safeName("../../evil.txt"), ".._.._evil.txt");
    EXPECT_EQ(HTMLAttachments::safeName(std::string("a\0b", 3)), "a_b");
    for (const char* bare : {"", ".", ".."}) EXPECT_EQ(HTMLAttachments::safeName(bare), "Attachment");
    // The number goes before the extension. A name without one still gets the dot, as "notes 1."
    // shows.
    EXPECT_EQ(HTMLAttachments::numbered("notes", 1), "notes 1.");
    EXPECT_EQ(HTMLAttachments::numbered("IMG 7.heic", 2), "IMG 7 2.heic");

    test::TempDir dir;
    test::writeFile(dir / "src.txt", "payload");
    test::writeFile(dir / "outside.txt", "keep");
    const fs::path files = dir / "out" / "files";
    // This also makes the files folder itself, so it has to come before the link is created in it.
    fs::create_directories(files / "taken.txt");                   // a folder in the way
    fs::create_symlink(dir / "outside.txt", files / "linked.txt");  // a link in the way
    AttachmentMedia media;
    HTMLAttachments placer(files, true, media);
    // The link of the placed attachment, or nothing when it could not be placed. The bytes are the
    // same "payload" each time, and only the name differs.
    const auto place = [&](const std::string& name) -> std::optional<std::string> {
        const auto placed =
            placer.place(Attachment::make("g", (dir / "src.txt").string(), name, {}, {}, 7, false, true));
        if (!placed) return std::nullopt;
        return placed->link;
    };
    EXPECT_EQ(place("../outside.txt"), "files/.._outside.txt");
    EXPECT_EQ(place(".."), "files/Attachment");
    // A folder in the way is left alone, and the attachment is not placed; it is not given another
    // name either.
    EXPECT_EQ(place("taken.txt"), std::nullopt);
    EXPECT_EQ(place("linked.txt"), "files/linked.txt");
    EXPECT_EQ(test::readFile(dir / "outside.txt"), "keep");
    // The link is replaced by a regular file. Writing through it would have put "payload" into
    // outside.txt, which still holds "keep".
    EXPECT_FALSE(fs::is_symlink(files / "linked.txt"));
    EXPECT_EQ(test::readFile(files / "linked.txt"), "payload");
    EXPECT_TRUE(fs::is_directory(files / "taken.txt"));
    // The two renamed files and linked.txt; the refused one does not count.
    EXPECT_EQ(placer.copied(), 3);
}

TEST(HTMLExporter, LinksInTheDestinationAreNotFollowed) {
    test::TempDir dir;
    AttachmentMedia media;
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(dir / "a");
    fs::create_directory_symlink(dir / "elsewhere", dir / "a" / "files");
    // A files folder that is a link elsewhere stops the export with a filesystem error, even for
    // an empty thread, so no attachment can end up in the folder behind it.
    EXPECT_THROW(HTMLExporter::exportThread(MessageThread{}, options(), dir / "a", media), fs::filesystem_error);

    fs::create_directories(dir / "b");
    test::writeFile(dir / "elsewhere" / "page", "keep");
    fs::create_symlink(dir / "elsewhere" / "page", dir / "b" / "index.html");
    // Here the files folder is free and the page itself is the link. That failure comes as
    // ExportFiles::Failure, a different type from the one above, and the file behind the link
    // keeps its content.
    EXPECT_THROW(HTMLExporter::exportThread(MessageThread{}, options(), dir / "b", media), ExportFiles::Failure);
    EXPECT_EQ(test::readFile(dir / "elsewhere" / "page"), "keep");
}

}  // namespace
}  // namespace quirewell
