package app.glimmora.test;

import app.glimmora.HostActivity;

/** Stands in for the app's activity: counts each request, read back by the native tests. */
public final class CountingServices implements HostActivity.Services {
    public static int moreApps;
    public static int shareImage;
    public static int showFullAd;
    public static int showExitDialog;

    /** Zeroes the counts and installs a fresh instance behind the host activity. */
    public static void install() {
        moreApps = 0;
        shareImage = 0;
        showFullAd = 0;
        showExitDialog = 0;
        HostActivity.setServices(new CountingServices());
    }

    @Override
    public void moreApps() {
        moreApps++;
    }

    @Override
    public void shareImage() {
        shareImage++;
    }

    @Override
    public void showFullAd() {
        showFullAd++;
    }

    @Override
    public void showExitDialog() {
        showExitDialog++;
    }
}
