#pragma once
// The types of the model's verification jobs (AppModel's export members are
// declared in AppModel.h, how an export ended in ExportRun.h): what a
// verification shows.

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

}  // namespace quirewell
