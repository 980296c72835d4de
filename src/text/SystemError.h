#pragma once
// The texts of errors the user reads, in Russian (UTF-8): the system's error numbers, and
// the standard library's exceptions, whose own texts are English.
#include <exception>
#include <string>

// The reason for an errno value, such as "нет такого файла или папки"; a number that has
// no words of its own is named by its number.
std::string SystemErrorText(int error);

// The message to show for an exception: ours carry Russian texts and are shown as they
// are; the standard library's are put in Russian words.
std::string ErrorMessage(const std::exception& error);
