#include "audio/Mp3Frames.h"

#include <cstring>

namespace engine::audio {
namespace {

struct FrameHeader {
    size_t bytes = 0;     // the whole frame, header included
    size_t sideInfo = 0;  // layer III side information after the header, where a Xing frame's tag starts
};

// kbps by bitrate index, for MPEG-1 layers I, II, III and MPEG-2 and 2.5 layers I, II and III.
constexpr int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// A frame header at p, or nothing: no sync, a reserved field, or a free-format bitrate, whose frame
// length no header gives.
std::optional<FrameHeader> readHeader(const uint8_t* p) {
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return std::nullopt;
    const int version = (p[1] >> 3) & 3;      // 0: 2.5, 1: reserved, 2: 2, 3: 1
    const int layer = 4 - ((p[1] >> 1) & 3);  // 4: reserved
    const int bitrateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layer == 4 || rateIndex == 3 || bitrateIndex == 0 || bitrateIndex == 15)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
    const long bitrate = kBitrates[table][bitrateIndex] * 1000L;
    const long rate = kSampleRates[mpeg1 ? 0 : (version == 2 ? 1 : 2)][rateIndex];
    const long padding = (p[2] >> 1) & 1;
    const bool mono = (p[3] >> 6) == 3;
    FrameHeader header;
    if (layer == 1)
        header.bytes = static_cast<size_t>((12 * bitrate / rate + padding) * 4);
    else
        header.bytes = static_cast<size_t>((layer == 3 && !mpeg1 ? 72 : 144) * bitrate / rate + padding);
    header.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    if (layer != 3) header.sideInfo = 0;
    return header;
}

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// The frame count a Xing or Info tag in this first frame declares.
std::optional<size_t> xingFrames(const uint8_t* frame, const FrameHeader& header) {
    const size_t at = 4 + header.sideInfo;
    if (header.sideInfo == 0 || at + 12 > header.bytes) return std::nullopt;
    if (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0)
        return std::nullopt;
    if ((bigEndian(frame + at + 4) & 1) == 0) return std::nullopt;  // no frame count in it
    return bigEndian(frame + at + 8);
}

}  // namespace

Mp3Walk walkMp3Frames(const uint8_t* data, size_t size) {
    Mp3Walk walk;
    size_t at = 0;
    // ID3v2: "ID3", version, flags, then a size in four 7-bit bytes; a footer flag adds ten more.
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
        size_t tag = 0;
        for (int i = 6; i < 10; ++i) tag = (tag << 7) | (data[i] & 0x7f);
        at = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    bool first = true;
    while (at < size) {
        const size_t left = size - at;
        if (left < 4) {
            // The start of one more header and no room for the rest of it.
            walk.endsInsideAFrame = data[at] == 0xff && (left < 2 || (data[at + 1] & 0xe0) == 0xe0);
            break;
        }
        const std::optional<FrameHeader> header = readHeader(data + at);
        if (!header) break;
        if (header->bytes > left) {
            walk.endsInsideAFrame = true;
            walk.frameBytes = header->bytes;
            walk.missingBytes = header->bytes - left;
            break;
        }
        if (first) walk.declaredFrames = xingFrames(data + at, *header);
        if (!first || !walk.declaredFrames) ++walk.frames;
        first = false;
        at += header->bytes;
    }
    return walk;
}

std::optional<std::string> describeMp3Cut(const Mp3Walk& walk) {
    const std::string frame = std::to_string(walk.frames + 1);
    if (walk.endsInsideAFrame && walk.frameBytes > 0)
        return "it ends " + std::to_string(walk.frameBytes - walk.missingBytes) + " bytes into frame " +
               frame + ", which is " + std::to_string(walk.frameBytes) + " bytes long";
    if (walk.endsInsideAFrame) return "it ends inside the header of frame " + frame;
    // Encoders differ on whether the count includes the tag's own frame: one short is not a cut.
    if (walk.declaredFrames && walk.frames + 1 < *walk.declaredFrames)
        return "it holds " + std::to_string(walk.frames) + " of the " + std::to_string(*walk.declaredFrames) +
               " frames its header declares";
    return std::nullopt;
}

}  // namespace engine::audio
