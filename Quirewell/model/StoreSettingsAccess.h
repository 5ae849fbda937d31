#pragma once
// The settings interface of the core and the crash reporter over the app's
// settings store, so the settings window's switch, a running reporter and the
// first-run rules see each other's changes at once. Thread-safe as the store is.

#include <memory>

#include "Quirewell/model/SettingsStore.h"
#include "core/settings/SettingsAccess.h"

namespace quirewell {

class StoreSettingsAccess final : public SettingsAccess {
public:
    // The store must outlive this object.
    explicit StoreSettingsAccess(SettingsStore& store) : store_(store) {}
    // Owns a store of its own.
    explicit StoreSettingsAccess(std::unique_ptr<SettingsStore> store) : owned_(std::move(store)), store_(*owned_) {}

    bool contains(const std::string& key) const override;
    // A stored Boolean, which the INI file keeps as "true" or "false".
    std::optional<bool> boolean(const std::string& key) const override;
    std::optional<double> number(const std::string& key) const override;
    std::optional<std::vector<std::string>> texts(const std::string& key) const override;
    void setBoolean(const std::string& key, bool value) override;
    void setNumber(const std::string& key, double value) override;
    void setTexts(const std::string& key, const std::vector<std::string>& value) override;
    void remove(const std::string& key) override;

private:
    std::unique_ptr<SettingsStore> owned_;
    SettingsStore& store_;
};

}  // namespace quirewell
