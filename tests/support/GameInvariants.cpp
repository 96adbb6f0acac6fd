/*
 * Walks a scene graph and collects a line of text for each rule it finds broken, and separately
 * reads the allocator's count of bytes in use. brokenInvariants checks the links between parents
 * and children itself and hands each FullView and MainPlayarea it meets to the check functions,
 * which append to the same list. Nothing stops at the first fault, so one call can report several,
 * and the scene is only read, never changed.
 */
#include "GameInvariants.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for the address sanitizer, while Clang answers through __has_feature; both
// end in the one switch that picks the allocator to ask.
#define GLIMMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMORA_ASAN 1
#endif
#endif

#ifdef GLIMMORA_ASAN
// From the sanitizer's runtime; GCC installs no header declaring it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <cstdio>
#include <set>
#include <unordered_set>

#include "FullView.h"
#include "MainPlayarea.h"
#include "engine/scene/Node.h"

namespace glimmora::test {
namespace {

// The address tells apart nodes that share a tag.
std::string describe(const engine::Node* node) {
    char text[96];
    std::snprintf(text, sizeof text, "node %p (tag %d)", static_cast<const void*>(node), node->getTag());
    return text;
}

void checkEditorPlace(const FullView& view, std::vector<std::string>& broken) {
    const MainPlayarea* editor = view.editorLayer;
    if (!editor) return;
    if (editor->getParent() != &view) broken.push_back("the editor is not a child of the hands view");
    const engine::Vec2 at = editor->getPosition();
    const bool parked = (at.x == FullView::kParkedEditorX && at.y == FullView::kParkedEditorY) ||
                        (at.x == 97987.0f && at.y == 897987.0f);
    // An x of 0 counts as open whatever y is. Parked needs both coordinates to equal one of the
    // two pairs exactly, so an editor stopped halfway, say at x = 300, is reported.
    if (at.x != 0.0f && !parked) {
        char text[128];
        std::snprintf(text, sizeof text, "the editor is neither open nor parked: at (%g, %g)",
                      static_cast<double>(at.x), static_cast<double>(at.y));
        broken.push_back(text);
    }
}

void checkDialog(const FullView& view, std::vector<std::string>& broken) {
    const engine::Menu* menus[] = {view.dialogBackgroundMenu, view.dialogPopupMenu, view.dialogYesMenu,
                                   view.dialogNoMenu};
    for (const engine::Menu* menu : menus) {
        // One missing menu ends the whole check, the label's included.
        if (!menu) return;  // not built
    }
    // The first menu sets the state the others and the label are held to. If it alone is visible,
    // each of the other three adds a line about being shown.
    const bool shown = menus[0]->isVisible();
    for (const engine::Menu* menu : menus) {
        if (menu->isVisible() != shown) broken.push_back("the dialog's menus disagree on being shown");
        if (menu->isEnabled() != shown)
            broken.push_back("a dialog menu is enabled while hidden or the reverse");
    }
    if (view.dialogLabel && view.dialogLabel->isVisible() != shown)
        broken.push_back("the dialog's message and its menus disagree on being shown");
}

void checkTags(const MainPlayarea& editor, std::vector<std::string>& broken) {
    char text[160];
    if (editor.nextPrintTag < MainPlayarea::kFirstPrintTag) {
        std::snprintf(text, sizeof text, "next print tag %d is below %d", editor.nextPrintTag,
                      MainPlayarea::kFirstPrintTag);
        broken.push_back(text);
    }
    if (editor.nextClipartTag < MainPlayarea::kFirstClipartTag) {
        std::snprintf(text, sizeof text, "next clipart tag %d is below %d", editor.nextClipartTag,
                      MainPlayarea::kFirstClipartTag);
        broken.push_back(text);
    }
    // Equality is allowed: the counter names the next tag to give, so at kFirstClipartTag the last
    // print tag given still lies one below the clipart range.
    if (editor.nextPrintTag > MainPlayarea::kFirstClipartTag) {
        std::snprintf(text, sizeof text, "next print tag %d runs into the clipart tags", editor.nextPrintTag);
        broken.push_back(text);
    }
    std::set<int> seen;
    for (const auto& child : editor.getChildren()) {
        const int tag = child->getTag();
        if (tag < MainPlayarea::kFirstPrintTag) continue;  // not a placed print or clipart
        const bool print = tag < MainPlayarea::kFirstClipartTag;
        const int next = print ? editor.nextPrintTag : editor.nextClipartTag;
        // With nextPrintTag at kFirstPrintTag + 3, a print may carry up to kFirstPrintTag + 2; a
        // child already at + 3 would hold a tag the counter still counts as free.
        if (tag >= next) {
            std::snprintf(text, sizeof text, "%s tag %d is not below the next free tag %d",
                          print ? "print" : "clipart", tag, next);
            broken.push_back(text);
        }
        // insert returns false in second when the tag is already there, so three children with one
        // tag give two lines.
        if (!seen.insert(tag).second) {
            std::snprintf(text, sizeof text, "two children of the editor carry tag %d", tag);
            broken.push_back(text);
        }
    }
}

void checkRecords(const MainPlayarea& editor, std::vector<std::string>& broken) {
    char text[192];
    for (int hand = 0; hand < 2; ++hand) {
        for (int finger = 0; finger <= 5; ++finger) {
            const DesignRecord& r = editor.records[hand][finger];
            const size_t prints = r.printNames.size();
            // The lists are matched by index, so one short list would leave a print without its
            // data. Three names, three positions and two colours are reported as lists of 3, 3 and
            // 2 entries.
            if (r.printPositions.size() != prints || r.printColours.size() != prints) {
                std::snprintf(text, sizeof text, "record %d/%d: print lists of %zu, %zu and %zu entries",
                              hand, finger, prints, r.printPositions.size(), r.printColours.size());
                broken.push_back(text);
            }
            const size_t cliparts = r.clipartNames.size();
            if (r.clipartPositions.size() != cliparts || r.clipartRotations.size() != cliparts ||
                r.clipartScales.size() != cliparts) {
                std::snprintf(text, sizeof text,
                              "record %d/%d: clipart lists of %zu, %zu, %zu and %zu entries", hand, finger,
                              cliparts, r.clipartPositions.size(), r.clipartRotations.size(),
                              r.clipartScales.size());
                broken.push_back(text);
            }
        }
    }
}

}  // namespace

std::vector<std::string> brokenInvariants(const engine::Node* scene) {
    std::vector<std::string> broken;
    // A null scene gives the same empty result as a scene that keeps every rule.
    if (!scene) return broken;
    if (scene->getParent()) broken.push_back("the running scene has a parent");

    // The root counts as seen from the start, so a link back to it is reported as a repeat. Since
    // a node is queued only on its first sighting, the walk ends even if the links form a loop.
    std::unordered_set<const engine::Node*> seen{scene};
    std::vector<const engine::Node*> pending{scene};
    while (!pending.empty()) {
        const engine::Node* node = pending.back();
        pending.pop_back();
        if (const auto* view = dynamic_cast<const FullView*>(node)) {
            checkEditorPlace(*view, broken);
            checkDialog(*view, broken);
        }
        if (const auto* editor = dynamic_cast<const MainPlayarea*>(node)) {
            checkTags(*editor, broken);
            checkRecords(*editor, broken);
        }
        for (const auto& child : node->getChildren()) {
            // A node whose parent is A but which is listed under both A and B gives two lines: one
            // here for B, and one below for appearing twice.
            if (child->getParent() != node)
                broken.push_back(describe(child.get()) + " is listed under " + describe(node) +
                                 " but names another parent");
            if (!seen.insert(child.get()).second) {
                broken.push_back(describe(child.get()) + " appears twice in the scene");
                continue;  // its subtree was walked already
            }
            pending.push_back(child.get());
        }
    }
    return broken;
}

size_t heapBytesInUse() {
#ifdef GLIMMORA_ASAN
    // The sanitizer's allocator stands in for glibc's, whose counts then stay near zero.
    return __sanitizer_get_current_allocated_bytes();
#else
    // mallinfo2 counts in size_t, where the older mallinfo has int fields that wrap on large
    // heaps.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // chunks in use in every arena, and blocks mapped on their own
#endif
}

}  // namespace glimmora::test
