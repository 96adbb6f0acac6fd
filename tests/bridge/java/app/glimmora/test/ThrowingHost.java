package app.glimmora.test;

/** A host whose more-apps page fails with an exception. */
public final class ThrowingHost {
    public static int moreApps;

    private ThrowingHost() {}

    public static void moreApps() {
        moreApps++;
        throw new IllegalStateException("no more apps today");
    }
}
