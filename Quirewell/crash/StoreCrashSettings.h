#pragma once
// The crash reporter's settings over the app's settings store, so the settings
// window's switch and a running reporter see each other's changes at once.
// Thread-safe as the store is.

#include <memory>

#include "Quirewell/model/SettingsStore.h"
#include "Quirewell/crash-reports/CrashSettings.h"

namespace quirewell {

class StoreCrashSettings final : public CrashSettings {
public:
    // The store must outlive this object.
    explicit StoreCrashSettings(SettingsStore& store);
    // Owns a store of its own.
    explicit StoreCrashSettings(std::unique_ptr<SettingsStore> store);

    bool flag(const std::string& key) const override;
    double number(const std::string& key) const override;
    std::optional<std::vector<std::string>> texts(const std::string& key) const override;
    void setFlag(const std::string& key, bool value) override;
    void setNumber(const std::string& key, double value) override;
    void setTexts(const std::string& key, const std::vector<std::string>& value) override;
    void remove(const std::string& key) override;

    SettingsStore& store() const { return store_; }

private:
    std::unique_ptr<SettingsStore> owned_;
    SettingsStore& store_;
};

}  // namespace quirewell
