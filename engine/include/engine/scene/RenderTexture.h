#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class Renderer;

enum class ImageFormat { Png };

// A picture to draw into: an RGBA8 framebuffer object of width x height pixels (one pixel per design
// unit), starting fully transparent. Nodes drawn into it keep their own transform, as if the texture
// were their parent's space; they are not added to the scene.
//
// Its texture holds the image upside down (row 0 is the bottom row): a plain sprite of getTexture()
// shows it upside down, one flipped in Y upright. The render texture is itself a node showing its
// picture upright through its own sprite (getSprite(), flipped in Y), centred on its position.
class RenderTexture : public Node {
  public:
    // Null (and an error line) for a size that is not positive.
    static RefPtr<RenderTexture> create(int width, int height);
    // Storage for `count` render textures of this size, made ahead over the next frames (one a frame)
    // with the current context, so that a frame that makes them all at once finds them ready.
    static void prepareAhead(int width, int height, size_t count);

    // Later drawing goes into this texture, over what it holds, until end(). Render textures nest.
    void begin();
    // begin() and then clear() to the colour.
    void clearAndBegin(float r, float g, float b, float a);
    // Fills the texture with a straight-alpha colour; inside or outside begin()/end().
    void clear(float r, float g, float b, float a);
    void end();
    // Between begin and end: node->visit(renderer, identity). The node's node-to-parent transform
    // places it, as if this texture were its parent.
    void drawNode(Node* node);

    Sprite* getSprite() const { return sprite_.get(); }
    const RefPtr<Texture>& getTexture() const { return texture_; }

    using SaveCallback =
        std::function<void(RenderTexture* texture, const std::string& fullPath, bool success)>;
    // Writes the picture (upright, straight alpha) to fileName in the writable directory (a name
    // starting with '/' is taken as the full path). The picture is read once everything drawn before
    // this call is on it, then encoded on a worker thread; the callback runs on the main thread at the
    // end of a frame (which one: SaveTiming), or in waitForPendingSaves, and says whether the file was
    // written. A failure also writes an error line. Without a GL context it fails at once, calling back
    // before it returns.
    void saveToFile(const std::string& fileName, ImageFormat format, bool withAlpha, SaveCallback callback);
    // Draws what is queued, waits until every save has been written and runs their callbacks.
    static void waitForPendingSaves();

    // When a save's callback runs. Background (the default, for a window someone looks at): the picture
    // is encoded while frames go on and the callback runs at the end of the first frame that finds it
    // written. AfterFixedFrames (for runs no clock paces: headless, tests, replays): the callback runs at the
    // end of the kSaveLagFrames-th frame after the one that read the picture, that frame waiting for the
    // picture if it is not written yet, so the callback lands at one frame however fast the machine is
    // and the same input gives the same run, while the encoding overlaps the frames in between.
    // waitForPendingSaves() runs every callback at once, due or not.
    enum class SaveTiming { Background, AfterFixedFrames };
    static void setSaveTiming(SaveTiming timing);
    static SaveTiming getSaveTiming();
    // A quarter second at 60 fps: ten times the encoding of the largest picture (768x1024, ~25 ms), so
    // frames that cost anything like a real frame never wait for it (frames that cost next to nothing
    // wait for what they left), and short enough after a tap not to look late in a replay.
    static constexpr unsigned kSaveLagFrames = 15;

    // The picture as it looks, after drawing what is queued: top row first, straight alpha. Empty
    // without a GL context.
    Image readPixels();
    // The texels of a box as they lie in the texture, after drawing what is queued: premultiplied, GL's
    // rows (the box's bottom row first), x and y in pixels from the bottom left. Clipped to the texture;
    // empty without a GL context.
    std::vector<uint8_t> readTexels(int x, int y, int width, int height);

    ~RenderTexture() override;

  protected:
    RenderTexture() { setDrawing(Drawing::Nothing); }
    bool initWithSize(int width, int height);

  private:
    static Renderer* renderer();

    RefPtr<Texture> texture_;
    RefPtr<Sprite> sprite_;
    bool begun_ = false;
};

}  // namespace engine
