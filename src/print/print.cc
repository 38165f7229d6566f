#include "print/print.h"

#include <cstdio>

#include "host/ascii.h"
#include "host/host.h"

namespace {

bool outputIsTerminal = false;
bool errorIsTerminal = false;

// The length of the control character at `i`, or 0 for none: a byte below
// 0x20 or 0x7F, or the two bytes of U+0080 to U+009F in UTF-8.
size_t control_at(const std::string& text, size_t i) {
  const unsigned char byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x20 || byte == 0x7F) return 1;
  if (byte == 0xC2 && i + 1 < text.size()) {
    const unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

// `text` with each control character of its first `end` bytes shown as `?`.
std::string shown_safely(const std::string& text, size_t end) {
  size_t i = 0;
  while (i < end && control_at(text, i) == 0) ++i;
  if (i == end) return text;  // the usual case: nothing to show otherwise
  std::string shown(text, 0, i);
  while (i < end) {
    const size_t length = control_at(text, i);
    if (length == 0) {
      shown += text[i++];
    } else {
      shown += '?';
      i += length;
    }
  }
  shown.append(text, end, std::string::npos);
  return shown;
}

bool write_to(FILE* stream, bool terminal, const std::string& text) {
  erase_status();
  return write_text(stream, terminal ? terminal_text(text) : text);
}

}  // namespace

void prepare_printing() {
  prepare_output();
  outputIsTerminal = output_is_terminal();
  errorIsTerminal = error_is_terminal();
}

bool print_out(const std::string& text) { return write_to(stdout, outputIsTerminal, text); }

bool print_line(const std::string& text, char end) {
  static std::string line;  // kept from line to line: no allocation
  line.assign(outputIsTerminal ? shown_safely(text, text.size()) : text);
  line += end;
  erase_status();
  return write_text(stdout, line);
}

void print_error(const std::string& text) { write_to(stderr, errorIsTerminal, text); }

std::string terminal_text(const std::string& text) {
  return shown_safely(text, !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size());
}

std::string printed_typed(const std::string& typed, const PathStyle& style) {
  std::string printed = style.lowered ? to_lower_ascii(typed) : typed;
  if (style.retyped) {
    for (char& c : printed) {
      if (c == style.retyped) c = style.separator;
    }
  }
  return printed;
}

void append_printed(std::string& path, const std::string& name, const PathStyle& style) {
  if (!style.lowered) {
    path += name;
    return;
  }
  for (const char c : name) path += ascii_lower(c);
}

void append_printed_folder(std::string& path, const std::string& name, const PathStyle& style) {
  append_printed(path, name, style);
  path += style.separator;
}

std::string printed_missing(const std::string& path, const PathStyle& style) {
  return style.lowered ? to_upper_ascii(path) : path;
}
