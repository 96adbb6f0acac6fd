/*
 * Decodes picture, sound and atlas files into plain structs that tests can measure. Pictures go
 * through libpng into packed RGBA bytes, while MP3 frame headers and atlas text are walked by
 * hand. The readers share no state and report trouble differently: an empty optional for a
 * picture, an empty optional plus a message for an atlas, and zero frames or a false
 * coversWholeFile for sound.
 */
#include "AssetReaders.h"

#include <png.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace glimmora::assettest {

std::string assetPath(const std::string& name) {
    return std::string(GLIMMORA_ASSET_DIR) + "/" + name;
}

int Picture::alpha(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    // The cast widens the index before the multiplication, so a large picture does not overflow
    // int.
    return rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3];
}

std::optional<Picture> readPicture(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return p;
}

Mp3Info readMp3(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    static const int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[] = {44100, 48000, 32000, 0};
    Mp3Info info;
    std::size_t at = 0;
    if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // The tag size holds seven bits per byte: 0, 0, 2, 1 gives 2 * 128 + 1 = 257, so the first
        // frame is looked for at 267.
        at = 10 + ((b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F));
    }
    while (at + 4 <= b.size()) {
        const bool sync = b[at] == 0xFF && (b[at + 1] & 0xE0) == 0xE0;
        const bool mpeg1 = ((b[at + 1] >> 3) & 3) == 3;
        const bool layer3 = ((b[at + 1] >> 1) & 3) == 1;
        const int bitrate = kBitrates[b[at + 2] >> 4];
        const int rate = kRates[(b[at + 2] >> 2) & 3];
        if (!sync || !mpeg1 || !layer3 || bitrate == 0 || rate == 0) break;
        if (info.sampleRate != 0 && rate != info.sampleRate) break;
        info.sampleRate = rate;
        // Frame length in bytes, rounded down, plus the padding bit: 128 kbit/s at 44100 Hz gives
        // 417, or 418 when padded.
        at += static_cast<std::size_t>(144000 * bitrate / rate + ((b[at + 2] >> 1) & 1));
        ++info.frames;
    }
    // A last frame cut short takes at past the end, and trailing bytes stop it before the end;
    // both give false.
    info.coversWholeFile = info.frames > 0 && at == b.size();
    return info;
}

// The error pointer must not be null, and it is written only on failure. A file of blank and #
// lines succeeds with an empty atlas.
std::optional<Atlas> readAtlas(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path;
        return std::nullopt;
    }
    Atlas atlas;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        std::string name, extra;
        if (first == "page" && atlas.page.empty() && atlas.regions.empty()) {
            if (!(words >> atlas.page >> atlas.width >> atlas.height) || (words >> extra)) {
                *error = "bad page line " + std::to_string(lineNo);
                return std::nullopt;
            }
        } else if (first == "region" && !atlas.page.empty()) {
            AtlasRegion r{};
            // An extra word, a missing number or a repeated region name fails the whole read.
            if (!(words >> name >> r.x >> r.y >> r.width >> r.height) || (words >> extra) ||
                !atlas.regions.emplace(name, r).second) {
                *error = "bad region line " + std::to_string(lineNo);
                return std::nullopt;
            }
        } else {
            *error = "unexpected line " + std::to_string(lineNo);
            return std::nullopt;
        }
    }
    return atlas;
}

}  // namespace glimmora::assettest
