#pragma once
// The Java side of the app as the native code reaches it: static Java methods of the app's
// activity classes, looked up by class path, name and JNI signature, called with texts, byte
// arrays, ints and booleans, returning nothing, a boolean or a text. On Android the JNI form
// calls into the VM; the Linux host answers from its own configuration; tests record.
//
// Threads: called on the GL thread.
#include <optional>
#include <string>
#include <vector>

// One argument: a text becomes a Java string, bytes a Java byte array, a number a Java int,
// a flag a Java boolean.
struct JavaArg {
    enum class Kind { Text, Bytes, Int, Bool };
    Kind kind = Kind::Text;
    std::string text; // Text and Bytes
    int number = 0;   // Int and Bool

    static JavaArg ofText(std::string value);
    static JavaArg ofBytes(const unsigned char* data, int length);
    static JavaArg ofInt(int value);
    static JavaArg ofBool(bool value);
};

struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<JavaArg> args;
};

// What a method returned: a boolean ("...)Z") in `flag`, a string ("...)Ljava/lang/String;") in
// `text` (a null string reads as empty).
struct JavaResult {
    bool flag = false;
    std::string text;
};

class JavaSide
{
public:
    virtual ~JavaSide() = default;

    // Calls the static method; nothing when the class or the method does not exist (nothing is
    // called then).
    virtual std::optional<JavaResult> callStatic(const JavaCall& call) = 0;

    // A method returning nothing, without arguments. False when it does not exist.
    bool callStaticVoidMethod(const std::string& classPath, const std::string& method,
                              const std::string& signature);

    // The process-wide Java side (not owned); null until a host or the JNI entry installs one,
    // in which case every method counts as missing.
    static JavaSide* getInstance();
    static void setInstance(JavaSide* side);
};

// The JNI form: calls through the Java VM that JNI_OnLoad handed to the 2D engine. Signatures
// with the argument kinds above and a void, boolean or String result are called; any other
// signature counts as missing.
class JniJavaSide : public JavaSide
{
public:
    std::optional<JavaResult> callStatic(const JavaCall& call) override;
};
