package org.ombrix.Voxelheim2;

// The app activity's static methods and native exports as the library reaches them; each
// static method counts its calls so the tests can see that the native side found it.
public class AppActivity {
    public static int appVersionCalls = 0;
    public static int networkCalls = 0;

    public static void getAppVersion() { appVersionCalls++; }
    public static void isNetworkAvailableJni() { networkCalls++; }

    public static native String androidGetStrRes(String key);
}
