#include "host/win32/path.h"

#include <gtest/gtest.h>

namespace {

// UTF-8 carries a name exactly, or the name is never taken as found: an
// unpaired surrogate has no UTF-8, and U+FFFD stands for what could not be
// carried.
TEST(Win32Path, FromWide) {
  const struct {
    const wchar_t* wide;
    const char* utf8;
    bool exact;
  } rows[] = {
      {L"abc", "abc", true},
      {L"\x65e5\x672c.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt", true},
      {L"\xd83d\xde00", "\xf0\x9f\x98\x80", true},
      {L"a\xd800", "a\xef\xbf\xbd", false},
      {L"\xdc00z", "\xef\xbf\xbdz", false},
      {L"a\xfffd", "a\xef\xbf\xbd", false},
      {L"", "", true},
  };
  for (const auto& row : rows) {
    std::string out;
    EXPECT_EQ(from_wide(row.wide, out), row.exact) << row.utf8;
    EXPECT_EQ(out, row.utf8);
  }
  EXPECT_EQ(to_wide("a\xff"), L"a\xfffd");
}

// Every path becomes an absolute \\?\ path, of any length, as Windows reads
// it; a \\?\ path stays as it is; devices and the empty path name nothing.
TEST(Win32Path, LiteralPath) {
  EXPECT_EQ(literal_path("\\\\?\\c:\\x."), L"\\\\?\\c:\\x.");
  EXPECT_EQ(literal_path("c:\\dir.\\x. "), L"\\\\?\\c:\\dir\\x");
  EXPECT_EQ(literal_path("\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
  EXPECT_EQ(literal_path("\\\\.\\c:\\x"), L"\\\\?\\c:\\x");
  EXPECT_EQ(literal_path(""), L"");
  EXPECT_EQ(literal_path("nul"), L"");
  EXPECT_EQ(literal_path("work\\COM1.txt"), L"");
  EXPECT_EQ(literal_path("\\\\.\\COM1"), L"");
  EXPECT_EQ(literal_path("NUL:"), L"");
  EXPECT_EQ(literal_path("\\\\.\\c:"), L"");
  const std::string deep(1000, 'd');
  const std::wstring literal = literal_path("work\\" + deep);
  const std::wstring end = L"\\work\\" + std::wstring(1000, L'd');
  ASSERT_GT(literal.size(), end.size());
  EXPECT_EQ(literal.compare(0, 4, L"\\\\?\\"), 0);
  EXPECT_EQ(literal.compare(literal.size() - end.size(), end.size(), end), 0);
}

}  // namespace
