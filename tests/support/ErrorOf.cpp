/*
 * Runs an action and turns the exception it throws into text; both ErrorOf and ErrorOrNone go
 * through Thrown and differ in what they make of an action that throws nothing.
 */
#include "support/ErrorOf.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// nullopt means that nothing was thrown, as distinct from an exception with an empty message.
// Whatever is not a std::exception passes on to the caller.
std::optional<std::string> Thrown(const std::function<void()>& action, ErrorText text)
{
    try {
        action();
    } catch (const std::exception& e) {
        return text ? text(e) : std::string(e.what());
    }
    return std::nullopt;
}

} // namespace

std::string ErrorOf(const std::function<void()>& action, ErrorText text)
{
    const std::optional<std::string> message = Thrown(action, text);
    if (!message)
        ADD_FAILURE() << "no error";
    return message.value_or(std::string());
}

std::string ErrorOrNone(const std::function<void()>& action)
{
    return Thrown(action, nullptr).value_or("(no error)");
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
