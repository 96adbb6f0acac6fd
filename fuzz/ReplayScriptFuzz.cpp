// Any bytes as a replay script: the parser either refuses them with one short printable message and no
// commands, or its commands format to lines that parse back to the same commands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ReplayScript.h"

namespace {

std::string formatAll(const std::vector<glimmora::ReplayCommand>& commands) {
    std::string text;
    for (const auto& c : commands) text += glimmora::formatReplayCommand(c) + "\n";
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const glimmora::ReplayParseResult parsed = glimmora::parseReplayScript(text);
    if (parsed.error) {
        // However long the offending word, the message shows only its start.
        if (!parsed.commands.empty() || parsed.error->rfind("line ", 0) != 0 || parsed.error->size() > 1024)
            std::abort();
        for (const char c : *parsed.error) {
            if (c < 0x20 || c >= 0x7f) std::abort();
        }
        return 0;
    }
    const std::string formatted = formatAll(parsed.commands);
    const glimmora::ReplayParseResult again = glimmora::parseReplayScript(formatted);
    if (again.error || again.commands.size() != parsed.commands.size()) std::abort();
    for (size_t i = 0; i < parsed.commands.size(); ++i) {
        if (!glimmora::sameCommand(again.commands[i], parsed.commands[i])) std::abort();
    }
    // And the written form is settled: writing it again changes nothing.
    if (formatAll(again.commands) != formatted) std::abort();
    return 0;
}
