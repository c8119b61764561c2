package com.halvaro.rudvik.Voxelheim.qhapi;

// The chat app's entry activity of the app's second package: the same two exports.
public class QHEntryActivity {
    public static native void QHGetLoginId(String code);
    public static native void QHShareToServer();
}
