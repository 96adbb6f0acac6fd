#pragma once

#include "engine/base/Log.h"

// Readers log every refusal; a fuzzer makes millions of them.
inline int quietLog() {
    engine::setLogToStderr(false);
    return 0;
}
