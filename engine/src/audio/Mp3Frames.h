#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::audio {

// What walking an MP3 file from frame header to frame header finds. The mixer's decoder stops quietly
// where a cut file ends, so this is how a cut is noticed.
struct Mp3Walk {
    size_t frames = 0;  // whole audio frames, the Xing or Info frame not counted
    // The file ends inside frame `frames` + 1: missingBytes of its frameBytes are not there (0 when the
    // file ends inside the frame's header, so its length is unknown).
    bool endsInsideAFrame = false;
    size_t missingBytes = 0;
    size_t frameBytes = 0;
    std::optional<size_t> declaredFrames;  // from a Xing or Info frame, when the encoder wrote one
};

// Walks from the start (past an ID3v2 tag) as long as frame headers follow one another; whatever else
// comes after them (an ID3v1 or APE tag, or bytes that are no frame) ends the walk without a verdict.
Mp3Walk walkMp3Frames(const uint8_t* data, size_t size);

// How the file falls short, e.g. "it ends 120 bytes into frame 41, which is 313 bytes long"; nothing
// when it is whole as far as its frames and header tell.
std::optional<std::string> describeMp3Cut(const Mp3Walk& walk);

}  // namespace engine::audio
