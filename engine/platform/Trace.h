#pragma once

// The trace moved beside the log (engine/base/Trace.h); this name stays for code written
// before the move.
#include "engine/base/Trace.h"
