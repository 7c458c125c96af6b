#pragma once
// The program's composition: the app model's services, the windows' makers and openers and the
// Settings windows' services, as the program makes them. The program's entry uses these, and so do
// the tests that drive the composed program over a data folder of their own.
#include "home/MenuPanel.h"
#include "settings/SettingsWindow.h"
#include "shell/AppModel.h"

#include <filesystem>
#include <functional>
#include <optional>

namespace pelorix {

class DesktopLookWatch;
class Windows;

namespace Program {

// The stage folder of the installed (or built) resources; none when they cannot be found.
std::optional<std::filesystem::path> stageFolder();
// The app model's services: the user's data folder, the keychain, the pet on the desktop, the system
// clock and calendar, the login item, the desktop's look and the Together controller.
AppModel::Services services(DesktopLookWatch& look);
// The Settings windows' services, opening the windows that Settings links to through `windows`.
SettingsServices settingsServices(AppModel& model, Windows& windows, DesktopLookWatch& look);
// What the links of the Home window do.
MenuPanel::Actions homeActions(AppModel& model, Windows& windows, std::function<void()> quit);
// Gives the window keeper its makers (Home, Welcome, Collection, naming, pairing) and its Settings
// and Feedback openers.
void makeWindows(AppModel& model, Windows& windows, SettingsWindows& settings, DesktopLookWatch& look,
                 MenuPanel::Actions home);
// The model entered after the splash: the windows of the start, once the splash is gone. Welcome
// for a user not yet welcomed (else the naming or the paused window), and the Home window where no
// tray item is shown or the placement puts the app in the task bar, after Welcome is answered.
void entered(AppModel& model, Windows& windows, std::function<bool()> trayShown);

} // namespace Program
} // namespace pelorix
