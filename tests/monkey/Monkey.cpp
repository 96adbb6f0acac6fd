/*
 * Produces random but plausible input for the game as replay commands, and records which parts of
 * the game that input has reached. For each gesture the live scene is walked for visible nodes of
 * a sensible size, each weighted by how much it matters on the current screen; a gesture is then
 * drawn and aimed mostly at those targets. The random draws share one generator, so their order is
 * part of the outcome: an added or removed draw changes everything after it. Whether a touch is
 * still held is carried from one gesture to the next. Coverage looks at the same scene separately,
 * counts the states it sees and lists the wanted ones not yet seen.
 */
#include "Monkey.h"

#include <cmath>
#include <cstdio>

#include "FullView.h"
#include "GameState.h"
#include "MainPlayarea.h"
#include "MainScreen.h"
#include "engine/scene/Node.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace glimmora::test {
namespace {

constexpr float kWidth = 768;
constexpr float kHeight = 1024;
// Points may fall a little outside the screen, as a finger on the edge does.
constexpr float kSlack = 24;

using Kind = ReplayCommand::Kind;

// Looks only at the scene's direct children and returns the first match, or null for a null scene
// or one without the view.
const FullView* handsViewIn(const engine::Node* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (const auto* view = dynamic_cast<const FullView*>(child.get())) return view;
    }
    return nullptr;
}

const MainScreen* titleIn(const engine::Node* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        if (const auto* title = dynamic_cast<const MainScreen*>(child.get())) return title;
    }
    return nullptr;
}

// Judged by the Yes menu alone; the invariants checks report it when the two dialog menus disagree
// on being shown.
bool dialogShown(const FullView& view) {
    return view.dialogYesMenu && view.dialogYesMenu->isVisible();
}

// The node's bounding box in world units: its parent's box of it, carried to the world.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    if (!parent) return box;
    // All four corners are carried over, because under a turned parent two opposite ones no longer
    // span the box.
    const engine::Vec2 corners[] = {parent->nodeToWorld({box.getMinX(), box.getMinY()}),
                                    parent->nodeToWorld({box.getMaxX(), box.getMinY()}),
                                    parent->nodeToWorld({box.getMinX(), box.getMaxY()}),
                                    parent->nodeToWorld({box.getMaxX(), box.getMaxY()})};
    return engine::Rect::enclosing(corners);
}

}  // namespace

float Monkey::uniform(float from, float to) {
    return std::uniform_real_distribution<float>(from, to)(random_);
}

// Both ends can come up, unlike in uniform, whose upper end is left out.
int Monkey::between(int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random_);
}

bool Monkey::chance(double p) {
    return std::bernoulli_distribution(p)(random_);
}

engine::Vec2 Monkey::anyPoint() {
    return {uniform(-kSlack, kWidth + kSlack), uniform(-kSlack, kHeight + kSlack)};
}

// Spreads over a square around the point and is not clamped, so the result may lie off the screen.
engine::Vec2 Monkey::near(const engine::Vec2& p, float reach) {
    return {p.x + uniform(-reach, reach), p.y + uniform(-reach, reach)};
}

// Picks a target in proportion to its weight, or any point when there are none. With weights 8, 3
// and 1 the pick runs from 0 to 11; a pick of 9 passes the first, becomes 1 and lands on the
// second. The weights must add up to at least 1, or the range for the pick would be empty.
engine::Vec2 Monkey::pointOn(const std::vector<Target>& targets) {
    if (targets.empty()) return anyPoint();
    int total = 0;
    for (const Target& t : targets) total += t.weight;
    int pick = between(0, total - 1);
    const Target* chosen = &targets.back();
    for (const Target& t : targets) {
        if (pick < t.weight) {
            chosen = &t;
            break;
        }
        pick -= t.weight;
    }
    // Inside the box, away from its very edge.
    const engine::Rect& b = chosen->box;
    return {b.getMinX() + b.size.width * uniform(0.1f, 0.9f),
            b.getMinY() + b.size.height * uniform(0.1f, 0.9f)};
}

// Points are kept to hundredths so the scripts stay readable.
float Monkey::tidy(float v) {
    return std::round(v * 100.0f) / 100.0f;
}

ReplayCommand Monkey::command(Kind kind, const engine::Vec2& p) {
    ReplayCommand c;
    c.kind = kind;
    c.x = tidy(p.x);
    c.y = tidy(p.y);
    return c;
}

ReplayCommand Monkey::wait(int frames) {
    ReplayCommand c;
    c.kind = Kind::Wait;
    // Frames are turned into seconds at 60 a second, so 30 frames make 0.5.
    c.seconds = frames / 60.0;
    return c;
}

// Returns the boxes worth aiming at, in world units with their weights, and sets screen as a
// second result. A null scene gives no targets and Screen::None.
std::vector<Monkey::Target> Monkey::targetsIn(const engine::Node* scene, Screen& screen) const {
    std::vector<Target> targets;
    screen = Screen::None;
    if (!scene) return targets;
    const FullView* view = handsViewIn(scene);
    const bool editorOpen = view && view->isEditorOpen();
    const bool dialog = view && dialogShown(*view);
    if (titleIn(scene)) screen = Screen::Title;
    // Comes after the title check, so a hands view decides the screen if both are present.
    if (view) screen = editorOpen ? Screen::Editor : Screen::HandsView;

    // The buttons that lead somewhere are aimed at more often than decoration.
    std::vector<std::pair<const engine::Node*, int>> favoured;
    if (const MainScreen* title = titleIn(scene)) favoured.emplace_back(title->playPumpkin, 8);
    if (view) {
        for (const engine::Node* n : {static_cast<const engine::Node*>(view->handSwitchButton),
                                      static_cast<const engine::Node*>(view->applyButton),
                                      static_cast<const engine::Node*>(view->handColourButton)})
            favoured.emplace_back(n, 8);
        favoured.emplace_back(view->settingsButton, 4);
        // An open dialog's answers far outweigh the rest, so it is soon answered; with no dialog
        // they drop to 1, below an ordinary menu item.
        favoured.emplace_back(view->dialogYesItem, dialog ? 40 : 1);
        favoured.emplace_back(view->dialogNoItem, dialog ? 30 : 1);
        const bool left = isLeftOrRightHand;
        for (int f = 1; f <= 5; ++f)
            favoured.emplace_back((left ? view->leftNailSprites : view->rightNailSprites)[f], 4);
        if (const MainPlayarea* editor = view->editorLayer; editor && editorOpen) {
            // With a print chosen, the nail is where prints go down.
            const bool printing = editor->toolMode == MainPlayarea::kPrintTool && editor->printShape != 0;
            // Entries may be null without harm: they are only compared with nodes met in the walk
            // and never followed.
            favoured.emplace_back(editor->shineSprite, printing ? 40 : 12);
            for (int i = 1; i <= 14; ++i) {
                favoured.emplace_back(editor->printShapeItems[i], 6);
                favoured.emplace_back(editor->printColourItems[i], 6);
            }
            for (int i = 1; i <= 6; ++i) favoured.emplace_back(editor->clipartButtons[i], 4);
        }
    }
    // The first entry for a node wins; a node not favoured gets 3 if it is a menu item and 1
    // otherwise.
    const auto weightOf = [&](const engine::Node* node) {
        for (const auto& [n, w] : favoured) {
            if (n == node) return w;
        }
        return dynamic_cast<const engine::MenuItem*>(node) ? 3 : 1;
    };

    // Walks the tree with a stack of its own. A hidden node is skipped along with everything below
    // it, since its children are not queued.
    std::vector<const engine::Node*> pending{scene};
    while (!pending.empty()) {
        const engine::Node* node = pending.back();
        pending.pop_back();
        for (const auto& child : node->getChildren()) {
            const engine::Node* c = child.get();
            if (!c->isVisible()) continue;
            // Under an open editor the hands view shows only its side buttons and menus.
            if (node == view && editorOpen && c->getLocalZOrder() < 100) continue;
            // Queued before the filters below, so a node unfit as a target still has its children
            // looked at.
            pending.push_back(c);
            if (dynamic_cast<const engine::Layer*>(c) || dynamic_cast<const engine::Menu*>(c)) continue;
            const engine::Rect box = worldBox(c);
            const float area = box.size.width * box.size.height;
            // Written as a negation so that an area that is not a number is dropped too. The upper
            // limit is about 314,573 square units, which leaves out a 500 by 700 picture.
            if (!(area >= 1.0f) || area > 0.4f * kWidth * kHeight) continue;
            // A box partly on the screen is kept whole, so a point drawn on it can still fall
            // outside.
            if (!box.intersects(engine::Rect(0, 0, kWidth, kHeight))) continue;
            targets.push_back({box, weightOf(c)});
        }
    }
    return targets;
}

// Two draws decide the gesture: r whether a key is pressed, g which touch or wait is made
// otherwise. The branches on g compare running totals, so a band's share is the gap to the limit
// before it: drags get 0.58 - 0.45, or 13 in 100. Changing one limit also changes the share of the
// next band.
std::vector<ReplayCommand> Monkey::nextGesture(const engine::Node* scene) {
    Screen screen = Screen::None;
    const std::vector<Target> targets = targetsIn(scene, screen);
    const double keyBack = screen == Screen::Editor ? 0.03 : screen == Screen::HandsView ? 0.008 : 0.01;

    std::vector<ReplayCommand> out;
    const double r = uniform(0.0f, 1.0f);
    if (r < keyBack) {
        out.push_back(command(Kind::KeyBack));
        return out;
    }
    // The shortcuts, in the editor (elsewhere nothing takes them).
    if (screen == Screen::Editor && r < keyBack + 0.04) {
        // In the editor keyBack is 0.03, so r from 0.03 to 0.055 gives undo and from there to 0.07
        // gives redo.
        out.push_back(command(r < keyBack + 0.025 ? Kind::KeyUndo : Kind::KeyRedo));
        return out;
    }
    // A touch still down when another begins is cancelled by it.
    const auto began = [&](Kind kind) {
        // Only a Down leaves a finger on the screen; a Tap or a Drag includes its own lift.
        touching_ = kind == Kind::Down;
        return kind;
    };
    const double g = uniform(0.0f, 1.0f);
    if (g < 0.45) {
        out.push_back(command(began(Kind::Tap), chance(0.85) ? pointOn(targets) : anyPoint()));
    } else if (g < 0.58) {
        ReplayCommand drag = command(began(Kind::Drag), chance(0.7) ? pointOn(targets) : anyPoint());
        // Starts from the rounded point stored in the command, the one the replay will use, and in
        // the other half of cases ends anywhere.
        const engine::Vec2 to = chance(0.5) ? near({drag.x, drag.y}, 150) : anyPoint();
        drag.x2 = tidy(to.x);
        drag.y2 = tidy(to.y);
        drag.steps = between(1, 12);
        out.push_back(drag);
    } else if (g < 0.66) {
        const engine::Vec2 at = pointOn(targets);
        out.push_back(command(began(Kind::Down), at));
        // Holds for 0.1 to 2 seconds, long enough at the upper end for buttons that act while they
        // are held.
        out.push_back(wait(between(6, 120)));
        for (int i = between(0, 3); i > 0; --i) out.push_back(command(Kind::Move, near(at, 60)));
        out.push_back(command(Kind::Up, chance(0.5) ? at : near(at, 60)));
        touching_ = false;
    } else if (g < 0.71) {
        const engine::Vec2 at = pointOn(targets);
        // No Up follows, so the touch is carried into the next gesture, which may move it, lift it
        // or begin another.
        out.push_back(command(began(Kind::Down), at));
        for (int i = between(0, 2); i > 0; --i) out.push_back(command(Kind::Move, near(at, 80)));
    } else if (g < 0.84) {
        out.push_back(wait(chance(0.75) ? between(1, 30) : between(30, 240)));
    } else if (g < 0.88) {
        // Stray phases: moved and ended without a touch in progress are ignored by the dispatcher.
        out.push_back(command(chance(0.5) ? Kind::Move : Kind::Up, anyPoint()));
        if (out.back().kind == Kind::Up) touching_ = false;
    } else if (g < 0.895) {
        out.push_back(command(began(Kind::Tap), pointOn(targets)));
        ReplayCommand back = command(Kind::KeyBack);
        // Joins the key to the tap before it, so that both arrive together.
        back.withPrevious = true;
        out.push_back(back);
    } else {
        out.push_back(command(began(Kind::Tap), pointOn(targets)));
    }
    return out;
}

// Counts what the scene shows at this moment, so a state that lasts over several calls is counted
// in each of them.
void Coverage::note(const engine::Node* scene) {
    char key[64];
    const auto reach = [&](const char* format, int n) {
        std::snprintf(key, sizeof key, format, n);
        ++reached_[key];
    };
    if (titleIn(scene)) ++reached_["title"];
    const FullView* view = handsViewIn(scene);
    if (!view) return;
    // Noted before the editor's early return, because a dialog can be up while a nail is open.
    if (dialogShown(*view)) reach("dialog %d", view->dialogKind);
    const MainPlayarea* editor = view->editorLayer;
    if (editor && view->isEditorOpen()) {
        ++reached_["editor"];
        if (editor->openCategory != 0) reach("editor category %d", editor->openCategory);
        reach("editor tool %d", editor->toolMode);
        // The next free tag starts at the first one and moves on with each piece, so a higher
        // value shows that a print was placed.
        if (editor->nextPrintTag > MainPlayarea::kFirstPrintTag) ++reached_["editor print placed"];
        if (editor->nextClipartTag > MainPlayarea::kFirstClipartTag) ++reached_["editor clipart placed"];
        return;
    }
    ++reached_["hands view"];
    if (view->openCategoryTag != 0) reach("hands view category %d", view->openCategoryTag);
    if (view->handColourButton && view->handColourButton->getOpacity() == 254) ++reached_["skin colours"];
    if (view->isSettingsOpen) ++reached_["settings open"];
}

// Lists the wanted names that note has not counted, in the order given here. The names must be
// spelled exactly as note writes them, or they stay missing for good.
std::vector<std::string> Coverage::missing() const {
    std::vector<std::string> wanted = {"title",
                                       "hands view",
                                       "editor",
                                       "skin colours",
                                       "settings open",
                                       "editor print placed",
                                       "editor clipart placed"};
    char key[64];
    for (int tag = 1001; tag <= 1006; ++tag) {
        std::snprintf(key, sizeof key, "hands view category %d", tag);
        wanted.emplace_back(key);
    }
    for (int tag = 1001; tag <= 1008; ++tag) {
        std::snprintf(key, sizeof key, "editor category %d", tag);
        wanted.emplace_back(key);
    }
    for (int mode : {MainPlayarea::kSimpleBrush, MainPlayarea::kOpacityBrush, MainPlayarea::kGlitterBrush,
                     MainPlayarea::kPrintTool, MainPlayarea::kClipartMode}) {
        std::snprintf(key, sizeof key, "editor tool %d", mode);
        wanted.emplace_back(key);
    }
    for (int kind = 1; kind <= 4; ++kind) {
        std::snprintf(key, sizeof key, "dialog %d", kind);
        wanted.emplace_back(key);
    }
    std::vector<std::string> out;
    for (const std::string& name : wanted) {
        // Asks with count, as indexing would add the name to the map.
        if (!reached_.count(name)) out.push_back(name);
    }
    return out;
}

std::string Coverage::report() const {
    std::string text;
    for (const auto& [name, count] : reached_) text += "  " + name + ": " + std::to_string(count) + "\n";
    return text;
}

}  // namespace glimmora::test
