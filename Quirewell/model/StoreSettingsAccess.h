#pragma once
// The first-run rules' view of a settings store.

#include "Quirewell/model/SettingsStore.h"
#include "core/settings/SettingsAccess.h"

namespace quirewell {

class StoreSettingsAccess final : public SettingsAccess {
public:
    explicit StoreSettingsAccess(SettingsStore& store) : store_(store) {}

    bool contains(const std::string& key) const override;
    // A stored Boolean, which the INI file keeps as "true" or "false".
    std::optional<bool> boolean(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;

private:
    SettingsStore& store_;
};

}  // namespace quirewell
