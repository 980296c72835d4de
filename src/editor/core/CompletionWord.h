#pragma once
// Where the word that the completion pop-up completes begins, in the text before the
// caret. Toolkit-free; the text is Windows-1251 bytes.
#include <cstddef>
#include <string_view>

// The start of the word that ends at the end of beforeCaret: a run of letters, digits, "_"
// and single dots (io.close), with the "<" or "</" that opens a tag before it and the ">"
// that closes one after it (<b>, </a>). Every other character ends the word: blanks,
// operators (= , + - * / % ^ # ~ ; : ..), brackets and quotes. Equal to the size of
// beforeCaret when the word is empty.
size_t CompletionWordStart(std::string_view beforeCaret);
