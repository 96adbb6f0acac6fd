#pragma once

#include <string>

namespace engine {

// How showMessageBox presents itself. Auto: an overlay when the director's view is a window (it draws
// and is not the headless view), else only the log line, so headless runs and tests keep their frames
// and touches to themselves.
enum class MessageBoxMode { Auto, LogOnly, Overlay };

void setMessageBoxMode(MessageBoxMode mode);
MessageBoxMode getMessageBoxMode();

// Fire-and-forget: writes one info line with the title and the message and, as an overlay, shows them
// over the running scene until tapped or for a few seconds. The frame loop never waits for it.
void showMessageBox(const std::string& message, const std::string& title);

}  // namespace engine
