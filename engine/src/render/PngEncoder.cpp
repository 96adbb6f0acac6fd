/*
 * Builds a PNG in memory by splitting the rows into stripes, deflating each on its own thread and
 * joining the results into one zlib stream inside a single IDAT chunk. encodePng picks the stripe
 * count and row ranges, deflateStripe fills in each Stripe's output, checksum and success flag,
 * and putChunk frames the finished parts. The threads share only the read-only pixels and write to
 * separate Stripe entries, so joining them is the only synchronisation. If one stripe fails, the
 * result is an empty vector.
 */
#include "render/PngEncoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace engine::render {
namespace {

// Below this many bytes of rows one thread is quicker than starting others.
constexpr size_t kStripeBytes = size_t{256} << 10;
constexpr unsigned kMostStripes = 4;

void putBig32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// The CRC covers the type and the data but not the length, so it starts at typeAt. That is an
// offset rather than a pointer because the inserts may reallocate out.
void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    putBig32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(size + 4));
    putBig32(out, static_cast<uint32_t>(crc));
}

// Rows [first, last) with their filter bytes, deflated raw; the stream's end only for the last stripe.
struct Stripe {
    int first = 0, last = 0;
    bool final = false;
    std::vector<uint8_t> deflated;
    uLong adler = 1;
    size_t length = 0;  // bytes of filtered rows
    bool ok = false;
};

// `rgba` rows of `width` pixels; written with their alpha or without.
void deflateStripe(const uint8_t* rgba, int width, bool withAlpha, Stripe& stripe) {
    // Source rows are always four bytes per pixel; only the output row shrinks. At width 100 a
    // filtered row takes 401 bytes with alpha and 301 without, filter byte included.
    const size_t rowBytes = static_cast<size_t>(width) * (withAlpha ? 4 : 3);
    std::vector<uint8_t> filtered(static_cast<size_t>(stripe.last - stripe.first) * (rowBytes + 1));
    uint8_t* at = filtered.data();
    for (int y = stripe.first; y < stripe.last; ++y) {
        *at++ = 0;  // no filter
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        if (withAlpha) {
            std::memcpy(at, row, rowBytes);
            at += rowBytes;
        } else {
            for (int x = 0; x < width; ++x, row += 4, at += 3) std::memcpy(at, row, 3);
        }
    }
    stripe.length = filtered.size();
    stripe.adler = adler32(1L, filtered.data(), static_cast<uInt>(filtered.size()));
    z_stream z{};
    // Negative window bits give raw deflate with no zlib header or trailer, since encodePng writes
    // one of each around all the stripes.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    // The extra bytes leave room for the marker a sync flush adds.
    stripe.deflated.resize(deflateBound(&z, static_cast<uLong>(filtered.size())) + 16);
    z.next_in = filtered.data();
    z.avail_in = static_cast<uInt>(filtered.size());
    z.next_out = stripe.deflated.data();
    z.avail_out = static_cast<uInt>(stripe.deflated.size());
    const int status = deflate(&z, stripe.final ? Z_FINISH : Z_SYNC_FLUSH);
    // Only the final stripe can reach Z_STREAM_END; the others leave their stream open and must
    // have consumed all their input.
    stripe.ok = stripe.final ? status == Z_STREAM_END : (status == Z_OK && z.avail_in == 0);
    stripe.deflated.resize(stripe.deflated.size() - z.avail_out);
    deflateEnd(&z);
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height, bool withAlpha) {
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // 512x300 is 614400 bytes, which gives two stripes given two cores; tiny pictures still get
    // one.
    const unsigned count = static_cast<unsigned>(std::clamp<size_t>(
        std::min<size_t>({total / kStripeBytes, cores, kMostStripes, static_cast<size_t>(height)}), 1,
        kMostStripes));
    std::vector<Stripe> stripes(count);
    for (unsigned i = 0; i < count; ++i) {
        // Widened to 64 bits so the product cannot overflow. Ten rows in four stripes split as
        // 0-2, 2-5, 5-7 and 7-10, without gaps or overlap.
        stripes[i].first = static_cast<int>(static_cast<int64_t>(height) * i / count);
        stripes[i].last = static_cast<int>(static_cast<int64_t>(height) * (i + 1) / count);
        stripes[i].final = i + 1 == count;
    }
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < count; ++i)
        helpers.emplace_back([&, i] { deflateStripe(rgba, width, withAlpha, stripes[i]); });
    deflateStripe(rgba, width, withAlpha, stripes[0]);
    for (std::thread& helper : helpers) helper.join();

    std::vector<uint8_t> idat = {0x78, 0x01};  // deflate, 32 KB window, fastest
    uLong adler = 1;
    for (const Stripe& stripe : stripes) {
        if (!stripe.ok) return {};
        idat.insert(idat.end(), stripe.deflated.begin(), stripe.deflated.end());
        // Combining needs the uncompressed length of each stripe, in row order, to give the
        // checksum of all the filtered rows.
        adler = adler32_combine(adler, stripe.adler, static_cast<z_off_t>(stripe.length));
    }
    putBig32(idat, static_cast<uint32_t>(adler));

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBig32(header, static_cast<uint32_t>(width));
    putBig32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, static_cast<uint8_t>(withAlpha ? 6 : 2), 0, 0, 0});
    putChunk(out, "IHDR", header.data(), header.size());
    putChunk(out, "IDAT", idat.data(), idat.size());
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace engine::render
