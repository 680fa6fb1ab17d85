// Upper-casing stored bytes in bulk gives what the codepage's letters give
// byte by byte, whatever the bytes and wherever they begin.
#include <gtest/gtest.h>

#include <string>

#include "xbase/codepage.h"

using xbase::Codepage;

TEST(CodepageUpper, InBulkAsByteByByte) {
  // Runs of ASCII (the words the bulk path takes eight at a time) and every
  // byte value, the edges of a-z among them, at each alignment.
  std::string bytes = "abcdefgh`az{@AZ[ plain ascii words, MIXED case, 0123456789~";
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  bytes += "more ascii after the high bytes: xyz";
  for (uint8_t mark : {0x00, 0x01, 0x02, 0x03, 0x64, 0x65, 0xC8, 0xC9, 0xCA, 0xCB}) {
    const Codepage& cp = Codepage::fromMark(mark);
    for (size_t from = 0; from < 16; ++from) {
      std::string want = bytes.substr(from);
      for (char& c : want) c = static_cast<char>(cp.upperByte(static_cast<uint8_t>(c)));
      std::string got = bytes.substr(from);
      cp.upperInPlace(got.data(), got.size());
      EXPECT_EQ(got, want) << "mark " << int(mark) << " from " << from;
      EXPECT_EQ(cp.upperBytes(bytes.substr(from)), want);
    }
  }
}
