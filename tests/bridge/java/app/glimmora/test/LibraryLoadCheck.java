package app.glimmora.test;

import app.glimmora.HostActivity;

/** Loads the game's shared library as an app would and makes the banner callback it binds. */
public final class LibraryLoadCheck {
    private LibraryLoadCheck() {}

    public static void main(String[] args) {
        System.loadLibrary("glimmora");
        HostActivity.BannerAdLoaded("true");
        HostActivity.BannerAdLoaded(null);
        System.out.println("library loaded; BannerAdLoaded bound");
    }
}
