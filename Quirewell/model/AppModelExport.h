#pragma once
// The types of the model's export and verification jobs (AppModel's export
// members are declared in AppModel.h): what a verification shows and the
// callbacks of a running export (ExportRun.h: how an export ended).

#include <filesystem>
#include <functional>
#include <vector>
#include <optional>
#include <string>

#include "Quirewell/model/AppModel.h"
#include "Quirewell/model/ExportRun.h"
#include "core/pdf/ExportJob.h"
#include "core/pdf/Verifier.h"

namespace quirewell {

struct AppModel::VerifyResult {
    std::string name;  // the file's last path component
    Verifier::Outcome outcome;
    std::optional<std::string> sha256;  // of the bytes verified; none when unreadable
};

// Both are called on the thread that writes.
struct ExportCallbacks {
    std::function<bool()> stop;
    std::function<void(double)> progress;
    // The open stores' files and folders, which no export may write into;
    // the model fills them from its library.
    std::vector<std::filesystem::path> storePlaces;
};

}  // namespace quirewell
