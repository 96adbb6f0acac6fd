package app.glimmora.test.hidden;

/**
 * A host class that only a class loader of its own can see, as an app's classes are on a phone: a thread
 * started outside Java finds it by no name.
 */
public final class HiddenHost {
    public static int moreApps;

    private HiddenHost() {}

    public static void moreApps() {
        moreApps++;
    }
}
