#pragma once
// The commands bound to the host's state.
#include "app/app_state.h"
#include "app/command_dispatch.h"

namespace leafmere {

// The handlers refer to `state`, which must outlive them.
CommandHandlers make_command_handlers(AppState& state);

}  // namespace leafmere
