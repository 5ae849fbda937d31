#pragma once
// A sample model loaded to ready, with its first thread shown and its index built.

#include <memory>
#include <string>

#include "Quirewell/model/AppModel.h"

namespace quirewell::test {

std::shared_ptr<AppModel> readyModel(const std::filesystem::path& folder);
bool threadShown(const AppModel& model);
// Waits for the hits of the current search text.
bool searchSettled(AppModel& model);
const Conversation& conversationTitled(const AppModel& model, const std::string& title);

}  // namespace quirewell::test
