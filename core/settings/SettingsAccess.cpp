/*
 * Holds typed values in one map behind one mutex. The typed readers share get and the typed
 * writers share set, and each call locks for its own operation only, so a contains followed by a
 * set is two separate steps.
 */
#include "core/settings/SettingsAccess.h"

namespace quirewell {

template <typename T>
std::optional<T> MemorySettings::get(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    // The stored type must match exactly: a key written by setNumber with 1 reads as none through
    // boolean. The value is copied while the lock is held, so callers keep no pointer into the
    // map.
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
}

bool MemorySettings::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

std::optional<bool> MemorySettings::boolean(const std::string& key) const { return get<bool>(key); }
std::optional<double> MemorySettings::number(const std::string& key) const { return get<double>(key); }
std::optional<std::vector<std::string>> MemorySettings::texts(const std::string& key) const {
    return get<std::vector<std::string>>(key);
}

void MemorySettings::setBoolean(const std::string& key, bool value) { set(key, value); }
void MemorySettings::setNumber(const std::string& key, double value) { set(key, value); }
void MemorySettings::setTexts(const std::string& key, const std::vector<std::string>& value) { set(key, value); }

void MemorySettings::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

void MemorySettings::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    // Replaces a value of another type as well, so a key can change type.
    values_.insert_or_assign(key, std::move(value));
}

}  // namespace quirewell
