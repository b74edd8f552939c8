// Play settings: turbo in the save.
#include "state/PlaySettings.h"

#include "state/UserVarsManager.h"

namespace PlaySettings {

bool turbo() { return UserVarsManager::manager()->getInt(kTurboKey, 0) != 0; }

void setTurbo(bool on) { UserVarsManager::manager()->setInt(kTurboKey, on ? 1 : 0); }

bool toggleTurbo() {
    bool const on = !turbo();
    setTurbo(on);
    return on;
}

} // namespace PlaySettings
