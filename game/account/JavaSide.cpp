/*
 * Turns a JavaCall into a JNI static call in a fixed order: the signature is parsed and held
 * against the argument kinds, the method is looked up, the arguments become jvalues, and the
 * result is copied into plain C++ before the local references go. An empty optional means that
 * nothing was called. The Java side in use sits in one process-wide pointer, which callers must
 * test for null.
 */
#include "JavaSide.h"

#include "platform/JniHelper.h"

#include <atomic>
#include <memory>

namespace {

std::atomic<JavaSide*> g_side{nullptr};

enum class Result { Void, Bool, String, Other };

// The kinds of a signature's arguments and its result; false for anything else.
bool parseSignature(const std::string& signature, std::vector<JavaArg::Kind>& args, Result& result)
{
    // The shortest signature accepted is "()V", three characters. "(Ljava/lang/String;I)V" gives
    // Text, Int and a Void result.
    if (signature.size() < 3 || signature[0] != '(')
        return false;
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        // 18 is the length of the String descriptor; compare() clamps at the end of the text, so a
        // cut-off signature fails to match instead of reading past it.
        if (signature.compare(i, 18, "Ljava/lang/String;") == 0) {
            args.push_back(JavaArg::Kind::Text);
            i += 18;
        } else if (signature.compare(i, 2, "[B") == 0) {
            args.push_back(JavaArg::Kind::Bytes);
            i += 2;
        } else if (signature[i] == 'I') {
            args.push_back(JavaArg::Kind::Int);
            ++i;
        } else if (signature[i] == 'Z') {
            args.push_back(JavaArg::Kind::Bool);
            ++i;
        } else {
            return false;
        }
    }
    if (i >= signature.size())
        return false;
    const std::string tail = signature.substr(i + 1);
    result = tail == "V" ? Result::Void : tail == "Z" ? Result::Bool
                                       : tail == "Ljava/lang/String;" ? Result::String : Result::Other;
    return result != Result::Other;
}

} // namespace

JavaArg JavaArg::ofText(std::string value)
{
    JavaArg a;
    a.kind = Kind::Text;
    a.text = std::move(value);
    return a;
}

JavaArg JavaArg::ofBytes(const unsigned char* data, int length)
{
    JavaArg a;
    a.kind = Kind::Bytes;
    if (data && length > 0)
        a.text.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    return a;
}

JavaArg JavaArg::ofInt(int value)
{
    JavaArg a;
    a.kind = Kind::Int;
    a.number = value;
    return a;
}

JavaArg JavaArg::ofBool(bool value)
{
    JavaArg a;
    a.kind = Kind::Bool;
    a.number = value ? 1 : 0;
    return a;
}

bool JavaSide::callStaticVoidMethod(const std::string& classPath, const std::string& method,
                                    const std::string& signature)
{
    // The argument list is empty, so a signature that names arguments is refused. True means the
    // method was found and called, even if it threw.
    return callStatic(JavaCall{classPath, method, signature, {}}).has_value();
}

JavaSide* JavaSide::getInstance()
{
    return g_side;
}

void JavaSide::setInstance(JavaSide* side)
{
    g_side = side;
}

std::optional<JavaResult> JniJavaSide::callStatic(const JavaCall& call)
{
    std::vector<JavaArg::Kind> kinds;
    Result result = Result::Other;
    // JNI reads each jvalue as the method's signature says, without checking, so a wrong count or
    // kind must be stopped before the call.
    if (!parseSignature(call.signature, kinds, result) || kinds.size() != call.args.size())
        return std::nullopt;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] != call.args[i].kind)
            return std::nullopt;
    e2d::JniMethodInfo info;
    if (!e2d::JniHelper::getStaticMethodInfo(info, call.classPath, call.method, call.signature))
        return std::nullopt;
    JNIEnv* env = info.env;
    std::vector<jvalue> values(call.args.size());
    std::vector<jobject> locals;
    for (size_t i = 0; i < call.args.size(); ++i) {
        const JavaArg& arg = call.args[i];
        switch (arg.kind) {
        case JavaArg::Kind::Text: {
            jstring s = env->NewStringUTF(arg.text.c_str());
            values[i].l = s;
            locals.push_back(s);
            break;
        }
        case JavaArg::Kind::Bytes: {
            jbyteArray a = env->NewByteArray(static_cast<jsize>(arg.text.size()));
            if (a && !arg.text.empty())
                env->SetByteArrayRegion(a, 0, static_cast<jsize>(arg.text.size()),
                                        reinterpret_cast<const jbyte*>(arg.text.data()));
            values[i].l = a;
            locals.push_back(a);
            break;
        }
        case JavaArg::Kind::Int:
            values[i].i = arg.number;
            break;
        case JavaArg::Kind::Bool:
            values[i].z = arg.number ? JNI_TRUE : JNI_FALSE;
            break;
        }
    }
    JavaResult out;
    switch (result) {
    case Result::Void:
        env->CallStaticVoidMethodA(info.classID, info.methodID, values.data());
        break;
    case Result::Bool:
        out.flag = env->CallStaticBooleanMethodA(info.classID, info.methodID, values.data()) == JNI_TRUE;
        break;
    case Result::String: {
        auto text = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, values.data()));
        // GetStringUTFChars may not be called while an exception is pending; a null string leaves
        // the text empty.
        if (text && !env->ExceptionCheck()) {
            if (const char* chars = env->GetStringUTFChars(text, nullptr)) {
                out.text = chars;
                env->ReleaseStringUTFChars(text, chars);
            }
        }
        if (text)
            env->DeleteLocalRef(text);
        break;
    }
    case Result::Other:
        break;
    }
    // A pending exception would break later JNI calls, so it is cleared here. The caller then gets
    // false and an empty text, the same as from a method that returned those.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        out = JavaResult();
    }
    // Local references last until control returns to Java, so a long native run would pile them up
    // unless each call releases its own.
    for (jobject local : locals)
        if (local)
            env->DeleteLocalRef(local);
    env->DeleteLocalRef(info.classID);
    return out;
}
