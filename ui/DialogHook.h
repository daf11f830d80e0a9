#pragma once

#include <functional>

namespace ui {

// How the main window reaches a modal dialog that lives elsewhere: write its Tag, show it modally and
// read its modal result (1 OK/Next/Close, 2 cancel, 4 back). main() binds each dialog once.
struct DialogHook
{
    std::function<void(int tag)> setTag;
    std::function<int()> showModal;

    bool isSet() const { return bool(showModal); }
};

} // namespace ui
