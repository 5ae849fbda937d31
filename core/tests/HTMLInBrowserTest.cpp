// An HTML export as a browser sees it: headless Chromium plays the voice
// message from its rendition, for as long as the message lasts, and has the
// video's poster frame. Skipped where Chromium is not installed.

#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/export/AttachmentMedia.h"
#include "core/export/HTMLExporter.h"
#include "core/media/Media.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/SampleMedia.h"

namespace quirewell {
namespace {

// Plays the first audio element, muted, then decodes the first video's
// poster, and leaves what it found in the page. A page opened without a
// person may not start sound, so Chromium is told to let it.
constexpr const char* probe = R"(<script>
(async () => {
  const found = {};
  const audio = document.querySelector('audio');
  audio.muted = true;
  try { await audio.play(); found.played = true; } catch (e) { found.played = e.name; }
  found.duration = audio.duration;
  audio.pause();
  const poster = new Image();
  poster.src = document.querySelector('video').poster;
  try { await poster.decode(); found.poster = [poster.naturalWidth, poster.naturalHeight]; } catch (e) { found.poster = null; }
  const out = document.createElement('pre');
  out.id = 'found';
  out.textContent = JSON.stringify(found);
  document.body.append(out);
})();
</script>
)";

TEST(HTMLInBrowser, ChromiumPlaysTheVoiceMessageAndShowsTheVideosPoster) {
    if (test::runCommand("command -v chromium >/dev/null") != 0) GTEST_SKIP() << "chromium is not installed";
    test::TempDir dir;
    Media::writeAudio(dir / "voice.caf", 2.0);
    Media::writeVideo(Media::Scene::beach, dir / "clip.mov");
    const auto attachment = [&](const char* file, const char* name, AttachmentKind kind) {
        Attachment a = Attachment::make(name, (dir / file).string(), name, {}, {}, 4096, false, true);
        a.kind = kind;
        return a;
    };
    Message m;
    m.id = 1;
    m.guid = "G-1";
    m.date = Date::fromUnixSeconds(1709647387);
    m.isFromMe = true;
    m.attachments = {attachment("voice.caf", "Audio Message.caf", AttachmentKind::audio),
                     attachment("clip.mov", "IMG_0001.MOV", AttachmentKind::video)};
    MessageThread thread;
    thread.messages = {m};
    ExportOptions options;
    options.localeID = "en_US";
    options.timeZoneID = "UTC";
    AttachmentMedia media;
    const auto result = HTMLExporter::exportThread(thread, options, dir / "export", media);
    const auto page = dir / "export" / "probe.html";
    test::writeFile(page, test::readFile(result.index) + probe);

    const std::string flags = std::string(" --headless --disable-gpu --no-first-run --disable-background-networking"
                                          " --disable-component-update --disable-sync --autoplay-policy=no-user-gesture-required"
                                          " --virtual-time-budget=10000") +
                              (geteuid() == 0 ? " --no-sandbox" : "");
    std::string dom;
    ASSERT_EQ(test::runCommand("timeout 120 chromium" + flags + " --user-data-dir=" +
                                   test::shellQuote((dir / "profile").string()) + " --dump-dom " +
                                   test::shellQuote("file://" + page.string()) + " 2>/dev/null",
                               &dom),
              0);
    const std::string open = "<pre id=\"found\">";
    const size_t start = dom.find(open);
    ASSERT_NE(start, std::string::npos) << dom.substr(0, 400);
    const size_t end = dom.find("</pre>", start);
    ASSERT_NE(end, std::string::npos);
    const auto found = nlohmann::json::parse(dom.substr(start + open.size(), end - start - open.size()));
    EXPECT_EQ(found["played"], true) << found.dump();
    ASSERT_TRUE(found["duration"].is_number()) << found.dump();
    EXPECT_NEAR(found["duration"].get<double>(), *Media::duration((dir / "voice.caf").string()), 0.05);
    EXPECT_EQ(found["poster"], nlohmann::json::array({640, 360})) << found.dump();
}

}  // namespace
}  // namespace quirewell
