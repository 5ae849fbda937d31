// The transcript: row texts and tooltips, bubble and badge placement, links,
// tile sizes, opening attachments safely, the find bar, the virtualised view
// (opens at the end, keeps its top row, centres the current match), and
// pictures of one-to-one and group threads for people to look at.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Quirewell/model/ThreadFind.h"
#include "Quirewell/model/ThreadItem.h"
#include "Quirewell/model/WindowServices.h"
#include "Quirewell/shared/Appearance.h"
#include "Quirewell/shared/Workspace.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "Quirewell/tests/support/ThreadMaker.h"
#include "Quirewell/tests/support/WindowTestSupport.h"
#include "Quirewell/thread/AttachmentOpener.h"
#include "Quirewell/thread/FindBar.h"
#include "Quirewell/thread/ThreadView.h"
#include "Quirewell/thread/TranscriptRow.h"
#include "Quirewell/thread/TranscriptTexts.h"

namespace quirewell {
namespace {

using Part = TranscriptRow::Part;
namespace fs = std::filesystem;

// Builds small message threads by hand and checks the transcript from the inside out: plain text
// functions first, then single rows laid out without a view, then whole views and the find bar
// with simulated keys. Row positions are read through part rectangles and hit tests, so the checks
// do not depend on drawn pixels. Some tests replace process-wide handlers or the colour scheme and
// put them back at the end, because later tests share them. Searching finishes later than the
// typing that starts it, so those tests wait for matches. The last test saves pictures and asserts
// nothing about them.
const ExportText& en = ExportText::english();

// "me" marks the reaction as one's own and leaves the sender empty. An empty name also leaves the
// sender empty but is not from me, which gives a reaction by nobody known. Anything else becomes a
// participant called, for example, "Name +1555".
Reaction reaction(const std::string& emoji, const std::string& who) {
    Reaction r;
    r.kind = ReactionKind::emoji;
    r.emoji = emoji;
    r.isFromMe = who == "me";
    if (!r.isFromMe && !who.empty()) r.sender = Participant{who, std::string("Name ") + who};
    return r;
}

// The size is the same for every attachment, so two file rows differ in their detail text by kind
// or duration and not by size. Without a path the attachment can still be marked available, a case
// the opener has to handle.
Attachment attachment(const std::string& guid, AttachmentKind kind, const std::string& name, bool available,
                      std::optional<std::string> path = std::nullopt) {
    Attachment a;
    a.guid = guid;
    a.kind = kind;
    a.name = name;
    a.byteCount = 12'000;
    a.isAvailable = available;
    a.path = std::move(path);
    return a;
}

// The item points into thread.messages and does not copy the message, so the thread must stay
// alive and its vector unchanged while the row is in use. The index is not checked.
TranscriptRow rowFor(const MessageThread& thread, size_t index, int width = 800, bool showSender = false) {
    ThreadItem item;
    item.kind = ThreadItem::Kind::message;
    item.message = &thread.messages[index];
    item.showSender = showSender;
    // Made on the first call and shared by later ones. It needs the QApplication to exist by then.
    static const TranscriptRow::Fonts fonts = TranscriptRow::Fonts::from(QApplication::font());
    return TranscriptRow(item, thread, width, fonts, ExportText::english(), nullptr);
}

TEST(TranscriptTexts, TileSizesFollowThePicturesProportions) {
    struct Case {
        std::optional<QSize> picture;
        QSize tile;
    };
    // The picture is scaled to fit 300 by 320 with its proportions kept. 720 by 540 is limited by
    // width, 300/720, and gives 300 by 225; 540 by 720 is limited by height, 320/720, and gives
    // 240 by 320. Small pictures are enlarged, as 100 by 50 shows. A zero width or an unknown size
    // falls back to 240 by 180.
    for (const Case& c : std::vector<Case>{{QSize(720, 540), {300, 225}},
                                           {QSize(540, 720), {240, 320}},
                                           {QSize(500, 500), {300, 300}},
                                           {QSize(100, 50), {300, 150}},
                                           {QSize(3000, 500), {300, 50}},
                                           {QSize(0, 10), {240, 180}},
                                           {std::nullopt, {240, 180}}})
        EXPECT_EQ(TranscriptTexts::tileSize(c.picture), c.tile) << (c.picture ? c.picture->width() : -1);
}

TEST(TranscriptTexts, BadgeShowsFourEmojiAndNamesEveryone) {
    // Five reactions, one more than the badge shows, and the third has no known sender.
    const std::vector<Reaction> five = {reaction("❤️", "me"), reaction("👍", "+1555"), reaction("😂", ""),
                                        reaction("‼️", "+1556"), reaction("❓", "me")};
    EXPECT_EQ(TranscriptTexts::badgeText(five), QString::fromUtf8("❤️👍😂‼️"));
    // The tooltip keeps the order and includes the fifth reaction. The unknown sender leaves an
    // empty name, hence the space before the comma after the third emoji.
    EXPECT_EQ(TranscriptTexts::badgeTooltip(five, en),
              QString::fromUtf8("❤️ You, 👍 Name +1555, 😂 , ‼️ Name +1556, ❓ You"));
}

TEST(TranscriptTexts, NotesLineAndItsTooltip) {
    Message edited;
    edited.editedAt = Date{10};
    // With a history the tooltip quotes the earlier texts in order; without one, as in the next
    // case, it says that they were not kept.
    edited.editHistory = {EditVersion{"first", std::nullopt}, EditVersion{"second", std::nullopt}};
    EXPECT_EQ(TranscriptTexts::notesLine(edited, en), "Edited");
    EXPECT_EQ(TranscriptTexts::notesTooltip(edited),
              QString::fromUtf8("Before: “first”, “second”. The Record PDF prints the earlier text too."));

    Message bare;
    bare.editedAt = Date{10};
    EXPECT_EQ(TranscriptTexts::notesTooltip(bare), "Edited. Messages didn't keep the earlier text.");

    Message effect;
    // An effect alone gives a line but no tooltip, since the tooltip deals with edits.
    effect.effect = "Confetti";
    EXPECT_EQ(TranscriptTexts::notesLine(effect, en), "Sent with Confetti");
    EXPECT_TRUE(TranscriptTexts::notesTooltip(effect).isEmpty());

    // With both, the edit comes first and the effect follows after a middle dot.
    effect.editedAt = Date{10};
    EXPECT_EQ(TranscriptTexts::notesLine(effect, en), QString::fromUtf8("Edited · Sent with Confetti"));
    EXPECT_TRUE(TranscriptTexts::notesLine(Message{}, en).isEmpty());
}

TEST(TranscriptTexts, UnsentNotesAndFileRows) {
    Message mine;
    mine.isFromMe = true;
    EXPECT_EQ(TranscriptTexts::unsentNote(mine, en), "You unsent a message");
    Message theirs;
    theirs.sender = Participant{"+15550100", std::string("Orla")};
    EXPECT_EQ(TranscriptTexts::unsentNote(theirs, en), "Orla unsent a message");
    // A message with no sender reads "Someone" in the unsent note but "Unknown" in the sender line
    // just below.
    EXPECT_EQ(TranscriptTexts::unsentNote(Message{}, en), "Someone unsent a message");
    EXPECT_EQ(TranscriptTexts::senderLine(Message{}, en), "Unknown");

    // This file name is replaced by a readable title, while any name of the sender's own, such as
    // memo.m4a, is kept.
    EXPECT_EQ(TranscriptTexts::fileRowTitle(attachment("a", AttachmentKind::audio, "Audio Message.caf", true)), "Audio message");
    EXPECT_EQ(TranscriptTexts::fileRowTitle(attachment("b", AttachmentKind::audio, "memo.m4a", true)), "memo.m4a");
    // An image whose file is not on this computer is listed as a file row and not as a picture
    // tile.
    const Attachment cloud = attachment("c", AttachmentKind::image, "IMG_1.HEIC", false);
    EXPECT_FALSE(TranscriptTexts::showsAsTile(cloud));
    EXPECT_EQ(TranscriptTexts::fileRowDetail(cloud, std::nullopt, en), QString::fromUtf8("Not on this computer — in iCloud only"));
    EXPECT_FALSE(TranscriptTexts::fileRowTooltip(cloud).contains("Messages"));
    // The expected text is built from a plain file's detail, so the test does not fix how the size
    // is written. Both attachments have the same byte count, and the 7 seconds add "0:07" in
    // front.
    EXPECT_EQ(TranscriptTexts::fileRowDetail(attachment("d", AttachmentKind::audio, "a.caf", true), 7.0, en),
              QString::fromUtf8("0:07 · ") + TranscriptTexts::fileRowDetail(attachment("d", AttachmentKind::file, "a", true), std::nullopt, en));
    EXPECT_EQ(TranscriptTexts::videoBadge(std::nullopt), "Video");
    // 3723 seconds are 3600 + 2 × 60 + 3, so the hours appear and the minutes get two digits.
    EXPECT_EQ(TranscriptTexts::videoBadge(3723), "1:02:03");
}

TEST(TranscriptRow, BubblesSitOnTheSendersSideWithinTheirWidth) {
    // One word of 2000 letters with no space to break at, so the bubble has to wrap inside the
    // word to stay within its maximum.
    const std::string longText(2000, 'w');
    MessageThread thread = test::makeThread({{1, 0, "me", "Short"}, {2, 10, "+1555", "Hi"}, {3, 20, "me", longText}});
    const int width = 900;
    const auto mine = rowFor(thread, 0, width).partRect(Part::bubble);
    const auto theirs = rowFor(thread, 1, width).partRect(Part::bubble);
    const auto wide = rowFor(thread, 2, width).partRect(Part::bubble);
    ASSERT_TRUE(mine && theirs && wide);
    EXPECT_DOUBLE_EQ(mine->right(), width - TranscriptRow::sidePadding);
    EXPECT_DOUBLE_EQ(theirs->left(), TranscriptRow::sidePadding);
    // A short text gets a bubble that shrinks to fit it, well below the maximum width.
    EXPECT_LT(mine->width(), 120);
    EXPECT_LE(wide->width(), TranscriptRow::bubbleMaxWidth);
    // The long text should fill the bubble almost to the limit. The 30 allows for the part of a
    // line too narrow for one more letter.
    EXPECT_GT(wide->width(), TranscriptRow::bubbleMaxWidth - 30);
}

TEST(TranscriptRow, BadgeGoesOnTheBubbleOrElseTheFirstAttachment) {
    MessageThread thread = test::makeThread({{1, 0, "me", "With text"}, {2, 10, "+1555", ""}, {3, 20, "+1555", "gone"}});
    thread.messages[0].reactions = {reaction("❤️", "+1555")};
    thread.messages[1].reactions = {reaction("👍", "me")};
    // The second message has no text and therefore no bubble, so its badge has to go on the first
    // of the two attachments.
    thread.messages[1].attachments = {attachment("x", AttachmentKind::file, "a.pdf", true),
                                      attachment("y", AttachmentKind::file, "b.pdf", true)};
    thread.messages[2].reactions = {reaction("😂", "me")};
    // Marks the third message as unsent although it still has text and a reaction. Neither may
    // show: the row has a note in place of the bubble, and no badge.
    thread.messages[2].unsentAt = Date{30};

    const TranscriptRow mine = rowFor(thread, 0);
    const auto bubble = mine.partRect(Part::bubble);
    const auto badge = mine.badgeRect();
    ASSERT_TRUE(bubble && badge);
    EXPECT_DOUBLE_EQ(badge->left(), bubble->left() - 14);  // toward the middle of the window
    EXPECT_DOUBLE_EQ(badge->top(), bubble->top() - 12);
    // The row keeps room above the bubble, because the badge starts 12 higher than the bubble
    // does.
    EXPECT_GE(bubble->top(), 10);

    const TranscriptRow photo = rowFor(thread, 1);
    const auto first = photo.attachmentRect(0);
    ASSERT_TRUE(first && photo.badgeRect());
    // The mirror image of the case above: on the other side's messages the badge passes the right
    // edge by 14, again toward the middle.
    EXPECT_DOUBLE_EQ(photo.badgeRect()->right(), first->right() + 14);
    // Goes through the hit test, as a mouse would, so it also checks that the badge is found at
    // its own centre.
    EXPECT_EQ(photo.tooltip(photo.hitTest(photo.badgeRect()->center())), "👍 You");

    const TranscriptRow unsent = rowFor(thread, 2);
    EXPECT_FALSE(unsent.badgeRect());
    EXPECT_FALSE(unsent.partRect(Part::bubble));
    ASSERT_TRUE(unsent.partRect(Part::unsent));
    EXPECT_EQ(unsent.tooltip(unsent.hitTest(unsent.partRect(Part::unsent)->center())), TranscriptTexts::unsentTooltip());
}

TEST(TranscriptRow, OnlyTheFirstOccurrenceOfALinkAndOnlySafeAddressesAreLinks) {
    MessageThread thread =
        test::makeThread({{1, 0, "+1555", "see example.com and example.com"}, {2, 10, "+1555", "file:///etc/passwd"}});
    thread.messages[0].links = {"example.com"};
    // The address is listed among the message's links, so the row itself has to refuse it because
    // of its scheme.
    thread.messages[1].links = {"file:///etc/passwd"};
    const TranscriptRow row = rowFor(thread, 0);
    const QRectF bubble = *row.partRect(Part::bubble);
    // Probe every point along the text's line for links.
    std::vector<QUrl> found;
    // Steps of two pixels are finer than a letter, so no link along the line can be missed.
    for (double x = bubble.left(); x < bubble.right(); x += 2) {
        const QUrl link = row.hitTest(QPointF(x, bubble.center().y())).link;
        if (!link.isEmpty() && (found.empty() || found.back() != link || x > bubble.center().x())) found.push_back(link);
    }
    ASSERT_FALSE(found.empty());
    // The text has no scheme, so the row adds http to make the address complete.
    EXPECT_EQ(found.front().toString(), "http://example.com");
    // The text has 31 characters and the second example.com covers the last 11, from about 65% of
    // the width on. Three quarters of the way across is therefore inside it, and it must not be a
    // link.
    const double secondStart = bubble.left() + bubble.width() * 0.75;
    EXPECT_TRUE(row.hitTest(QPointF(secondStart, bubble.center().y())).link.isEmpty());

    // The same probing over the file address: not one point of the line may give a link.
    const TranscriptRow plain = rowFor(thread, 1);
    const QRectF other = *plain.partRect(Part::bubble);
    for (double x = other.left(); x < other.right(); x += 2)
        EXPECT_TRUE(plain.hitTest(QPointF(x, other.center().y())).link.isEmpty());
}

TEST(TranscriptRow, RowTooltipIsTheExactTimeWithTheService) {
    // The time counts seconds from the start of 2001, so 700,000,000 falls in March 2023, the year
    // looked for below.
    MessageThread thread = test::makeThread({{1, 700'000'000, "+1555", "Hello"}});
    thread.messages[0].service = "SMS";
    const TranscriptRow row = rowFor(thread, 0);
    const QString tip = row.tooltip(row.hitTest(row.partRect(Part::bubble)->center()));
    EXPECT_TRUE(tip.endsWith(QString::fromUtf8(" · SMS"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains("2023")) << tip.toStdString();
}

// Puts recording functions in place of the process-wide Workspace handlers for its lifetime, so no
// real program is started. The functions hold a pointer to this object, so it must not be copied
// or moved while installed, and the destructor has to remove them before the object is gone.
struct Recorder {
    Recorder() {
        Workspace::replaceForTesting([this](const QUrl& url) { opened.push_back(url.toLocalFile()); return true; },
                                     [this] { ++beeps; });
    }
    ~Recorder() { Workspace::replaceForTesting({}, {}); }
    std::vector<QString> opened;
    int beeps = 0;
};

TEST(AttachmentOpener, OpensPlainFilesAndOnlyRevealsWhatCouldRun) {
    // The process number in the name keeps two test runs at the same time out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("quirewell-opener-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    auto write = [&](const std::string& name, bool executable) {
        const fs::path file = folder / name;
        std::ofstream(file) << "x";
        // Sets the mode explicitly, so the umask of whoever runs the tests cannot change it.
        fs::permissions(file, executable ? fs::perms(0755) : fs::perms(0644));
        return file.string();
    };
    using Action = AttachmentOpener::Action;
    struct Case {
        Attachment attachment;
        Action action;
    };
    // An execute bit is enough to have a file revealed and not opened, and so is a name such as
    // run.sh or x.desktop without that bit. A folder, a missing file, an attachment marked
    // unavailable and one without a path lead to nothing. The seventh file does exist on disk, so
    // there the flag alone decides.
    const std::vector<Case> cases = {
        {attachment("1", AttachmentKind::file, "notes.pdf", true, write("notes.pdf", false)), Action::open},
        {attachment("2", AttachmentKind::file, "tool", true, write("tool", true)), Action::reveal},
        {attachment("3", AttachmentKind::file, "run.sh", true, write("run.sh", false)), Action::reveal},
        {attachment("4", AttachmentKind::file, "x.desktop", true, write("x.desktop", false)), Action::reveal},
        {attachment("5", AttachmentKind::file, "folder", true, folder.string()), Action::nothing},
        {attachment("6", AttachmentKind::file, "gone.pdf", true, (folder / "gone.pdf").string()), Action::nothing},
        {attachment("7", AttachmentKind::image, "cloud.heic", false, write("cloud.heic", false)), Action::nothing},
        {attachment("8", AttachmentKind::file, "nopath", true), Action::nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(AttachmentOpener::actionFor(c.attachment), c.action) << c.attachment.name;

    // Installed before the first open(), which would otherwise go to the real desktop.
    Recorder recorder;
    AttachmentOpener::open(cases[0].attachment);
    AttachmentOpener::open(cases[6].attachment);
    // The first attachment was opened. The unavailable one at index 6 must not reach the handler
    // at all.
    ASSERT_EQ(recorder.opened.size(), 1u);
    EXPECT_EQ(recorder.opened[0], QString::fromStdString(*cases[0].attachment.path));
    fs::remove_all(folder);
}

// Makes messages ten minutes apart, with ids one higher than the number in their text. Every third
// is from me and every seventh is long. Number 21 is both, while 29 is a short one from the other
// side.
std::vector<test::Line> manyLines(int count) {
    std::vector<test::Line> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({i + 1, 700'000'000.0 + i * 600, i % 3 ? "+1555" : "me",
                         i % 7 == 0 ? "A longer message that wraps over a few lines so rows differ in height, number " +
                                          std::to_string(i)
                                    : "Message " + std::to_string(i)});
    return lines;
}

// A view of 700 by 500 showing a generated thread. Member order matters: the view receives a
// pointer to find in its constructor, and being declared last it is also destroyed first.
struct ShownThread {
    explicit ShownThread(int count, bool sample = false)
        : thread(test::sharedThread(manyLines(count))), view(&find, ExportText::english()) {
        view.resize(700, 500);
        view.show();
        // Comes after the resize and show, so the view has its real height when it chooses where
        // to open.
        view.showThread(thread, ThreadItem::list(*thread), sample);
        // Lets pending layout and paint events run, so that the tests read settled positions.
        QApplication::processEvents();
    }
    ThreadFind find;
    std::shared_ptr<const MessageThread> thread;
    ThreadView view;
};

TEST(ThreadView, OpensAtTheNewestMessageLayingOutOnlyWhatIsOnScreen) {
    ShownThread shown(50'000);
    const int last = shown.view.rowCount() - 1;
    const auto lastRect = shown.view.rowRect(last);
    ASSERT_TRUE(lastRect);
    EXPECT_LE(lastRect->bottom(), shown.view.viewport()->height());
    // The newest row must end within 40 pixels of the bottom edge, not merely somewhere in the
    // window.
    EXPECT_GT(lastRect->bottom(), shown.view.viewport()->height() - 40);
    // Of 50,000 messages fewer than 200 rows may be laid out. Opening a long thread would be slow
    // if every height were needed first.
    EXPECT_LT(shown.view.rowsLaidOut(), 200);

    // A sample thread is the exception and opens at its first row.
    ShownThread sample(200, true);
    EXPECT_EQ(sample.view.topRow(), 0);
}

TEST(ThreadView, ANewVersionKeepsTheTopRowAndANewRangeStartsAfresh) {
    ShownThread shown(500);
    // Moves away from the end, so that keeping the place can be told apart from opening at the
    // newest message.
    shown.view.scrollBy(-3000);
    const int top = shown.view.topRow();
    // The row is remembered by id, since an index would mean something else if the new version had
    // other rows.
    const std::string topID = ThreadItem::list(*shown.thread)[size_t(top)].id();
    // A new object with the same content and the same range, which the view has to treat as an
    // update of what it shows.
    auto again = std::make_shared<MessageThread>(*shown.thread);
    shown.view.showThread(again, ThreadItem::list(*again), false);
    EXPECT_EQ(ThreadItem::list(*again)[size_t(shown.view.topRow())].id(), topID);

    auto ranged = std::make_shared<MessageThread>(*shown.thread);
    // A changed start of the range makes it a different selection, so the old place is dropped.
    // After the scroll above, a rectangle for the last row tells that the view is back at the end.
    ranged->range.start = Date{1};
    shown.view.showThread(ranged, ThreadItem::list(*ranged), false);
    EXPECT_TRUE(shown.view.rowRect(shown.view.rowCount() - 1));
}

TEST(ThreadView, ContextMenuOffersCopyCopyTimeAndFilesOnThisComputer) {
    MessageThread base = test::makeThread({{1, 0, "+1555", "Hello"}, {2, 10, "me", ""}});
    // The second message has no text, so its menu has no "Copy". Of its two files, the one that is
    // not on this computer gets no entry.
    base.messages[1].attachments = {attachment("a", AttachmentKind::file, "here.pdf", true, "/tmp/here.pdf"),
                                    attachment("b", AttachmentKind::file, "cloud.pdf", false)};
    auto thread = std::make_shared<const MessageThread>(base);
    ThreadFind find;
    ThreadView view(&find, ExportText::english());
    view.resize(600, 400);
    view.showThread(thread, ThreadItem::list(*thread), false);
    // Fills a new menu for each call, so the entries of one row cannot mix with those of another.
    auto titles = [&](int row) {
        QMenu menu;
        view.fillMenu(menu, row);
        QStringList result;
        for (QAction* action : menu.actions()) result << action->text();
        return result;
    };
    const auto items = ThreadItem::list(*thread);
    // The list also holds rows that are not messages, so the row numbers are looked up by message
    // id and not assumed.
    int first = -1, second = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != ThreadItem::Kind::message) continue;
        (items[i].message->id == 1 ? first : second) = int(i);
    }
    EXPECT_EQ(titles(first), QStringList({"Copy", "Copy Time"}));
    EXPECT_EQ(titles(second), QStringList({"Copy Time", "Show here.pdf in the File Manager"}));
}

// Joins a shown thread to a find bar that works on the same ThreadFind, so typing in the bar moves
// the view.
struct FindRig {
    explicit FindRig(int messages = 300) : shown(messages) {
        find.attach(shown.thread);
        bar = new FindBar(shown.find);
        bar->show();
    }
    // The body of a destructor runs before the members are destroyed, so the bar goes while the
    // ThreadFind it refers to still exists.
    ~FindRig() { delete bar; }
    ThreadFind& find = shown.find;
    ShownThread shown;
    FindBar* bar;
};

TEST(FindBar, StatusStepsWrapsAndClosesWithEscape) {
    // Counts the beeps, to tell a search without matches, which beeps, from wrapping round, which
    // is silent.
    struct Beeps : WindowServices {
        void beep() override { ++count; }
        int count = 0;
    };
    auto services = std::make_shared<Beeps>();
    // The installed services are process-wide, so the last line of the test has to remove them
    // again.
    WindowServices::install(services);
    FindRig rig;
    rig.find.show();
    QApplication::processEvents();
    EXPECT_TRUE(rig.bar->isVisible());

    QTest::keyClicks(rig.bar->field(), "Message 29");
    ASSERT_TRUE(test::waitUntil([&] { return !rig.find.matches().empty(); }));
    // Number 294 is a multiple of 7, so its text is "A longer message … number 294" and never
    // contains "Message 29" as typed. It still counts, because the words are matched separately
    // and without regard to case.
    const size_t count = rig.find.matches().size();
    EXPECT_EQ(count, 13u);  // "message" and "29": 29, 129, 229 and 290 to 299
    const QString last = QString("%1 of %2").arg(count).arg(count);
    EXPECT_EQ(rig.bar->statusText(), last);  // the newest match is current first
    // Return steps forward from the last match, 13 of 13, and wraps to the first. Shift with
    // Return goes back over the same edge.
    QTest::keyClick(rig.bar->field(), Qt::Key_Return);
    EXPECT_EQ(rig.bar->statusText(), QString("1 of %1").arg(count));
    QTest::keyClick(rig.bar->field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(rig.bar->statusText(), last);
    EXPECT_EQ(services->count, 0);

    // The current match is centred 50 ms after a step.
    QTest::keyClick(rig.bar->field(), Qt::Key_Return);
    // The current match is now number 29 of 300, far above the end where the view opened, so
    // centring it takes a real scroll. The row is found from the message id, since rows and
    // messages are not numbered alike.
    const int row = *rig.shown.view.rowOf(ThreadItem::messageRowID(*rig.find.currentID()));
    ASSERT_TRUE(test::waitUntil([&] {
        // The rectangle may be missing until the view has reached the row, so it is tested before
        // use. Being within 40 pixels of the middle counts as centred.
        const auto rect = rig.shown.view.rowRect(row);
        return rect && std::abs(rect->center().y() - rig.shown.view.viewport()->height() / 2) < 40;
    }, 2000));

    // Cleared first, because keyClicks adds to what the field already contains.
    rig.bar->field()->clear();
    QTest::keyClicks(rig.bar->field(), "nothing like this");
    test::waitUntil([&] { return rig.bar->statusText() == "Not found"; }, 2000);
    EXPECT_FALSE(rig.bar->findChild<QToolButton*>("findNext")->isEnabled());
    QTest::keyClick(rig.bar->field(), Qt::Key_Return);
    // Pressing Return with nothing to step to gives the first beep of the whole test.
    EXPECT_EQ(services->count, 1);

    // Escape has to close the search itself and not just hide the bar, so both are checked.
    QTest::keyClick(rig.bar->field(), Qt::Key_Escape);
    EXPECT_FALSE(rig.find.isShown());
    EXPECT_FALSE(rig.bar->isVisible());
    WindowServices::install(nullptr);
}

TEST(FindBar, CountsAreGroupedAsTheScreenWritesNumbers) {
    // Both kinds of generated text contain the word "message", so the number of matches equals the
    // 1,200 messages and is large enough to need a separator.
    FindRig rig(1'200);
    rig.find.show();
    QTest::keyClicks(rig.bar->field(), "Message");
    ASSERT_TRUE(test::waitUntil([&] { return !rig.find.matches().empty(); }));
    EXPECT_EQ(rig.bar->statusText(), "1,200 of 1,200");
    QTest::keyClick(rig.bar->field(), Qt::Key_Return);
    EXPECT_EQ(rig.bar->statusText(), "1 of 1,200");
}

// Pictures of a one-to-one and a group thread, light and dark.
TEST(TranscriptPictures, OneToOneAndGroupThreads) {
    MessageThread one = test::makeThread({{1, 700'000'000, "+1555", "Are we still on for Saturday? 🎉"},
                                          {2, 700'000'100, "me", "Yes! See example.com for the place"},
                                          {3, 700'000'200, "me", "Original text"},
                                          {4, 700'000'300, "+1555", "This one was unsent"},
                                          {5, 700'010'000, "+1555", ""},
                                          {6, 700'010'100, "me", ""},
                                          {7, 700'010'200, "+1555", "Replying to you"}});
    one.messages[1].links = {"example.com"};
    one.messages[1].reactions = {reaction("❤️", "+1555"), reaction("😂", "+1555")};
    one.messages[2].editedAt = Date{700'000'250};
    one.messages[2].editHistory = {EditVersion{"Orignal txt", std::nullopt}};
    // Edited and sent with an effect, so the picture shows the notes line with both parts.
    one.messages[2].effect = "Confetti";
    one.messages[3].unsentAt = Date{700'000'400};
    // These paths do not exist, so the pictures cannot depend on files of the computer that makes
    // them.
    one.messages[4].attachments = {attachment("p", AttachmentKind::image, "IMG_1.HEIC", true, "/nonexistent/IMG_1.HEIC"),
                                   attachment("v", AttachmentKind::video, "clip.mov", true, "/nonexistent/clip.mov")};
    one.messages[4].reactions = {reaction("👍", "me")};
    one.messages[5].attachments = {attachment("f", AttachmentKind::file, "Plans.pdf", true, "/nonexistent/Plans.pdf"),
                                   attachment("c", AttachmentKind::image, "IMG_2.HEIC", false)};
    // The same guid is the key into replies, where the row finds the quoted text and its sender.
    one.messages[6].replyToGUID = "guid-2";
    one.replies["guid-2"] = MessageThread::ReplyContext{true, std::nullopt, "Yes! See example.com for the place", false, Date{700'000'100}};
    one.messages[0].service = "iMessage";

    MessageThread group = test::makeThread({{1, 700'000'000, "+1555", "Who's bringing snacks?"},
                                            {2, 700'000'050, "+1666", "I can"},
                                            {3, 700'000'060, "", "", true},
                                            {4, 700'000'100, "me", "Perfect"}},
                                           true);
    group.messages[0].sender = Participant{"+1555", std::string("Orla Venn")};
    // Turns the third line, which has neither sender nor text, into a notice that the group was
    // renamed.
    group.messages[2].conversationEvent = ConversationEvent{ConversationEvent::Named{"Saturday"}, false, "Orla Venn", std::nullopt};

    for (const auto& [name, thread] : {std::pair{"one", &one}, std::pair{"group", &group}}) {
        auto shared = std::make_shared<const MessageThread>(*thread);
        for (auto scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
            // Applied before the view is made, so the view is built in the scheme that its picture
            // shows.
            Appearance::shared().apply(scheme);
            ThreadFind find;
            find.attach(shared);
            ThreadView view(&find, ExportText::english());
            view.resize(760, 760);
            view.show();
            // Shown as a sample, which opens at the top, so the picture begins with the first
            // message.
            view.showThread(shared, ThreadItem::list(*shared), true);
            find.show();
            find.setText("example");
            // The group thread does not contain "example", so there the wait runs its full two
            // seconds. Its result is ignored because a picture without matches is wanted too.
            test::waitUntil([&] { return !find.matches().empty(); }, 2000);
            QApplication::processEvents();
            test::snapshot(view, QString("transcript-%1-%2").arg(name, scheme == Appearance::Scheme::dark ? "dark" : "light"));
        }
    }
    // The scheme is shared by the whole process, so it goes back to light after the dark pictures.
    Appearance::shared().apply(Appearance::Scheme::light);
}

}  // namespace
}  // namespace quirewell
