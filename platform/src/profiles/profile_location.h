// Where the platform's own profiles live, and how a profile name given by the
// application becomes a host path.
#pragma once

#include <string>
#include <string_view>

namespace pm {

struct ProfileLocation {
    std::string path;        // empty when no place could be found
    bool createsDirectory;   // the default place, whose directory a write may create
};

// USER_INI, else $XDG_CONFIG_HOME/pm/user.ini (~/.config when unset).
ProfileLocation UserProfileLocation();
// SYSTEM_INI, else $XDG_CONFIG_HOME/pm/system.ini.
ProfileLocation SystemProfileLocation();

// '\' separates directories like '/'; a relative name is taken from the
// current directory now, so a later change of directory does not move it.
std::string HostProfilePath(std::string_view name);

} // namespace pm
