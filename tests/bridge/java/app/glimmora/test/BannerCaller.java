package app.glimmora.test;

import app.glimmora.HostActivity;

/** Calls the game's banner callback as the host would: from Java, on the caller's or its own thread. */
public final class BannerCaller {
    /** True from start until the thread has made its last callback. */
    public static volatile boolean running;

    private static Thread worker;
    private static volatile Throwable failure;

    private BannerCaller() {}

    public static void call(String loaded) {
        HostActivity.BannerAdLoaded(loaded);
    }

    /** Starts a thread of the host's own that makes the callback the given number of times. */
    public static void start(String loaded, int times) {
        failure = null;
        running = true;
        worker = new Thread(() -> {
            try {
                for (int i = 0; i < times; i++) HostActivity.BannerAdLoaded(loaded);
            } catch (Throwable t) {
                failure = t;
            } finally {
                running = false;
            }
        }, "host-banner");
        worker.start();
    }

    /** Waits for the thread; throws what it failed with. */
    public static void finish() throws Throwable {
        worker.join();
        worker = null;
        if (failure != null) throw failure;
    }
}
