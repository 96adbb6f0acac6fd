package app.glimmora.test;

import app.glimmora.GameSurface;
import app.glimmora.HostActivity;

/** Loads the game's shared library as an app would and calls natives it binds. */
public final class LibraryLoadCheck {
    private LibraryLoadCheck() {}

    public static void main(String[] args) {
        System.loadLibrary("glimmora");
        HostActivity.BannerAdLoaded("true");
        HostActivity.BannerAdLoaded(null);
        GameSurface.destroy(); // nothing to destroy yet: bound, and quiet
        System.out.println("library loaded; BannerAdLoaded and GameSurface bound");
    }
}
