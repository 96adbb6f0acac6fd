#pragma once

namespace glimmora::android {

// On the phone, every log line goes to Android's log under its own tag, at its level's priority, instead
// of stderr, which goes nowhere there. Elsewhere it does nothing: stderr stays.
void installAndroidLog();

}  // namespace glimmora::android
