#pragma once
// What an action throws, for the tests of error messages.
#include <functional>
#include <stdexcept>
#include <string>

// How an exception is told: its what() unless a test gives another telling.
using ErrorText = std::string (*)(const std::exception&);

// The message of the exception that action throws; a test failure when it throws none.
std::string ErrorOf(const std::function<void()>& action, ErrorText text = nullptr);

// The message, or "(no error)" when the action throws none: for tables that hold both.
std::string ErrorOrNone(const std::function<void()>& action);

// Whether part occurs in text.
bool Contains(const std::string& text, const std::string& part);
