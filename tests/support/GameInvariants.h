#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace glimmora::test {

// What must hold after every input, whatever the player did: the scene is a tree; the editor is open
// (x = 0) or parked; the dialog's four menus are shown and enabled together; print and clipart tags
// stay in their ranges below the next free tag, once each; every design record's parallel lists have
// equal lengths. Each broken rule is one line; none means all hold.
std::vector<std::string> brokenInvariants(const engine::Node* scene);

// Bytes the process has allocated and not yet freed, as its allocator counts them (glibc's, or the
// sanitizer's in a checked build). Unlike resident memory it does not move with pages the allocator keeps
// or returns, so it shows a leak of a megabyte among hundreds.
size_t heapBytesInUse();

}  // namespace glimmora::test
