#include "print/print.h"

#include <cstdio>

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

void print_error(const std::string& text) { write_to(stderr, errorIsTerminal, text); }

std::string terminal_text(const std::string& text) {
  const size_t end = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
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
