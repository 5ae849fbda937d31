#pragma once
// SettingsAccess: a settings store as the first-run rules and the crash
// reporter see it: Booleans, numbers and lists of texts under fixed keys. The
// app implements it once over its settings file; MemorySettings holds values
// in memory for tests and for runs that must not persist. Implementations must
// be safe to use from any thread.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quirewell {

class SettingsAccess {
public:
    virtual ~SettingsAccess() = default;

    // Whether the key holds any value of any type, the empty text included.
    virtual bool contains(const std::string& key) const = 0;
    // The value read as each type; none when absent or of another type.
    virtual std::optional<bool> boolean(const std::string& key) const = 0;
    virtual std::optional<double> number(const std::string& key) const = 0;
    virtual std::optional<std::vector<std::string>> texts(const std::string& key) const = 0;

    virtual void setBoolean(const std::string& key, bool value) = 0;
    virtual void setNumber(const std::string& key, double value) = 0;
    virtual void setTexts(const std::string& key, const std::vector<std::string>& value) = 0;
    virtual void remove(const std::string& key) = 0;
};

class MemorySettings final : public SettingsAccess {
public:
    using Value = std::variant<bool, double, std::string, std::vector<std::string>>;

    bool contains(const std::string& key) const override;
    std::optional<bool> boolean(const std::string& key) const override;
    std::optional<double> number(const std::string& key) const override;
    std::optional<std::vector<std::string>> texts(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;
    void setNumber(const std::string& key, double value) override;
    void setTexts(const std::string& key, const std::vector<std::string>& value) override;
    void remove(const std::string& key) override;
    void set(const std::string& key, Value value);

private:
    template <typename T>
    std::optional<T> get(const std::string& key) const;

    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
};

}  // namespace quirewell
