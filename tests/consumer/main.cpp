// Every public header, then one engine call: enough to show the installed headers, library and its
// link dependencies fit together.
#include "engine/engine.h"

int main() {
    ENGINE_LOGI("consumer", "engine linked");
    return 0;
}
