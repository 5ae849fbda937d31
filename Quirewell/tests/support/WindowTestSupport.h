#pragma once
// Helpers for the widget tests: main models in each load state, the desktop
// replaced by a recorder, and pictures of windows for people to look at.

#include <QString>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Quirewell/model/AppModel.h"

namespace quirewell::test {

// A store opener that refuses, or fails as an unknown store, on every open
// after the first `allowedOpens`.
class RefusingAccess : public StoreAccess {
public:
    enum class How { noAccess, unrecognized };
    explicit RefusingAccess(How how, int allowedOpens = 0) : how_(how), allowed_(allowedOpens) {}
    bool isReadable(const std::filesystem::path& store) override;
    std::shared_ptr<MessagesDatabase> open(const std::filesystem::path& store) override;
    std::optional<std::vector<SystemContacts::Contact>> systemContacts() override { return std::nullopt; }

private:
    How how_;
    int allowed_;
};

// A main model over the folder (QUIREWELL_DATA_DIR), settled out of loading
// unless asked not to wait.
std::shared_ptr<AppModel> mainModel(const std::filesystem::path& folder, AppModel::Services services = {},
                                    bool wait = true);
// A data folder holding a store with no chats.
const std::filesystem::path& emptyLibrary();
// A data folder whose one conversation began 30 days ago.
const std::filesystem::path& youngLibrary();
// A data folder holding nothing.
const std::filesystem::path& missingLibrary();

// Every open and beep of the workspace, while it lives.
class DesktopRecorder {
public:
    DesktopRecorder();
    ~DesktopRecorder();
    std::vector<QUrl> opened;
    int beeps = 0;
};

// Saves a picture of the widget under build/snapshots/<name>.png.
void snapshot(QWidget& widget, const QString& name);

}  // namespace quirewell::test
