package app.glimmora.test;

/** A host activity class that offers none of the game's requests and declares no callback. */
public final class BareHost {
    private BareHost() {}
}
