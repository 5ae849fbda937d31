/*
 * Supplies window tests with main models, small libraries, a store that refuses access, a recorded
 * desktop and saved pictures. The libraries are written once per program and shared, so tests
 * should treat them as read-only. A main model finds its folder through an environment variable,
 * which mainModel sets before making the model.
 */
#include "Quirewell/tests/support/WindowTestSupport.h"

#include <QDateTime>
#include <QDir>

#include "Quirewell/shared/Workspace.h"
#include "Quirewell/tests/support/QtTestSupport.h"
#include "core/tests/support/TestSupport.h"
#include "fixtures/Writer.h"

namespace quirewell::test {

bool RefusingAccess::isReadable(const std::filesystem::path& store) {
    return allowed_ > 0 ? StoreAccess::isReadable(store) : how_ != How::noAccess;
}

std::shared_ptr<MessagesDatabase> RefusingAccess::open(const std::filesystem::path& store) {
    // Only opening uses up the allowance. With 1 allowed, the first open succeeds and the second
    // throws, however often isReadable was asked.
    if (allowed_ > 0) {
        --allowed_;
        return StoreAccess::open(store);
    }
    if (how_ == How::noAccess) throw MessagesDatabase::Failure::noAccess();
    throw MessagesDatabase::Failure::unrecognized("no table named message\nsecond line");
}

std::shared_ptr<AppModel> mainModel(const std::filesystem::path& folder, AppModel::Services services, bool wait) {
    qputenv("QUIREWELL_DATA_DIR", QByteArray::fromStdString(folder.string()));
    auto model = AppModel::makeMain(std::move(services));
    // Failure and missing access end the wait as well as success.
    if (wait) waitUntil([&] { return model->state().kind != AppModel::State::Kind::loading; });
    return model;
}

const std::filesystem::path& emptyLibrary() {
    static TempDir folder("quirewell-qt-empty");
    static const std::filesystem::path root = [] {
        std::filesystem::create_directories(folder / "Messages");
        // Finishing a writer without messages leaves a library that has a store but no
        // conversations.
        Writer writer(folder / "Messages", "UTC");
        writer.finish();
        return folder.path();
    }();
    return root;
}

const std::filesystem::path& youngLibrary() {
    static TempDir folder("quirewell-qt-young");
    static const std::filesystem::path root = [] {
        std::filesystem::create_directories(folder / "Messages");
        Writer writer(folder / "Messages", "UTC");
        const int64_t handle = writer.handle("+15555550100", "iMessage");
        const int64_t chat = writer.chat("+15555550100", "iMessage", false, std::nullopt, {handle});
        const Date now = Date::fromUnixSeconds(double(QDateTime::currentSecsSinceEpoch()));
        // Dates count back from the present, so the history is about 30 days long whenever the
        // tests run; 30 days is 2,592,000 seconds.
        for (int day : {30, 10}) {
            Writer::NewMessage message;
            message.chat = chat;
            message.handle = handle;
            message.date = now.adding(-86400.0 * day);
            message.text = "hello " + std::to_string(day);
            message.service = "iMessage";
            writer.message(message);
        }
        writer.finish();
        return folder.path();
    }();
    return root;
}

const std::filesystem::path& missingLibrary() {
    // The folder itself exists, but nothing is put in it.
    static TempDir folder("quirewell-qt-missing");
    return folder.path();
}

DesktopRecorder::DesktopRecorder() {
    // Both functions hold this object's address, so the destructor must replace them before the
    // object goes.
    Workspace::replaceForTesting(
        [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        },
        [this] { ++beeps; });
}

DesktopRecorder::~DesktopRecorder() { Workspace::replaceForTesting({}, {}); }

void snapshot(QWidget& widget, const QString& name) {
    const QString path = QString(QUIREWELL_BINARY_DIR) + "/snapshots/" + name + ".png";
    // Names may contain slashes, as in window/access-en-dark, so the folders in between are made
    // first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    widget.grab().save(path);
}

}  // namespace quirewell::test
