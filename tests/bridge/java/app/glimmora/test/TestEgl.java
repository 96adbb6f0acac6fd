package app.glimmora.test;

/**
 * The test's stand-in for what a GL surface view does with EGL, bound by the test program: a context of
 * its own on the calling thread, with a pixel buffer for its surface.
 */
public final class TestEgl {
    private TestEgl() {}

    /** Makes a context and makes it current on this thread; false when the machine has none. */
    public static native boolean makeContext(int width, int height);

    /** Destroys the context, and with it everything made in it. */
    public static native void dropContext();

    /** The surface's pixels, RGBA, top row first. */
    public static native byte[] readSurface();
}
