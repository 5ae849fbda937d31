#pragma once
// Small threads built in memory for the row and find tests.

#include <memory>
#include <string>
#include <vector>

#include "core/library/MessageThread.h"

namespace quirewell::test {

struct Line {
    int64_t id = 0;
    double seconds = 0;       // the message's date
    std::string from;         // "me", an address, or "" for no sender
    std::string text;
    bool event = false;
};

MessageThread makeThread(const std::vector<Line>& lines, bool group = false);
std::shared_ptr<const MessageThread> sharedThread(const std::vector<Line>& lines, bool group = false);

}  // namespace quirewell::test
