// Fake host methods on the Java bridge: each records its calls and answers a set text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/JavaBridge.h"

class FakeHost {
public:
    struct Call {
        std::string method;
        eng::JavaBridge::Args args;
    };

    FakeHost() { eng::JavaBridge::unregisterAll(); }
    ~FakeHost() { eng::JavaBridge::unregisterAll(); }

    // Registers a method answering `answer` ("" for void methods).
    void answer(std::string const& className, std::string const& method, std::string const& signature,
                std::string answerText) {
        eng::JavaBridge::registerStaticMethod(className, method, signature,
                                              [this, method, answerText](eng::JavaBridge::Args const& args) {
                                                  calls.push_back({method, args});
                                                  return answerText;
                                              });
    }

    // Registers a method whose answer depends on its first argument.
    template <typename F>
    void answerWith(std::string const& className, std::string const& method, std::string const& signature, F f) {
        eng::JavaBridge::registerStaticMethod(className, method, signature,
                                              [this, method, f](eng::JavaBridge::Args const& args) {
                                                  calls.push_back({method, args});
                                                  return f(args);
                                              });
    }

    std::vector<Call> calls;
};
