package org.ombrix.Voxelheim2.qhapi;

// The chat app's entry activity: its login start and its two native exports.
public class QHEntryActivity {
    public static int loginStarts = 0;

    public static void QHLoginStart() { loginStarts++; }

    public static native void QHGetLoginId(String code);
    public static native void QHShareToServer();
}
