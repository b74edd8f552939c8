// The seam to the host's platform layer.
//
// The game was written against a host whose services are static methods of
// named classes, looked up by class, method name and type signature, called
// with string arguments and answering a string. On the desktop the platform
// layer registers its implementations here; a method nobody registered cannot
// be looked up, and callers then behave as the host lacks it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class JavaBridge {
public:
    using Args = std::vector<std::string>;
    using Method = std::function<std::string(Args const& args)>;

    // Registers (or replaces) a static method.
    static void registerStaticMethod(std::string const& className, std::string const& methodName,
                                     std::string const& signature, Method method);
    // Removes every registration (tests and shutdown).
    static void unregisterAll();

    // Moves on with every change to the registrations, so a caller may remember
    // that a method was missing until the next change.
    static uint64_t registrationsVersion();

    // Whether the method can be looked up.
    static bool hasStaticMethod(std::string const& className, std::string const& methodName,
                                std::string const& signature);

    // Calls the method; no value when it cannot be looked up. A void method answers "".
    static std::optional<std::string> callStaticMethod(std::string const& className,
                                                       std::string const& methodName,
                                                       std::string const& signature, Args const& args = {});
};

} // namespace eng
