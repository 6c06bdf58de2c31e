#pragma once

#include <cstdint>
#include <functional>

namespace talvik {
class FileDialogPort;
class MessageBoxPort;
struct AppState;
struct Settings;
namespace link {
class XChangerLink;
}
}  // namespace talvik

namespace talvik::ui::options {

// What the options dialog reaches in the main window. Every slot may stay empty.
struct OptionsDialogHooks {
    std::function<void()> lockControls;
    std::function<void()> unlockControls;
    std::function<void()> repaintLibraryGrid;
    std::function<void(bool enabled)> setAutostripEnabled;
    std::function<void(bool horizontal)> setHorizontalScrollBars;
    std::function<void(std::uint16_t intervalMs)> setScanInterval;
    // "Clear registry and exit" after the user said yes: settings and list-file type go.
    std::function<void()> clearRegistry;
    std::function<void()> quitApplication;
};

struct OptionsDialogServices {
    Settings& settings;
    AppState& state;
    // The port choice acts on it at once; a cancelled dialog puts its base back.
    talvik::link::XChangerLink& link;
    MessageBoxPort& messages;
    FileDialogPort& files;
    OptionsDialogHooks hooks;
};

}  // namespace talvik::ui::options
