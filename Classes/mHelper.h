#pragma once

// The game's entry points into the host bridge.
class mHelper {
  public:
    static void MoreApps();
    static void shareImage();
    static void showFullScreenAd();
};
