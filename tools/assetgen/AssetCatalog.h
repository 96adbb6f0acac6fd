// Every file name the game can load, grouped in numbered families. The generator makes exactly
// these files and the asset tests check exactly these files, so the list lives only here.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glimmora::assets {

enum class AssetKind { Png, Mp3, Plist, SkeletonJson, Atlas, Font };

struct AssetFamily {
    std::string_view pattern;  // contains one %d when numbered
    int first;                 // 0 when the name is not numbered
    int last;
    AssetKind kind;
    std::string_view group;  // heading on the contact sheet
};

struct AssetName {
    std::string name;
    AssetKind kind;
    std::size_t family;  // index into assetFamilies()
    int number;          // 0 when not numbered
};

std::span<const AssetFamily> assetFamilies();

// Every name, in family order and then by number.
std::vector<AssetName> assetCatalog();

// The pattern with its %d replaced by n (the pattern itself when it has none).
std::string formatAssetName(std::string_view pattern, int n);

std::string_view kindName(AssetKind kind);

}  // namespace glimmora::assets
