/*
 * Checks how pictures are written, read, cached and refused when no GL context exists, and that a
 * render texture without one reports its size and fails its saves. Tests put files into the
 * scratch folder made by the fixture, ask the engine for them by name, and compare pixels and
 * logged error lines. A small PNG builder stands beside the engine's own writer, for headers that
 * disagree with their data and for pictures too large to build in memory. The texture cache is a
 * single shared instance, so tests call removeAll when they need a picture decoded again. Counts
 * of error lines add up within a test until log.clear.
 */
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RenderFixture.h"
#include "engine/render/Textures.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

namespace rendertest {
namespace {

using engine::Textures;

// Pictures, the cache and render textures without any GL context.
class PictureTest : public RenderTest {
  protected:
    // With no view SetUp leaves the fixture's view pointer null, so drawFrame, which dereferences
    // it, must not be called from these tests.
    bool withView() const override { return false; }
};

// PNG files written chunk by chunk, so a header can claim what the data does not hold.
class PngWriter {
  public:
    // The eight signature bytes come first, so chunks can simply be appended in call order:
    // header, zeroRows, end, then save.
    PngWriter() : bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} {}

    // colorType 6 is RGBA, 0 grey; depth in bits per channel.
    void header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType) {
        // The data is 13 bytes: two 4-byte sides, depth, colour type, then zeros for compression,
        // filter and interlace methods. The sides are not compared with what zeroRows later
        // writes.
        std::vector<uint8_t> h;
        put32(h, width);
        put32(h, height);
        h.insert(h.end(), {depth, colorType, 0, 0, 0});
        chunk("IHDR", h);
    }
    // `rows` rows of `rowBytes` zero bytes, each behind its filter byte.
    void zeroRows(uint32_t rows, size_t rowBytes) {
        z_stream z{};
        EXPECT_EQ(deflateInit(&z, 6), Z_OK);
        // One extra byte leads the row as its filter type, and zero there means the row is stored
        // unfiltered. The same buffer serves as input for every row, so memory does not grow with
        // the raw picture.
        const std::vector<uint8_t> row(rowBytes + 1, 0);
        std::vector<uint8_t> out;
        std::vector<uint8_t> buffer(1 << 16);
        // Runs one pass more than there are rows. That last pass feeds no input and asks for
        // Z_FINISH, which flushes what deflate still holds and writes the check sum; without it
        // the stream would be cut short.
        for (uint32_t i = 0; i <= rows; ++i) {
            const bool last = i == rows;
            z.next_in = const_cast<Bytef*>(row.data());
            z.avail_in = last ? 0 : static_cast<uInt>(row.size());
            // A completely filled output buffer means deflate may have more to give, so it is
            // called again until some room is left over.
            do {
                z.next_out = buffer.data();
                z.avail_out = static_cast<uInt>(buffer.size());
                deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
            } while (z.avail_out == 0);
        }
        deflateEnd(&z);
        // The whole compressed stream goes into a single IDAT chunk, so its length must fit the
        // chunk's 32-bit length field.
        chunk("IDAT", out);
    }
    void end() { chunk("IEND", {}); }

    void save(const std::filesystem::path& path) const {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
    }
    size_t size() const { return bytes_.size(); }

  private:
    // PNG stores numbers with the high byte first: 30000 is 0x7530 and becomes 00 00 75 30.
    static void put32(std::vector<uint8_t>& out, uint32_t v) {
        out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                               static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }
    // Appends length, type, data and check sum. The length counts the data alone, while the check
    // sum covers the type and the data but not the length.
    void chunk(const char* type, const std::vector<uint8_t>& data) {
        put32(bytes_, static_cast<uint32_t>(data.size()));
        // Kept as an index and not a pointer, because the inserts below may move the vector's
        // storage.
        const size_t typeAt = bytes_.size();
        bytes_.insert(bytes_.end(), type, type + 4);
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        const uLong crc = crc32(0, bytes_.data() + typeAt, static_cast<uInt>(4 + data.size()));
        put32(bytes_, static_cast<uint32_t>(crc));
    }
    std::vector<uint8_t> bytes_;
};

// The highest resident size the process has reached so far, in kilobytes on Linux. It never falls,
// so a difference of two readings shows only growth beyond the earlier peak.
long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(PictureTest, PngKeepsStraightAlphaAndRowOrderBothWays) {
    // The last quarter, with alpha 1, is the telling one: premultiplied, its 10, 20, 30 would
    // round to zero and could not be recovered, so exact equality proves that straight colours
    // were stored.
    const Image picture = quarterPicture(4, {200, 100, 50, 128}, kRed, kClear, {10, 20, 30, 1});
    const std::string path = (root() / "round.png").string();
    ASSERT_TRUE(engine::savePng(path, picture.pixels, picture.width, picture.height));
    const auto back = engine::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 4);
    EXPECT_EQ(back->pixels, picture.pixels);
}

// Written fast (large pictures in stripes compressed on several threads, joined into one stream), a
// picture of any shape reads back byte for byte.
TEST_F(PictureTest, PicturesOfEveryShapeReadBackTheSameAsWritten) {
    struct Shape {
        int width, height;
    };
    // Includes single rows and columns, odd sides, and pictures of several megabytes: 768x1024 is
    // 3,145,728 bytes of RGBA.
    const Shape shapes[] = {{1, 1}, {3, 2}, {257, 1}, {1, 300}, {768, 1024}, {769, 1023}, {2048, 700}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        // Noise with runs in it, so that both the literal and the matching paths of the compressor run,
        // and a stripe's edge falls inside a run.
        std::vector<uint8_t> rgba(static_cast<size_t>(shape.width) * shape.height * 4);
        // A fixed seed makes the same bytes on every run. The multiplication wraps, which is
        // defined for unsigned values, and the top byte is used because the low bits of such a
        // generator repeat quickly.
        uint32_t seed = 12345;
        for (size_t i = 0; i < rgba.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // Blocks of 4096 bytes take turns: bytes 0 to 4095 are noise, 4096 to 8191 all hold 1,
            // then noise again, then 12288 to 16383 all hold 3.
            rgba[i] = (i / 4096) % 2 == 0 ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>(i / 4096);
        }
        const std::string path = (root() / "shape.png").string();
        ASSERT_TRUE(engine::savePng(path, rgba, shape.width, shape.height));
        std::string error;
        const auto back = engine::readPng(path, error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->width, shape.width);
        ASSERT_EQ(back->height, shape.height);
        EXPECT_TRUE(back->pixels == rgba);
        // The compressed rows are one whole stream, its check sum right (a reader may stop before it).
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        std::vector<uint8_t> stream;
        // Walks the chunks from just past the 8-byte signature. Each takes 12 bytes besides its
        // data (length, type, check sum), so an empty chunk moves the position by 12 and the loop
        // stops when no whole chunk can follow.
        for (size_t at = 8; at + 12 <= file.size();) {
            const size_t length = static_cast<size_t>(file[at]) << 24 |
                                  static_cast<size_t>(file[at + 1]) << 16 |
                                  static_cast<size_t>(file[at + 2]) << 8 | file[at + 3];
            // One zlib stream may be spread over several IDAT chunks, so their data is joined in
            // file order before unpacking.
            if (std::memcmp(&file[at + 4], "IDAT", 4) == 0)
                stream.insert(stream.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                              file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
            at += 12 + length;
        }
        // Each row unpacks to its filter byte and four bytes a pixel: 3x2 gives 2 * 13 = 26 bytes.
        std::vector<uint8_t> rows(static_cast<size_t>(shape.height) *
                                  (static_cast<size_t>(shape.width) * 4 + 1));
        uLongf size = static_cast<uLongf>(rows.size());
        // Z_OK requires the stream to reach its end with a matching check sum. On entry size is
        // the room available, afterwards the bytes produced, so the next check catches a stream
        // that is too short.
        EXPECT_EQ(uncompress(rows.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
        EXPECT_EQ(size, rows.size());
    }
}

// A picture loaded in slices comes whole a few steps later, the same pixels load gives; asked for with
// load meanwhile it is finished at once (its callbacks still come with the next step); one that cannot be
// sliced, or is missing, calls back at once.
TEST_F(PictureTest, PicturesLoadedInSlicesComeWholeLaterAsLoadWouldGiveThem) {
    std::vector<uint8_t> rgba(static_cast<size_t>(300) * 400 * 4);
    uint32_t seed = 7;
    for (uint8_t& b : rgba) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    // Both files hold the same pixels, so the pixels loaded from the first also serve to check the
    // second.
    for (const char* name : {"big.png", "big2.png"})
        ASSERT_TRUE(engine::savePng((root() / "assets" / name).string(), rgba, 300, 400));
    Textures* textures = Textures::getInstance();
    // Copied into a vector of its own, because removeAll then empties the cache so that the sliced
    // load has real work to do.
    const std::vector<uint8_t> loaded = textures->load("big.png")->getPixels();
    textures->removeAll();

    std::vector<engine::RefPtr<engine::Texture>> got;
    const auto keep = [&got](engine::RefPtr<engine::Texture> t) { got.push_back(std::move(t)); };
    textures->loadInSlices("big.png", keep);
    textures->loadInSlices("big.png", keep);
    int steps = 0;
    // The limit of 1000 steps turns a load that never finishes into a failed check and not an
    // endless loop.
    while (got.empty() && steps < 1000) {
        textures->stepSlicedLoads(16 << 10);
        ++steps;
    }
    // 480,000 bytes in slices of 16,384 would take about 30 steps if slices counted pixel bytes;
    // the check asks only for more than three.
    EXPECT_GT(steps, 3) << "a picture of 480 KB in 16 KB slices came whole at once";
    // Two requests for one name give two callbacks, both with the same texture, which is also the
    // one load returns afterwards.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(got[0]->getPixels(), loaded);
    EXPECT_EQ(textures->load("big.png"), got[0]);
    EXPECT_FALSE(textures->hasSlicedLoads());

    got.clear();
    textures->loadInSlices("big2.png", keep);
    // A single step leaves the picture unfinished, so the load below has to complete it.
    textures->stepSlicedLoads(16 << 10);
    const engine::RefPtr<engine::Texture> now = textures->load("big2.png");
    EXPECT_EQ(now->getPixels(), loaded);
    // The callback must not run from inside load; it waits for the next stepSlicedLoads.
    EXPECT_TRUE(got.empty());
    textures->stepSlicedLoads(16 << 10);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], now);

    got.clear();
    textures->loadInSlices("big.png", keep);      // loaded already
    textures->loadInSlices("Missing.png", keep);  // with its error line
    // Both callbacks have come without any step, in the order of the requests, and nothing is left
    // pending.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], textures->load("big.png"));
    EXPECT_TRUE(got[1]->isPlaceholder());
    EXPECT_EQ(log.errorsMentioning("Missing.png"), 1u);
    EXPECT_FALSE(textures->hasSlicedLoads());
}

TEST_F(PictureTest, PicturesAreSharedByNameAndPremultipliedBeforeAnyContext) {
    writePicture("half.png", solidPicture(6, 2, {200, 100, 50, 128}));
    engine::RefPtr<engine::Texture> first = Textures::getInstance()->load("half.png");
    EXPECT_EQ(Textures::getInstance()->load("half.png"), first);

    auto sprite = engine::Sprite::create("half.png");
    EXPECT_EQ(sprite->getTexture(), first);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 2));
    const auto& p = first->getPixels();
    ASSERT_EQ(p.size(), 6u * 2u * 4u);
    // Colours are multiplied by alpha over 255: 200 * 128 / 255 is about 100.4, 100 gives 50.2 and
    // 50 gives 25.1. The tolerance of 1 allows either way of rounding.
    EXPECT_THAT((Rgba{p[0], p[1], p[2], p[3]}), IsColor(Rgba{100, 50, 25, 128}, 1));
    EXPECT_TRUE(log.errors().empty());
}

// A picture decoded ahead on a worker is the picture load would load; one that cannot be decoded
// is loaded as usual, its error line written once, when it is asked for.
TEST_F(PictureTest, PrefetchedPicturesMatchLoadedOnesAndFailuresReportOnceWhenAskedFor) {
    writePicture("half.png", solidPicture(6, 2, {200, 100, 50, 128}));
    std::ofstream(root() / "assets" / "Broken.png") << "not a picture at all";
    Textures* textures = Textures::getInstance();
    // Each name is prefetched twice to show that a repeated request neither fails nor adds error
    // lines later.
    for (const char* name : {"half.png", "Broken.png", "Missing.png"}) {
        textures->prefetch(name);
        textures->prefetch(name);
    }
    // Prefetching alone logs nothing, even for the broken and missing names; the error line
    // belongs to the load that asks for them.
    EXPECT_TRUE(log.errors().empty());

    engine::RefPtr<engine::Texture> ahead = textures->load("half.png");
    EXPECT_EQ(textures->load("half.png"), ahead);
    EXPECT_FALSE(ahead->isPlaceholder());
    const std::vector<uint8_t> aheadPixels = ahead->getPixels();
    const std::string aheadSource = ahead->getSourceName();
    // Emptying the cache makes the next load decode the file without a prefetch, giving something
    // to compare the prefetched pixels with.
    textures->removeAll();
    engine::RefPtr<engine::Texture> loaded = textures->load("half.png");
    EXPECT_EQ(aheadPixels, loaded->getPixels());
    EXPECT_EQ(aheadSource, loaded->getSourceName());

    for (const char* name : {"Broken.png", "Missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(textures->load(name)->isPlaceholder());
        EXPECT_EQ(log.errorsMentioning(name), 1u);
    }
}

TEST_F(PictureTest, MissingOrBrokenPictureGivesMagentaAndOneErrorLine) {
    std::ofstream(root() / "assets" / "Broken.png") << "not a picture at all";
    writePicture("Whole.png", solidPicture(8, 8, kRed));
    {
        std::ifstream whole(root() / "assets" / "Whole.png", std::ios::binary);
        // Forty bytes hold the 8-byte signature, the 25-byte IHDR chunk and 7 bytes of the next
        // chunk. The header is therefore valid and the failure comes only when the pixels are
        // read.
        std::vector<char> head(40);
        whole.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(root() / "assets" / "Truncated.png", std::ios::binary).write(head.data(), 40);
    }
    for (const char* name : {"Missing.png", "Broken.png", "Truncated.png"}) {
        SCOPED_TRACE(name);
        engine::RefPtr<engine::Texture> texture = Textures::getInstance()->load(name);
        ASSERT_NE(texture, nullptr);
        // A second request for the same bad name must share the placeholder and add no further
        // error line.
        auto sprite = engine::Sprite::create(name);
        EXPECT_EQ(sprite->getTexture(), texture);
        EXPECT_TRUE(texture->isPlaceholder());
        const auto& p = texture->getPixels();
        ASSERT_FALSE(p.empty());
        EXPECT_EQ((Rgba{p[0], p[1], p[2], p[3]}), (Rgba{255, 0, 255, 255}));
        EXPECT_EQ(log.errorsMentioning(name), 1u);
    }
}

TEST_F(PictureTest, PictureLargerThanTheRendererHoldsIsRefusedFromItsHeader) {
    // Without a context there is no GL limit to ask for, so the side limit is the fixed cap.
    const int cap = engine::Texture::getMaxPictureSide();
    EXPECT_EQ(cap, engine::Texture::kPictureSideCap);
    const auto assets = root() / "assets";
    // A few dozen bytes claiming 30000x30000 RGBA: 3.6 GB if the header were believed.
    PngWriter claims;
    claims.header(30000, 30000, 8, 6);
    // One row of 17 bytes is a sound stream, but far too short for the size in the header.
    claims.zeroRows(1, 16);
    claims.end();
    ASSERT_LT(claims.size(), 100u);
    claims.save(assets / "Claims.png");
    // A whole, valid 20000x20000 picture (one bit of grey a pixel, so the file stays small).
    PngWriter huge;
    huge.header(20000, 20000, 1, 0);
    // At one bit a pixel a row of 20000 takes 2500 bytes. Unpacked the rows are about 50 MB, and
    // as RGBA they would take 1.6 GB.
    huge.zeroRows(20000, 2500);
    huge.end();
    huge.save(assets / "Huge.png");
    // One pixel past the cap in either direction is refused, while a side exactly at the cap is
    // accepted, as the last checks show.
    writePicture("Wide.png", solidPicture(cap + 1, 1, kRed));
    writePicture("Tall.png", solidPicture(1, cap + 1, kRed));
    writePicture("Widest.png", solidPicture(cap, 1, kRed));

    // Read after the test files are built, so their cost is already in the peak. The refused loads
    // below may then raise it by less than 256 * 1024 KB, that is 256 MB.
    const long peakBefore = peakResidentKb();
    for (const char* name : {"Claims.png", "Huge.png", "Wide.png", "Tall.png"}) {
        SCOPED_TRACE(name);
        engine::RefPtr<engine::Texture> texture = Textures::getInstance()->load(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->isPlaceholder());
        EXPECT_EQ(texture->getWidth(), 64);
        ASSERT_EQ(log.errorsMentioning(name), 1u);
        EXPECT_EQ(log.errorsMentioning("more than the " + std::to_string(cap) + "x" + std::to_string(cap)),
                  1u);
        // The message about the limit is the same for each picture, so the log is emptied to keep
        // its count at one per name.
        log.clear();
    }
    const std::string claimsPath = (assets / "Claims.png").string();
    // Reading the file directly, without the cache, refuses it too: an empty result and one line
    // with the path and the declared size.
    EXPECT_FALSE(engine::loadPng(claimsPath));
    EXPECT_EQ(log.errorsMentioning(claimsPath), 1u);
    EXPECT_EQ(log.errorsMentioning("declares 30000x30000 pixels"), 1u);
    // Nothing near the size the headers claim was ever allocated.
    EXPECT_LT(peakResidentKb() - peakBefore, 256 * 1024);

    engine::RefPtr<engine::Texture> widest = Textures::getInstance()->load("Widest.png");
    EXPECT_FALSE(widest->isPlaceholder());
    EXPECT_EQ(widest->getWidth(), cap);
}

TEST_F(PictureTest, WritingWherePicturesCannotGoFailsWithAnErrorLine) {
    const std::string inMissingFolder = (root() / "no-such-folder" / "shot.png").string();
    EXPECT_FALSE(engine::savePng(inMissingFolder, solidPicture(2, 2, kRed).pixels, 2, 2));
    EXPECT_EQ(log.errorsMentioning(inMissingFolder), 1u);

    const std::string wrongSize = (root() / "short.png").string();
    // A 2x2 picture needs 16 bytes and 12 are given. It is refused before any file is created, so
    // none is left behind.
    EXPECT_FALSE(engine::savePng(wrongSize, std::vector<uint8_t>(12), 2, 2));
    EXPECT_EQ(log.errorsMentioning(wrongSize), 1u);
    EXPECT_FALSE(std::filesystem::exists(wrongSize));

    EXPECT_FALSE(engine::loadPng(inMissingFolder));
    // Two by now: one from the failed save above and one from this failed read of the same path.
    EXPECT_EQ(log.errorsMentioning(inMissingFolder), 2u);
}

TEST_F(PictureTest, RenderTextureWithoutContextKnowsItsSizeAndFailsSavesAtOnce) {
    auto canvas = engine::RenderTexture::create(768, 1024);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getSprite()->getContentSize(), engine::Size(768, 1024));
    auto missing = engine::Sprite::create("Missing.png");
    // Drawing into the canvas without a context must simply be survivable; nothing is read back
    // from it.
    canvas->begin();
    canvas->drawNode(missing);
    canvas->end();
    // Drops the error line of Missing.png so that only the save is counted below.
    log.clear();

    int calls = 0;
    // Starts as true so that the check below passes only if the callback really reported failure.
    bool succeeded = true;
    canvas->saveToFile("Image_Save.png", engine::ImageFormat::Png, true,
                       [&](engine::RenderTexture* texture, const std::string& path, bool success) {
                           ++calls;
                           succeeded = success;
                           EXPECT_EQ(texture, canvas.get());
                           EXPECT_NE(path.find("Image_Save.png"), std::string::npos);
                       });
    // Nothing steps a frame or waits for saves here, so the callback has run before saveToFile
    // returned.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(log.errorsMentioning("Image_Save.png"), 1u);
    // A side of zero gives no render texture at all, only null.
    EXPECT_EQ(engine::RenderTexture::create(0, 10), nullptr);
}

}  // namespace
}  // namespace rendertest
