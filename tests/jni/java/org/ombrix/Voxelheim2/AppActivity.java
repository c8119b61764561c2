package org.ombrix.Voxelheim2;

// The app activity's static methods and native exports as the library reaches them; each
// static method records its calls so the tests can see what the native side passed.
public class AppActivity {
    public static int appVersionCalls = 0;
    public static int networkCalls = 0;
    public static String lastClipboard = "";
    public static int lastShareBytes = -1;
    public static int lastShareScene = -1;
    public static int lastThumbBytes = -1;
    public static String lastShareTitle = "";

    public static void getAppVersion() { appVersionCalls++; }
    public static void isNetworkAvailableJni() { networkCalls++; }
    public static boolean isInstallQH() { return true; }
    public static String getAndroidID() { return "android-id-42"; }
    public static boolean CopyToClipboard(String text) { lastClipboard = text; return true; }
    public static void QHShareImage(byte[] data, int scene, byte[] thumb) {
        lastShareBytes = data.length;
        lastShareScene = scene;
        lastThumbBytes = thumb.length;
    }
    public static void ShareSDKShare(byte[] data, int type, String title, String description, String link) {
        lastShareBytes = data.length;
        lastShareTitle = title;
    }

    public static native String androidGetStrRes(String key);
    public static native void getVersion(String version);
    public static native void sendToServerZSDK(String code, String user, String platform);
    public static native void onLogined6172(String code, String user);
    public static native void SwitchUserAccount6172(String code, String user);
    public static native void Logout6172();
    public static native void SaveOpenIdOpenKey(String openId, String openKey);
    public static native void ZsdkDelUserDefault();
    public static native void isLogin6172(boolean flag);
    public static native void OmbrixOnResume();
    public static native void OmbrixOnPause();
    public static native void saveImageToPhotosOk();

    // Calls the exports the way the app does, from a thread of its own, and waits for it.
    public static void callExportsOnAThread() throws InterruptedException {
        Thread t = new Thread(() -> {
            getVersion("2.3.14.153");
            SaveOpenIdOpenKey("open-id", "open-key");
            isLogin6172(true);
            OmbrixOnPause();
            OmbrixOnResume();
            saveImageToPhotosOk();
            org.ombrix.Voxelheim2.qhapi.QHEntryActivity.QHShareToServer();
        });
        t.start();
        t.join();
    }
}
