#pragma once
// The settings the crash reporter and the opt-in switch share: a flag, a number
// and a list of texts under fixed keys. The app implements it over its settings
// store; implementations must be safe to use from several threads at once.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quirewell {

class CrashSettings {
public:
    virtual ~CrashSettings() = default;

    // Absent, or of another type, reads as false, 0 and none.
    virtual bool flag(const std::string& key) const = 0;
    virtual double number(const std::string& key) const = 0;
    virtual std::optional<std::vector<std::string>> texts(const std::string& key) const = 0;

    virtual void setFlag(const std::string& key, bool value) = 0;
    virtual void setNumber(const std::string& key, double value) = 0;
    virtual void setTexts(const std::string& key, const std::vector<std::string>& value) = 0;
    virtual void remove(const std::string& key) = 0;
};

// Settings held in memory, for tests and for runs that must not persist.
class MemoryCrashSettings final : public CrashSettings {
public:
    bool flag(const std::string& key) const override;
    double number(const std::string& key) const override;
    std::optional<std::vector<std::string>> texts(const std::string& key) const override;
    void setFlag(const std::string& key, bool value) override;
    void setNumber(const std::string& key, double value) override;
    void setTexts(const std::string& key, const std::vector<std::string>& value) override;
    void remove(const std::string& key) override;

    bool contains(const std::string& key) const;

private:
    using Value = std::variant<bool, double, std::vector<std::string>>;
    template <typename T>
    std::optional<T> get(const std::string& key) const;
    void put(const std::string& key, Value value);

    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
};

}  // namespace quirewell
