#pragma once
// The Java side of the app as the native code reaches it: static Java methods of the app's
// activity classes, looked up by class path, name and signature. On Android the JNI form
// calls into the VM; the Linux host answers from its own configuration; tests record.
//
// Threads: called on the GL thread.
#include <string>

class JavaSide
{
public:
    virtual ~JavaSide() = default;

    // Calls a static method returning nothing, without arguments. False when the class or the
    // method does not exist (nothing is called then).
    virtual bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                      const std::string& signature) = 0;

    // The process-wide Java side (not owned); null until a host or the JNI entry installs one,
    // in which case every method counts as missing.
    static JavaSide* getInstance();
    static void setInstance(JavaSide* side);
};

// The JNI form: calls through the Java VM that JNI_OnLoad handed to the 2D engine.
class JniJavaSide : public JavaSide
{
public:
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature) override;
};
