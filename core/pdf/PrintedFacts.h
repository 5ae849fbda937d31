#pragma once
// What an export prints from the store that its content fingerprint does not
// cover: when the messages sent were read, and who takes part in the
// conversation (a message after a ranged export's end can add someone). The
// verification record keeps a digest of each, so a verification tells the
// store moving on from a changed file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/Control.h"
#include "core/library/MessageThread.h"

namespace quirewell::PrintedFacts {

enum class Kind { readTimes, participants };

// "readTimes", "participants".
std::string_view name(Kind kind);

// Each kind's name to a digest of its facts in the thread. A stop ends it with
// Stopped.
std::map<std::string, std::string> of(const MessageThread& thread, const Control& control = {});

// The kinds both maps hold whose digests differ, in the order declared. A
// kind the record lacks (an older export) is never said to have changed.
std::vector<Kind> changed(const std::map<std::string, std::string>& recorded,
                          const std::map<std::string, std::string>& now);

}  // namespace quirewell::PrintedFacts
