#!/usr/bin/env bash
# The include check passes on the engine as it is, and fails, naming the line, on a copy with one include
# planted up the stack and on a copy with one planted sideways (between modules on one level).
set -euo pipefail
ROOT="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$ROOT/scripts/check-includes" "$ROOT/engine" >/dev/null

plant() {  # plant <file under engine/> <include line> <expected message>
    rm -rf "$work/engine"
    cp -r "$ROOT/engine" "$work/engine"
    sed -i "0,/^#include/s||$2\n#include|" "$work/engine/$1"
    if "$ROOT/scripts/check-includes" "$work/engine" 2>"$work/out"; then
        echo "FAIL: $2 in $1 passed the check" >&2
        exit 1
    fi
    if ! grep -qF "$3" "$work/out"; then
        echo "FAIL: the check did not say \"$3\":" >&2
        cat "$work/out" >&2
        exit 1
    fi
}

plant src/scene/Node.cpp '#include "engine/app/Director.h"' "src/scene/Node.cpp:1: scene includes app"
plant include/engine/render/Renderer.h '#include "engine/view/View.h"' "render includes view"
plant src/actions/Action.cpp '#include "engine/events/Listener.h"' "actions includes events"
plant src/base/Log.cpp '#include "render/GLContext.h"' "base includes render"
plant src/ui/Menu.cpp '#include "engine/engine.h"' "umbrella header"
echo "check-includes: the engine passes; planted upward and sideways includes fail"
