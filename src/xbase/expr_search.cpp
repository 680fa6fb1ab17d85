// Searching text for text (AT(), $, STRTRAN()) in linear time: a plain
// search can take length × length steps when the texts repeat (a needle of
// blanks and an "x" in a text of blanks), which a crafted expression asks
// for on purpose.
// FORMAT.md, "Key and FOR expressions".
#include "xbase/expr_impl.h"

namespace xbase::expr {

namespace {

// Below this many steps a plain search is the faster one.
constexpr size_t kPlainSteps = 4096;

}  // namespace

TextSearch::TextSearch(const ExprContext& c, std::string_view needle, std::string_view hay, const char* what)
    : needle_(needle), hay_(hay) {
  // Every byte of both is looked at a bounded number of times.
  Meter::charge(c, needle.size() + hay.size(), what);
}

size_t TextSearch::next(size_t from) {
  const size_t m = needle_.size(), n = hay_.size();
  if (m == 0 || from > n || m > n - from) return std::string_view::npos;
  if (m == 1 || m * (n - from) <= kPlainSteps) return hay_.find(needle_, from);
  if (border_.empty()) {
    // border_[j]: the length of the longest proper prefix of the needle's
    // first j bytes that is also their suffix.
    border_.assign(m + 1, 0);
    for (size_t j = 1, k = 0; j < m; ++j) {
      while (k > 0 && needle_[j] != needle_[k]) k = border_[k];
      if (needle_[j] == needle_[k]) ++k;
      border_[j + 1] = static_cast<uint32_t>(k);
    }
    at_ = matched_ = 0;
  }
  // Keep what is matched so far when it starts at `from` or later.
  if (from > at_) {
    at_ = from;
    matched_ = 0;
  }
  while (matched_ > 0 && at_ - matched_ < from) matched_ = border_[matched_];
  while (at_ < n) {
    while (matched_ > 0 && hay_[at_] != needle_[matched_]) matched_ = border_[matched_];
    if (hay_[at_] == needle_[matched_]) ++matched_;
    ++at_;
    if (matched_ == m) {
      size_t p = at_ - m;
      matched_ = border_[m];
      return p;
    }
  }
  return std::string_view::npos;
}

}  // namespace xbase::expr
