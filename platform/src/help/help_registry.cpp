/*
 * Keeps two tables for the process: one owns the help instances by handle, the other lists which
 * application window is tied to which instance. The lookups by window or instance first drop the
 * ties of destroyed windows. Associate removes an old tie before adding one, so a window has at
 * most one.
 */
#include "help/help_registry.h"

#include "window/window_table.h"
#include "window/wm.h"

#include <algorithm>
#include <map>
#include <memory>

namespace pm::help {
namespace {

// Owner chains are short; a longer one is a cycle of owners.
constexpr int kMaxChain = 32;

std::map<HWND, std::unique_ptr<HelpInstance>>& Instances()
{
    static std::map<HWND, std::unique_ptr<HelpInstance>> instances;
    return instances;
}

// (app window, help instance) in the order they were tied.
std::vector<std::pair<HWND, HWND>>& Associations()
{
    static std::vector<std::pair<HWND, HWND>> associations;
    return associations;
}

// A destroyed window cannot be asked for help; its handle is dropped when met.
void ForgetDestroyedWindows()
{
    auto& associations = Associations();
    associations.erase(std::remove_if(associations.begin(), associations.end(),
                                      [](const auto& pair) { return !FindWindow(pair.first); }),
                       associations.end());
}

}  // namespace

HelpInstance* AddInstance(HWND hwndHelp)
{
    auto& slot = Instances()[hwndHelp];
    // A second call for the same handle destroys the earlier instance, and pointers to it become
    // invalid; its ties stay.
    slot = std::make_unique<HelpInstance>(hwndHelp);
    return slot.get();
}

void RemoveInstance(HWND hwndHelp)
{
    // The ties go first, so none names the instance while it is being destroyed.
    auto& associations = Associations();
    associations.erase(std::remove_if(associations.begin(), associations.end(),
                                      [hwndHelp](const auto& pair) { return pair.second == hwndHelp; }),
                       associations.end());
    Instances().erase(hwndHelp);
}

void RemoveAllInstances()
{
    Associations().clear();
    Instances().clear();
}

HelpInstance* InstanceOf(HWND hwndHelp)
{
    auto it = Instances().find(hwndHelp);
    return it == Instances().end() ? nullptr : it->second.get();
}

void Associate(HWND app, HWND help)
{
    ForgetDestroyedWindows();
    auto& associations = Associations();
    associations.erase(std::remove_if(associations.begin(), associations.end(),
                                      [app](const auto& pair) { return pair.first == app; }),
                       associations.end());
    // With help 0 the removal above is the whole effect. Tying a window again moves it to the end
    // of the order.
    if (app && help) associations.emplace_back(app, help);
}

std::vector<HWND> AppsOf(HWND help)
{
    ForgetDestroyedWindows();
    std::vector<HWND> apps;
    for (const auto& [app, instance] : Associations())
        if (instance == help) apps.push_back(app);
    return apps;
}

HWND HelpOfApp(HWND app)
{
    ForgetDestroyedWindows();
    for (const auto& [tied, help] : Associations())
        if (tied == app) return help;
    return 0;
}

HWND AssociatedAppFor(HWND window)
{
    // For an untied dialog owned by a client window, the first round moves to that client, and the
    // second finds the client's tied frame. An owner of 0 ends the walk.
    for (int depth = 0; window && depth < kMaxChain; ++depth) {
        if (HelpOfApp(window)) return window;
        const HWND top = TopLevelWindowOf(window);
        if (top && top != window && HelpOfApp(top)) return top;
        window = OwnerOf(top ? top : window);
    }
    return 0;
}

}  // namespace pm::help
