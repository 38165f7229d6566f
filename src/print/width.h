// How many columns text takes on a terminal, as wcwidth and the Windows
// console count them: East Asian wide and fullwidth characters and emoji
// take two, combining marks and other characters of no width none, every
// other character one (a byte that is no UTF-8 one, as `?`).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The columns that the character `point` takes: 0, 1 or 2.
size_t char_columns(char32_t point);

// The columns that the UTF-8 text `text` takes.
size_t text_columns(const std::string& text);

// The columns of each character of `text`, in order.
std::vector<unsigned char> columns_of(const std::string& text);

// The longest start of `text` that takes at most `columns` columns, cut
// between characters; a character of no width stays with the one before it.
std::string fit_columns(const std::string& text, size_t columns);
