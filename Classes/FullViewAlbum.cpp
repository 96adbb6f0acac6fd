// The hands view's side of the album: the save and album buttons, a look taken from the hands and the
// editor's records, and a saved look put back on a fresh view.
#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "AlbumLayout.h"
#include "AlbumScreen.h"
#include "AlbumStore.h"
#include "AlbumToast.h"
#include "EditorLayout.h"
#include "FullView.h"
#include "GameState.h"
#include "Look.h"
#include "MainPlayarea.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/store/SettingsStore.h"

using namespace engine;

namespace {

namespace layout = glimmora::layout;

constexpr const char* kTag = "album";
constexpr const char* kWatchKey = "album outcomes";
constexpr size_t kMostSavesOnTheirWay = 2;

bool idle(const Node* node) {
    return node->getRunningActionCount() == 0;
}

// The gems' place on the shine: in the middle, or mirrored about the nail's centre line.
float gemsX(const Sprite* shine, bool mirrored) {
    const float middle = shine->getContentSize().width / 2;
    const float line = middle + static_cast<float>(layout::kGemsMirrorLineOffset);
    return mirrored ? 2 * line - middle : middle;
}

// Numbers the pictures of a look: assets by name, every other picture once, however many sprites
// show it.
struct PictureList {
    std::vector<RefPtr<Texture>>& textures;
    Look& look;
    std::map<const Texture*, int> index;

    LookPicture of(const RefPtr<Texture>& texture) {
        LookPicture p;
        if (!texture) return p;
        if (!texture->getSourceName().empty() && isPlainPictureName(texture->getSourceName())) {
            p.kind = LookPicture::Kind::Asset;
            p.asset = texture->getSourceName();
            return p;
        }
        if (!texture->isRenderTarget() && texture->getPixels().empty()) return p;
        p.kind = LookPicture::Kind::Saved;
        auto [at, added] = index.emplace(texture.get(), static_cast<int>(textures.size()));
        if (added) {
            textures.push_back(texture);
            LookTexels t;
            t.width = texture->getWidth();
            t.height = texture->getHeight();
            t.areaWidth = t.width;
            t.areaHeight = t.height;
            Rect drawn;
            if (texture->isRenderTarget()) {
                // Only what was drawn since the last clear: the rest is transparent.
                if (texture->getContentTexels(drawn)) {
                    t.x = std::clamp(static_cast<int>(std::floor(drawn.getMinX())), 0, t.width - 1);
                    t.y = std::clamp(static_cast<int>(std::floor(drawn.getMinY())), 0, t.height - 1);
                    t.areaWidth =
                        std::clamp(static_cast<int>(std::ceil(drawn.getMaxX())), t.x + 1, t.width) - t.x;
                    t.areaHeight =
                        std::clamp(static_cast<int>(std::ceil(drawn.getMaxY())), t.y + 1, t.height) - t.y;
                } else {
                    t.areaWidth = t.areaHeight = 1;
                    drawn = Rect(0, 0, 1, 1);
                }
            } else {
                drawn = Rect(0, 0, static_cast<float>(t.width), static_cast<float>(t.height));
            }
            t.drawnX = drawn.getMinX();
            t.drawnY = drawn.getMinY();
            t.drawnWidth = drawn.size.width;
            t.drawnHeight = drawn.size.height;
            look.pictures.push_back(t);
        }
        p.saved = at->second;
        return p;
    }
    LookSprite sprite(const Sprite* s) {
        LookSprite out;
        if (!s) return out;
        out.picture = of(s->getTexture());
        out.flippedX = s->isFlippedX();
        out.flippedY = s->isFlippedY();
        return out;
    }
};

// What a look's picture shows: an asset, a saved picture, or nothing.
RefPtr<Texture> textureOf(const LookPicture& p, const std::vector<RefPtr<Texture>>& pictures) {
    if (p.kind == LookPicture::Kind::Asset) return Sprite::create(p.asset)->getTexture();
    if (p.kind == LookPicture::Kind::Saved && p.saved >= 0 && static_cast<size_t>(p.saved) < pictures.size())
        return pictures[static_cast<size_t>(p.saved)];
    return nullptr;
}

RefPtr<Sprite> spriteOf(const LookSprite& s, const std::vector<RefPtr<Texture>>& pictures) {
    RefPtr<Texture> texture = textureOf(s.picture, pictures);
    RefPtr<Sprite> sprite = texture ? Sprite::fromTexture(texture) : Sprite::create();
    sprite->setFlippedX(s.flippedX);
    sprite->setFlippedY(s.flippedY);
    return sprite;
}

// A save on its way to the album: the look's text, then each picture as the renderer reads it back.
struct SaveInProgress {
    std::string text;
    std::vector<LookTexels> areas;
    std::vector<AlbumStore::ReadBack> pictures;
    AlbumStore::ReadBack snapshot;
    size_t waiting = 0;
    bool failed = false;

    void arrived() {
        if (--waiting > 0) return;
        if (failed) {
            ENGINE_LOGE(kTag, "the look's pictures could not be read back; nothing was saved");
            return;
        }
        AlbumStore::getInstance()->save(std::move(text), std::move(pictures), std::move(snapshot));
    }
};

// Every picture of a look, read from its file and made a render texture's picture again; null where a
// file cannot be read. Split over a few threads: decoding is most of what opening a look costs.
std::vector<RefPtr<Texture>> readPictures(const AlbumStore* album, int64_t id,
                                          const std::vector<LookTexels>& areas) {
    std::vector<RefPtr<Texture>> textures(areas.size());
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> readers;
    for (size_t t = 0; t < std::min(threads, areas.size()); ++t) {
        readers.emplace_back([&, t] {
            for (size_t n = t; n < areas.size(); n += threads) {
                const LookTexels& a = areas[n];
                std::string error;
                std::optional<std::vector<uint8_t>> texels =
                    album->readTexels(id, static_cast<int>(n), a.areaWidth, a.areaHeight, error);
                if (!texels) continue;
                // Made here, but a texture's pixels wait for the main thread's first draw to upload them.
                textures[n] = Texture::renderTargetWithTexels(
                    a.width, a.height, a.x, a.y, a.areaWidth, a.areaHeight, std::move(*texels),
                    Rect(a.drawnX, a.drawnY, a.drawnWidth, a.drawnHeight));
            }
        });
    }
    for (std::thread& r : readers) r.join();
    return textures;
}

}  // namespace

void FullView::buildAlbumButtons() {
    saveLookButton = game::addSprite(this, "Save_Look_Button.png", game::point(layout::kSaveLookButton), 150);
    albumButton = game::addSprite(this, "Album_Button.png", game::point(layout::kAlbumButton), 150);
}

void FullView::showAlbumButtons(bool shown) {
    if (saveLookButton) saveLookButton->setVisible(shown);
    if (albumButton) albumButton->setVisible(shown);
}

bool FullView::takeAlbumTouch(const Vec2& point) {
    if (saveLookButton && saveLookButton->isVisible() && game::boxContains(saveLookButton, point)) {
        if (idle(saveLookButton)) touchMethod_SaveLookButton();
        return true;
    }
    if (albumButton && albumButton->isVisible() && game::boxContains(albumButton, point)) {
        if (idle(albumButton)) touchMethod_AlbumButton();
        return true;
    }
    return false;
}

void FullView::touchMethod_SaveLookButton() {
    game::runButtonPulse(saveLookButton);
    game::playEffect("6_bottom_icon_click.mp3");
    AlbumStore* album = AlbumStore::getInstance();
    // Each save on its way holds its pictures until written: a few at most.
    if (album->pendingCount() >= kMostSavesOnTheirWay) {
        AlbumToast::show(this, game::kStillSavingMessage);
        return;
    }
    if (album->isFull()) {
        ENGINE_LOGI(kTag, "the album is full (%d looks); nothing was saved", AlbumStore::kMostLooks);
        AlbumToast::show(this, game::kAlbumFullMessage);
        return;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    const Size win = Director::getInstance()->getDesignSize();
    auto snapshot = RenderTexture::create(static_cast<int>(layout::kDesignWidth),
                                          static_cast<int>(layout::kDesignHeight));
    if (!renderer || !snapshot) {
        // A run without a GL context (some tests) has nothing to read a picture back from.
        ENGINE_LOGW(kTag, "no renderer to draw the look with; nothing was saved");
        AlbumToast::show(this, game::kSaveFailedMessage);
        return;
    }
    snapshot->setPosition(win.width / 2, win.height / 2);
    drawWithoutControls(snapshot);

    std::vector<RefPtr<Texture>> textures;
    const Look look = takeLook(textures);
    auto save = std::make_shared<SaveInProgress>();
    save->text = lookToText(look);
    save->areas = look.pictures;
    save->pictures.resize(textures.size());
    save->waiting = textures.size() + 1;
    // The renderer reads each picture's drawn area back once what was queued before is drawn, at the
    // frame's end.
    const auto readBack = [save](AlbumStore::ReadBack& into) {
        return [save, &into](std::vector<uint8_t> rgba, int width, int height) {
            if (rgba.empty()) save->failed = true;
            into.texels = std::move(rgba);
            into.width = into.areaWidth = width;
            into.height = into.areaHeight = height;
            save->arrived();
        };
    };
    for (size_t n = 0; n < textures.size(); ++n) {
        AlbumStore::ReadBack& into = save->pictures[n];
        const LookTexels& area = save->areas[n];
        if (textures[n]->isRenderTarget()) {
            const engine::Rect texels(static_cast<float>(area.x), static_cast<float>(area.y),
                                      static_cast<float>(area.areaWidth),
                                      static_cast<float>(area.areaHeight));
            renderer->readRenderTarget(textures[n].get(), texels, readBack(into));
        } else {
            // A picture made from pixels keeps them, in the rows GL has them in; its area is all of it.
            readBack(into)(textures[n]->getPixels(), textures[n]->getWidth(), textures[n]->getHeight());
        }
    }
    renderer->readRenderTarget(snapshot->getTexture().get(),
                               [save, snapshot](std::vector<uint8_t> rgba, int width, int height) {
                                   if (rgba.empty()) save->failed = true;
                                   save->snapshot.texels = std::move(rgba);
                                   save->snapshot.width = width;
                                   save->snapshot.height = height;
                                   save->arrived();
                               });
    watchAlbum();
}

// Tells the player what became of the album's work while it is under way.
void FullView::watchAlbum() {
    if (isScheduled(kWatchKey)) return;
    schedule(
        [this](float) {
            if (!AlbumToast::reportOutcomes(this)) unschedule(kWatchKey);
        },
        kWatchKey);
}

void FullView::touchMethod_AlbumButton() {
    game::runButtonPulse(albumButton);
    game::playEffect("6_bottom_icon_click.mp3");
    AlbumScreen::openOver(this);
}

Look FullView::takeLook(std::vector<RefPtr<Texture>>& textures) {
    Look look;
    look.background = Background_No;
    look.skin = Skin_No;
    look.leftNailShape = Left_Nail_No;
    look.rightNailShape = Right_Nail_No;
    look.leftShown = isLeftOrRightHand;
    look.anyLeftEdited = isAnyLeftNailEdited;
    look.anyRightEdited = isAnyRightNailEdited;
    PictureList list{textures, look, {}};
    auto* store = SettingsStore::getInstance();
    for (const bool left : {false, true}) {
        const int h = game::handIndex(left);
        const HandMembers members = handMembers(left);
        LookHand& hand = look.hands[static_cast<size_t>(h)];
        hand.readyMadeShown = members.readyMade->isVisible();
        hand.readyMade = list.of(members.readyMade->getTexture());
        hand.bracelet = list.of(members.bracelet->getTexture());
        hand.tattoo = list.of(members.tattoo->getTexture());
        for (int f = 1; f <= 5; ++f) {
            const size_t k = static_cast<size_t>(f - 1);
            hand.ringNumbers[k] = members.rings[f]->getTag();
            hand.rings[k] = list.of(members.rings[f]->getTexture());
            LookNail& nail = hand.nails[k];
            nail.nail = list.sprite(members.nails[f]);
            nail.shine = list.of(members.shines[f]->getTexture());
            if (const auto* gems = dynamic_cast<const Sprite*>(members.shines[f]->getChildByTag(1))) {
                nail.hasGems = true;
                nail.gems = list.sprite(gems);
                nail.gemsMirrored = std::fabs(gems->getPositionX() - gemsX(members.shines[f], false)) > 0.5f;
            }
            nail.created = store->getBool(game::nailCreateKey(h, f), false);
            if (editorLayer) {
                nail.record = editorLayer->record(h, f);
                nail.colour = list.of(editorLayer->colourPicture(left, f));
            }
        }
    }
    return look;
}

void FullView::showLook(const Look& look, const std::vector<RefPtr<Texture>>& pictures) {
    // The player has been welcomed; a look's nails are there to be tapped without hints.
    unschedule("Open_MessageBox");
    Close_Nail_Hint();
    for (const bool left : {false, true}) {
        const int h = game::handIndex(left);
        const HandMembers members = handMembers(left);
        const LookHand& hand = look.hands[static_cast<size_t>(h)];
        if (RefPtr<Texture> t = textureOf(hand.readyMade, pictures)) members.readyMade->setTexture(t);
        members.readyMade->setVisible(hand.readyMadeShown);
        if (RefPtr<Texture> t = textureOf(hand.bracelet, pictures)) members.bracelet->setTexture(t);
        if (RefPtr<Texture> t = textureOf(hand.tattoo, pictures)) members.tattoo->setTexture(t);
        for (int f = 1; f <= 5; ++f) {
            const size_t k = static_cast<size_t>(f - 1);
            members.rings[f]->setTag(hand.ringNumbers[k]);
            if (RefPtr<Texture> t = textureOf(hand.rings[k], pictures)) members.rings[f]->setTexture(t);
            const LookNail& nail = hand.nails[k];
            members.nails[f] = replaceNail(members.nails[f], spriteOf(nail.nail, pictures));
            if (RefPtr<Texture> t = textureOf(nail.shine, pictures)) members.shines[f]->setTexture(t);
            if (nail.hasGems) {
                Sprite* shine = members.shines[f];
                RefPtr<Sprite> gems = spriteOf(nail.gems, pictures);
                gems->setPosition(gemsX(shine, nail.gemsMirrored), static_cast<float>(layout::kGemsOnShineY));
                gems->setTag(1);
                shine->addChild(gems);
            }
            if (editorLayer) {
                editorLayer->record(h, f) = nail.record;
                editorLayer->colourPicture(left, f) = textureOf(nail.colour, pictures);
            }
        }
    }
    if (look.leftShown)
        Open_Left_Hand();
    else
        Open_Right_Hand();
}

RefPtr<Scene> FullView::createSceneWithLook(int64_t id) {
    AlbumStore* album = AlbumStore::getInstance();
    const std::optional<AlbumStore::Entry> entry = album->entry(id);
    std::string error;
    std::optional<Look> look = entry ? lookFromText(entry->look, error) : std::nullopt;
    if (!look) {
        ENGINE_LOGE(kTag, "look %lld cannot be opened: %s", static_cast<long long>(id),
                    entry ? error.c_str() : "it is not in the album");
        return nullptr;
    }
    // The pictures are read on a few threads while the view is built here.
    std::future<std::vector<RefPtr<Texture>>> pictures = std::async(
        std::launch::async, [album, id, areas = look->pictures] { return readPictures(album, id, areas); });

    Background_No = look->background;
    Skin_No = look->skin;
    Left_Nail_No = look->leftNailShape;
    Right_Nail_No = look->rightNailShape;
    isLeftOrRightHand = true;  // the build lays out the left hand; showLook turns to the saved one
    LastFinger = 1;
    isAnyLeftNailEdited = look->anyLeftEdited;
    isAnyRightNailEdited = look->anyRightEdited;
    game::clearStoredNailFlags();
    auto* store = SettingsStore::getInstance();
    for (int h = 0; h <= 1; ++h) {
        for (int f = 1; f <= 5; ++f) {
            if (!look->hands[static_cast<size_t>(h)].nails[static_cast<size_t>(f - 1)].created) continue;
            store->setBool(game::nailCreateKey(h, f), true);
            store->flush();
        }
    }
    auto scene = Scene::create();
    auto view = FullView::create();
    std::vector<RefPtr<Texture>> textures = pictures.get();
    // A picture that cannot be read shows as the placeholder; the rest of the look is still there.
    for (size_t n = 0; n < textures.size(); ++n) {
        if (textures[n]) continue;
        ENGINE_LOGE(kTag, "look %lld: a picture cannot be read (%s); it shows as a placeholder",
                    static_cast<long long>(id), album->picturePath(id, static_cast<int>(n)).c_str());
        textures[n] = Texture::createPlaceholder();
    }
    if (!view) return scene;
    scene->addChild(view);
    view->showLook(*look, textures);
    ENGINE_LOGI(kTag, "opened look %lld", static_cast<long long>(id));
    return scene;
}
