// Loads the game library the way the app does and calls its native exports: each is found by
// its exact name (a wrong one throws UnsatisfiedLinkError). The string query answers at once;
// the others hand their work to the library's GL thread, which this program does not run.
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
        AppActivity.getVersion("1.2.3.4");
        AppActivity.sendToServerZSDK("code", "user", "zsdkkm");
        AppActivity.onLogined6172("code", "user");
        AppActivity.SwitchUserAccount6172("code", "user");
        AppActivity.Logout6172();
        AppActivity.SaveOpenIdOpenKey("id", "key");
        AppActivity.ZsdkDelUserDefault();
        AppActivity.isLogin6172(true);
        AppActivity.OmbrixOnResume();
        AppActivity.OmbrixOnPause();
        AppActivity.saveImageToPhotosOk();
        org.ombrix.Voxelheim2.qhapi.QHEntryActivity.QHGetLoginId("code");
        org.ombrix.Voxelheim2.qhapi.QHEntryActivity.QHShareToServer();
        com.halvaro.rudvik.Voxelheim.qhapi.QHEntryActivity.QHGetLoginId("code");
        com.halvaro.rudvik.Voxelheim.qhapi.QHEntryActivity.QHShareToServer();
        System.out.println("16 passed, 0 failed");
    }
}
