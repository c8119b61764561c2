// Loads the game library the way the app does and calls one of its native exports.
import org.ombrix.Voxelheim2.AppActivity;

public class LoadLibraryTest {
    public static void main(String[] args) {
        // Fails with UnsatisfiedLinkError unless the library loads and its JNI_OnLoad answers a
        // version this VM accepts.
        System.loadLibrary("voxelheim");
        String text = AppActivity.androidGetStrRes("no_such_key_in_any_table");
        if (!"no_such_key_in_any_table".equals(text)) {
            System.err.println("androidGetStrRes gave \"" + text + "\"");
            System.exit(1);
        }
        System.out.println("1 passed, 0 failed");
    }
}
