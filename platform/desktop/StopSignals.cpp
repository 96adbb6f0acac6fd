#include "StopSignals.h"

#include <atomic>
#include <csignal>

namespace glimmora {
namespace {

// Lock-free, so the handler may store it; any thread may take the signal.
std::atomic<int> gReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction gPreviousTerm;
struct sigaction gPreviousInt;

// A second signal while the first is being honoured ends the process at once, as if unhandled.
extern "C" void onStopSignal(int signal) {
    int none = 0;
    if (gReceived.compare_exchange_strong(none, signal)) return;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

StopSignals::StopSignals() {
    gReceived = 0;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a read or write in progress carries on
    sigaction(SIGTERM, &action, &gPreviousTerm);
    sigaction(SIGINT, &action, &gPreviousInt);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &gPreviousTerm, nullptr);
    sigaction(SIGINT, &gPreviousInt, nullptr);
}

int StopSignals::received() {
    return gReceived.load();
}

}  // namespace glimmora
