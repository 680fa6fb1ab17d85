// Rows of one database made into rows of another of the same layout: the
// field values of records gathered by name, text fields as the other
// table stores them, and rows found by upper-cased text keys whatever
// engine wrote the keys.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "xbase/codepage.h"
#include "xbase/value.h"
#include "xbase/workarea.h"

namespace v6common {

// Field values by lower-case name; a later record's value replaces an
// earlier one of the same name.
using FieldValues = std::map<std::string, xbase::Value>;

// Every field of the current record of `wa` into `values`.
void gatherFields(const xbase::WorkArea& wa, FieldValues& values);

// Appends a record to `to` holding each value of `values` whose name is a
// field of `to` and whose kind fits it (text cut to the field's width);
// the other fields stay blank.
void appendFields(xbase::WorkArea& to, const FieldValues& values);

// The stored bytes of text field `field` of `from`'s current record as
// table `to` would store them: its codepage, its field of that name's
// width (cut, and padded with blanks when `pad`), in capitals as `to`
// compares them when `caps`. `exact`, when given, tells whether `to`'s
// codepage holds every letter (the others become "?").
std::string storedAs(const xbase::WorkArea& from, const char* field, const xbase::WorkArea& to, bool pad, bool caps,
                     bool* exact = nullptr);

// The letters of UTF-8 `text` that `cp` cannot hold, each once, in the
// order they first come.
std::string lostLetters(const xbase::Codepage& cp, const std::string& text);

// The letters that appending `values` to `to` (as appendFields does)
// would lose to its codepage, with the texts they are in (UTF-8).
struct Losses {
  std::string letters;
  std::vector<std::string> texts;
  bool empty() const { return letters.empty(); }
  void add(const xbase::Codepage& cp, const std::string& text);
};
void addLosses(const xbase::WorkArea& to, const FieldValues& values, Losses& losses);

// Walks the rows of `wa` in order `tag` whose key, as `keyOf` makes it
// from the current record (stored bytes, in capitals), is `wanted`, and
// calls `visit` on each live one until it returns true; returns whether it
// did. Engines upper-case letters beyond ASCII in different ways, so the
// stored keys are trusted only up to the first such letter.
template <class KeyOf, class Visit>
bool walkKey(xbase::WorkArea& wa, const char* tag, const std::string& wanted, KeyOf keyOf, Visit visit) {
  size_t ascii = 0;
  while (ascii < wanted.size() && static_cast<unsigned char>(wanted[ascii]) < 0x80) ++ascii;
  const std::string prefix = wanted.substr(0, ascii);
  wa.setOrder(tag);
  wa.seekKeyBytes(prefix);
  for (; !wa.eof(); wa.skip()) {
    const std::string key = keyOf();
    if (key.compare(0, prefix.size(), prefix) != 0) break;
    if (!wa.deleted() && key == wanted && visit()) return true;
  }
  return false;
}

}  // namespace v6common
