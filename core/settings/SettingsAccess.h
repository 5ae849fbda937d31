#pragma once
// SettingsAccess: what the first-run rules need of a settings store. The app
// implements it over its settings files; MemorySettings holds values in
// memory for tests. Implementations must be safe to use from any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace quirewell {

class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;

    // Whether the key holds any value of any type, the empty text included.
    virtual bool contains(const std::string& key) const = 0;
    // The value read as a Boolean; none when absent or not a Boolean.
    virtual std::optional<bool> boolean(const std::string& key) const = 0;
    virtual void setBoolean(const std::string& key, bool value) = 0;
};

class MemorySettings final : public SettingsAccess {
public:
    using Value = std::variant<bool, double, std::string>;

    bool contains(const std::string& key) const override;
    std::optional<bool> boolean(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;
    void set(const std::string& key, Value value);

private:
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
};

}  // namespace quirewell
