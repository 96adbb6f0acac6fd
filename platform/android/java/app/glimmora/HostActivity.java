package app.glimmora;

/**
 * The host activity class as the native library sees it: four static requests without arguments or
 * result, and the banner callback into the game.
 *
 * <p>The native side looks these methods up by name and signature "()V", so their names and shapes are
 * fixed; renaming one silently turns that request into a no-op. What each request shows is up to the
 * app's activity, which installs itself as the {@link Services} when it is created. Requests that arrive
 * while no services are installed are dropped, as the game never waits for an answer.
 */
public final class HostActivity {
    /** What the app's activity offers the game. Called on the game's thread. */
    public interface Services {
        void moreApps();

        void shareImage();

        void showFullAd();

        void showExitDialog();
    }

    private static volatile Services services;

    private HostActivity() {}

    /** Installs the activity's services (null removes them). */
    public static void setServices(Services s) {
        services = s;
    }

    public static void moreApps() {
        Services s = services;
        if (s != null) s.moreApps();
    }

    /** Asks the activity to share the game's snapshot, "Image_Save.png" in the game's writable folder. */
    public static void ShowShareDailog() {
        Services s = services;
        if (s != null) s.shareImage();
    }

    public static void showFullAd() {
        Services s = services;
        if (s != null) s.showFullAd();
    }

    public static void showExitDialog() {
        Services s = services;
        if (s != null) s.showExitDialog();
    }

    /**
     * Tells the game that the banner advertisement has loaded ("true") or not. Any thread may call it.
     * Bound to the native library when it is loaded.
     */
    public static native void BannerAdLoaded(String loaded);
}
