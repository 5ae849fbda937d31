#pragma once
// WindowServices: what the model asks of the window, which this library cannot
// reach without widgets. The app installs its own at start; until then, and in
// tests that install none, every request does nothing.

#include <filesystem>
#include <memory>
#include <optional>

namespace quirewell {

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // The system beep.
    virtual void beep() {}
    // Focuses the leftmost visible search field of the key window and selects
    // its text; false when there is no window or no such field.
    virtual bool focusSidebarSearch() { return false; }
    // Asks for a PDF to verify; none when the panel is cancelled.
    virtual std::optional<std::filesystem::path> choosePdfToVerify() { return std::nullopt; }

    // Main thread only.
    static WindowServices& installed();
    static void install(std::shared_ptr<WindowServices> services);
};

}  // namespace quirewell
