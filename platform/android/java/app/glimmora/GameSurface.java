package app.glimmora;

/**
 * The game as an app's GL surface view and activity drive it. The renderer calls {@link #surfaceCreated},
 * {@link #surfaceChanged} and {@link #drawFrame} on the GL thread, with the GL context current; the
 * activity calls {@link #create} and {@link #destroy}, and posts touches, the back key, {@link #pause} and
 * {@link #resume} to the GL thread. The native library binds these methods when it is loaded.
 *
 * <p>No Android class appears here, so the class compiles and runs on any JVM; the action numbers are
 * those of a motion event's masked action.
 */
public final class GameSurface {
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private GameSurface() {}

    /**
     * Makes the game: assets from a directory, or from an archive such as the app's APK (the assets under
     * "assets/"); settings and the shared picture written into filesDir. False when the assets cannot be
     * read. The game launches on the first surface.
     */
    public static native boolean create(String assetSource, String filesDir);

    /** A new GL context is current on this thread: the first one, or one in place of a lost one. */
    public static native void surfaceCreated();

    /** The surface's size in pixels. */
    public static native void surfaceChanged(int width, int height);

    /** Draws one frame; the game advances by the time since the last one. */
    public static void drawFrame() {
        drawFrame(System.nanoTime());
    }

    /** Draws one frame at the given time of a monotonic clock, in nanoseconds. */
    public static native void drawFrame(long frameTimeNanos);

    /** One pointer of a motion event: its action, its id and where it is, in surface pixels. */
    public static native void touch(int action, int pointerId, float x, float y);

    public static native void backPressed();

    public static native void pause();

    public static native void resume();

    /** The game goes; create makes a new one. */
    public static native void destroy();
}
