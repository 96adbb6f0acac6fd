package app.glimmora.test;

import app.glimmora.GameSurface;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * Stands in for a GL surface view's drawing thread: one Java thread that holds the EGL context it made,
 * runs the renderer's calls and whatever the activity posts to it, in order. Each method here posts one
 * such event and waits until it has run.
 */
public final class GlThread {
    private static final long FRAME_NANOS = 1_000_000_000L / 60;

    private static ExecutorService thread;
    private static long clock;

    private GlThread() {}

    public static void start() {
        thread = Executors.newSingleThreadExecutor(r -> new Thread(r, "GLThread"));
        clock = 0;
    }

    public static void stop() throws InterruptedException {
        thread.shutdown();
        thread.awaitTermination(1, java.util.concurrent.TimeUnit.MINUTES);
        thread = null;
    }

    private static <T> T run(Callable<T> event) throws Throwable {
        try {
            return thread.submit(event).get();
        } catch (ExecutionException e) {
            throw e.getCause();
        }
    }

    private static void run(Runnable event) throws Throwable {
        run(() -> {
            event.run();
            return null;
        });
    }

    public static boolean makeContext(int width, int height) throws Throwable {
        return run(() -> TestEgl.makeContext(width, height));
    }

    public static void dropContext() throws Throwable {
        run(TestEgl::dropContext);
    }

    public static byte[] readSurface() throws Throwable {
        return run(TestEgl::readSurface);
    }

    public static void surfaceCreated() throws Throwable {
        run(GameSurface::surfaceCreated);
    }

    public static void surfaceChanged(int width, int height) throws Throwable {
        run(() -> GameSurface.surfaceChanged(width, height));
    }

    /** Frames a sixtieth of a second apart, as a display's refresh paces them. */
    public static void frames(int count) throws Throwable {
        run(() -> {
            for (int i = 0; i < count; i++) {
                clock += FRAME_NANOS;
                GameSurface.drawFrame(clock);
            }
        });
    }

    /** The clock jumps ahead without a frame, as when the app stalls. */
    public static void stall(long nanos) {
        clock += nanos;
    }

    /** One motion event: its action for each pointer given, as a renderer passes them on. */
    public static void touches(int[] actions, int[] ids, float[] xs, float[] ys) throws Throwable {
        run(() -> {
            for (int i = 0; i < ids.length; i++) GameSurface.touch(actions[i], ids[i], xs[i], ys[i]);
        });
    }

    public static void backPressed() throws Throwable {
        run(GameSurface::backPressed);
    }

    public static void pause() throws Throwable {
        run(GameSurface::pause);
    }

    public static void resume() throws Throwable {
        run(GameSurface::resume);
    }
}
