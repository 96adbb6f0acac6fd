package app.glimmora.test;

import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;

/** Loads the hidden host class through a class loader of its own, as an app's loader holds its classes. */
public final class HiddenLoader {
    private HiddenLoader() {}

    public static Class<?> load(String jar) throws Exception {
        URL[] urls = {Paths.get(jar).toUri().toURL()};
        // Kept open for the rest of the run: the class lives as long as its loader.
        @SuppressWarnings("resource")
        URLClassLoader loader = new URLClassLoader(urls, HiddenLoader.class.getClassLoader());
        return Class.forName("app.glimmora.test.hidden.HiddenHost", true, loader);
    }
}
