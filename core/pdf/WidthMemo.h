#pragma once
// A measure of an immutable block kept for the next call at the same width.
// Heights are pure functions of a block and a width, and the paginator asks
// for them several times per block, each time a text shaping otherwise.
// Thread-safe; a copy starts empty.

#include <mutex>
#include <optional>

namespace quirewell {

class WidthMemo {
public:
    WidthMemo() = default;
    WidthMemo(const WidthMemo&) {}
    WidthMemo& operator=(const WidthMemo&) { return *this; }

    template <typename Measure>
    double at(double width, Measure&& measure) const {
        std::lock_guard lock(lock_);
        if (!known_ || width_ != width) {
            value_ = measure();
            width_ = width;
            known_ = true;
        }
        return value_;
    }

    // The value kept for this width, if any.
    std::optional<double> known(double width) const {
        std::lock_guard lock(lock_);
        if (known_ && width_ == width) return value_;
        return std::nullopt;
    }

private:
    mutable std::mutex lock_;
    mutable bool known_ = false;
    mutable double width_ = 0;
    mutable double value_ = 0;
};

}  // namespace quirewell
