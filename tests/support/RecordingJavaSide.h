#pragma once
// A Java side for tests: the methods it offers are answered by the test's functions, every
// call (offered or not) is recorded. Install it with JavaSide::setInstance and put the one
// before back afterwards (Scoped does both).
#include "account/JavaSide.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vxtest {

class RecordingJavaSide : public JavaSide {
public:
    using Answer = std::function<JavaResult(const JavaCall&)>;

    // Offers "method" with "signature" on any class path.
    void offer(const std::string& method, const std::string& signature, Answer answer = nullptr) {
        offered[method + " " + signature] = answer ? std::move(answer) : [](const JavaCall&) { return JavaResult(); };
    }
    std::optional<JavaResult> callStatic(const JavaCall& call) override {
        calls.push_back(call);
        auto it = offered.find(call.method + " " + call.signature);
        if (it == offered.end()) return std::nullopt;
        return it->second(call);
    }
    // The calls of one method, in order.
    std::vector<JavaCall> callsOf(const std::string& method) const {
        std::vector<JavaCall> out;
        for (const JavaCall& c : calls)
            if (c.method == method) out.push_back(c);
        return out;
    }

    std::map<std::string, Answer> offered;
    std::vector<JavaCall> calls;

    // Installs a side for a scope.
    class Scoped {
    public:
        explicit Scoped(RecordingJavaSide& side) : saved_(JavaSide::getInstance()) { JavaSide::setInstance(&side); }
        ~Scoped() { JavaSide::setInstance(saved_); }

    private:
        JavaSide* saved_;
    };
};

} // namespace vxtest
