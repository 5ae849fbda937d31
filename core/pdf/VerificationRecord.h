#pragma once
// What a PDF export records about itself, stored as its Keywords: the chats,
// the date range, the options, the printed names, the content fingerprint and
// the message and page counts, what drew the pages and digests of the other
// facts they print. Its text form is "quirewell-verify:" followed
// by unpadded URL-safe Base64 of compact, sorted-key JSON (dates in
// milliseconds since 1970, "/" written as "\/"). Plain data, not enciphered.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/CanonicalJson.h"
#include "core/base/Date.h"

namespace quirewell {

struct VerificationRecord {
    static constexpr std::string_view prefix = "quirewell-verify:";

    int64_t version = 1;
    std::vector<std::string> chats;  // chat GUIDs, in the conversation's order
    std::optional<Date> start;
    std::optional<Date> end;
    // The export options' JSON object, kept as it was encoded.
    CanonicalJson::Value options = CanonicalJson::Object{};
    std::map<std::string, std::string> names;  // address -> printed name
    std::string fingerprint;
    int64_t messages = 0;
    int64_t pages = 0;
    // What drew the pages (RendererIdentity); absent in records
    // made before it was kept.
    std::optional<std::string> renderer;
    // Digests of what the pages print beside the fingerprinted facts
    // (PrintedFacts); empty in older records.
    std::map<std::string, std::string> facts;

    // The JSON text; absent when a value cannot be written (a non-finite number).
    std::optional<std::string> json() const;
    // The verification string; none when the JSON cannot be written.
    std::optional<std::string> encoded() const;

    // The record of the first verification string in the text, if it decodes.
    static std::optional<VerificationRecord> decode(std::string_view text);
    static std::optional<VerificationRecord> fromJson(std::string_view json);

    friend bool operator==(const VerificationRecord&, const VerificationRecord&) = default;
};

}  // namespace quirewell
