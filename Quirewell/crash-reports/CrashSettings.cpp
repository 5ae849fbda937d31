#include "Quirewell/crash-reports/CrashSettings.h"

namespace quirewell {

template <typename T>
std::optional<T> MemoryCrashSettings::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    return std::nullopt;
}

void MemoryCrashSettings::put(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
}

bool MemoryCrashSettings::flag(const std::string& key) const { return get<bool>(key).value_or(false); }
double MemoryCrashSettings::number(const std::string& key) const { return get<double>(key).value_or(0); }
std::optional<std::vector<std::string>> MemoryCrashSettings::texts(const std::string& key) const {
    return get<std::vector<std::string>>(key);
}

void MemoryCrashSettings::setFlag(const std::string& key, bool value) { put(key, value); }
void MemoryCrashSettings::setNumber(const std::string& key, double value) { put(key, value); }
void MemoryCrashSettings::setTexts(const std::string& key, const std::vector<std::string>& value) { put(key, value); }

void MemoryCrashSettings::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

bool MemoryCrashSettings::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

}  // namespace quirewell
