#include "core/settings/SettingsAccess.h"

namespace quirewell {

bool MemorySettings::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) > 0;
}

std::optional<bool> MemorySettings::boolean(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end() || !std::holds_alternative<bool>(found->second)) return std::nullopt;
    return std::get<bool>(found->second);
}

void MemorySettings::setBoolean(const std::string& key, bool value) { set(key, value); }

void MemorySettings::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
}

}  // namespace quirewell
