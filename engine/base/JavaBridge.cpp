/*
 * Keeps a process-wide table of callable functions keyed by class name, method name and signature
 * together, so overloads stay apart. Registering and clearing both move a shared counter on, which
 * tells callers when a remembered lookup is out of date. A call finds its entry, copies the
 * function and runs the copy, answering no value if nothing callable is there.
 */
#include "engine/base/JavaBridge.h"

#include <map>
#include <tuple>

namespace eng {
namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// Built on first use, so it is ready even for registrations made during static initialisation.
std::map<Key, JavaBridge::Method>& registry() {
    static std::map<Key, JavaBridge::Method> methods;
    return methods;
}

constinit uint64_t version = 1;

} // namespace

void JavaBridge::registerStaticMethod(std::string const& className, std::string const& methodName,
                                      std::string const& signature, Method method) {
    registry()[Key{className, methodName, signature}] = std::move(method);
    ++version;
}

void JavaBridge::unregisterAll() {
    registry().clear();
    ++version;
}

uint64_t JavaBridge::registrationsVersion() { return version; }

bool JavaBridge::hasStaticMethod(std::string const& className, std::string const& methodName,
                                 std::string const& signature) {
    auto it = registry().find(Key{className, methodName, signature});
    // An entry holding an empty function counts as missing, in agreement with callStaticMethod.
    return it != registry().end() && it->second;
}

std::optional<std::string> JavaBridge::callStaticMethod(std::string const& className,
                                                        std::string const& methodName,
                                                        std::string const& signature, Args const& args) {
    auto it = registry().find(Key{className, methodName, signature});
    if (it == registry().end() || !it->second) {
        return std::nullopt;
    }
    // Copy first: a method may re-register itself while it runs.
    Method method = it->second;
    return method(args);
}

} // namespace eng
