#pragma once
// What the model asks of the window, answered with widgets: the beep,
// focusing the sidebar's search field, the panel choosing a PDF.

#include "Quirewell/model/WindowServices.h"

namespace quirewell {

class AppWindowServices : public WindowServices {
public:
    void beep() override;
    bool focusSidebarSearch() override;
    std::optional<std::filesystem::path> choosePdfToVerify() override;
};

}  // namespace quirewell
