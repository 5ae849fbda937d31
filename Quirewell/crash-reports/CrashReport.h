#pragma once
// The one record that leaves the machine for a crash: a scrubbed summary of one
// crash log with at most `maxFrames` frames, sent as compact JSON. Plain value.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirewell {

struct CrashReport {
    struct Frame {
        std::optional<std::string> i;  // image base name
        std::optional<std::string> s;  // symbol, scrubbed
        std::optional<std::string> f;  // source file base name
        std::optional<int64_t> l;      // source line
        std::optional<int64_t> o;      // offset inside the image

        friend bool operator==(const Frame&, const Frame&) = default;
    };

    struct Failure : std::exception {
        std::string detail;
        explicit Failure(std::string d) : detail(std::move(d)) {}
        const char* what() const noexcept override { return detail.c_str(); }
    };

    static constexpr size_t maxFrames = 40;

    std::string app;
    std::string channel = "direct";
    std::string v;
    std::optional<std::string> build;
    std::optional<std::string> os;
    std::optional<std::string> arch;
    std::optional<std::string> model;
    std::string kind;
    std::vector<Frame> frames;

    // Compact JSON (ill-formed UTF-8 is made valid); absent only when the encoder fails.
    std::optional<std::string> json() const;
    // Throws Failure when the text is not such an object, a required key is
    // missing or a value has the wrong type.
    static CrashReport decode(std::string_view json);

    friend bool operator==(const CrashReport&, const CrashReport&) = default;
};

}  // namespace quirewell
