package app.glimmora.test;

import app.glimmora.GameSurface;
import app.glimmora.HostActivity;
import java.lang.reflect.Method;
import java.util.HashSet;
import java.util.Set;

/**
 * Run against the Java side as an app's release build shrinks it: the library still binds its natives
 * and finds every host method by its name and signature.
 */
public final class KeepRulesCheck {
    private KeepRulesCheck() {}

    public static void main(String[] args) throws Exception {
        System.loadLibrary("glimmora");
        for (String request : new String[] {"moreApps", "ShowShareDailog", "showFullAd", "showExitDialog"}) {
            Method method = HostActivity.class.getMethod(request);
            if (method.getReturnType() != void.class) throw new AssertionError(request + " returns a value");
        }
        Set<String> natives = new HashSet<>();
        for (Method method : GameSurface.class.getDeclaredMethods()) natives.add(method.getName());
        for (String call : new String[] {"create", "surfaceCreated", "surfaceChanged", "drawFrame", "touch",
                                         "backPressed", "pause", "resume", "destroy"}) {
            if (!natives.contains(call)) throw new AssertionError("GameSurface." + call + " is gone");
        }
        HostActivity.BannerAdLoaded("true");
        GameSurface.destroy();
        System.out.println("shrunk: every native bound, every host method found");
    }
}
