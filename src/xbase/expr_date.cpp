// Dates and times in expressions: DTOS(), DTOC() and TTOC() text, and date
// arithmetic.
// FORMAT.md, "Key and FOR expressions".
#include <cmath>

#include "xbase/expr_impl.h"

namespace xbase {
namespace expr {

namespace {

// Writes dates and times as text for key expressions and does the arithmetic on them. A day number
// of zero or less is the empty date: it prints as blanks of the usual width and arithmetic returns
// it unchanged. DateTextNode evaluates its arguments and picks one of the append functions, which
// write straight into the caller's string. The factories at the end build that node for each of
// the three functions.
void appendDigits(std::string& out, int v, int width) {
  char buf[12];
  // Filled from the right, so short numbers get leading zeros and digits beyond the width are
  // dropped: 7 in width 2 gives "07". The width must fit buf.
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = char('0' + v % 10);
    v /= 10;
  }
  out.append(buf, size_t(width));
}

void appendDtos(std::string& out, int32_t jdn) {
  if (jdn <= 0) {
    // Blanks keep the key's width fixed and sort before any digit.
    out.append(8, ' ');
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  appendDigits(out, y % 10000, 4);
  appendDigits(out, m, 2);
  appendDigits(out, d, 2);
}

void appendClock(std::string& out, int secs, bool twelve) {
  int h = secs / 3600;
  // Hours 0 and 12 both show as 12: 1500 seconds gives "12:25:00 AM".
  if (twelve) appendDigits(out, h % 12 == 0 ? 12 : h % 12, 2);
  else appendDigits(out, h, 2);
  out += ':';
  appendDigits(out, secs / 60 % 60, 2);
  out += ':';
  appendDigits(out, secs % 60, 2);
  if (twelve) out += h < 12 ? " AM" : " PM";
}

}  // namespace

// Month first, so this text does not sort by date across years as the DTOS form does.
void appendDtoc(std::string& out, int32_t jdn) {
  if (jdn <= 0) {
    out += "  /  /    ";
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  appendDigits(out, m, 2);
  out += '/';
  appendDigits(out, d, 2);
  out += '/';
  appendDigits(out, y % 10000, 4);
}

// TTOC(t, mode): 0 "MM/DD/YYYY hh:mm:ss AM", 1 "YYYYMMDDhhmmss",
// 2 "hh:mm:ss AM", 3 "YYYY-MM-DDThh:mm:ss". The empty value gives blanks
// of the same width.
void appendTtoc(std::string& out, const Value& v, int mode) {
  int32_t jdn;
  int secs;
  splitStamp(v, jdn, secs);
  if (v.julian() <= 0) {
    switch (mode) {
      case 1: out.append(14, ' '); break;
      case 2: out += "  :  :     "; break;
      case 3: out.append(19, ' '); break;
      default: out += "  /  /       :  :     "; break;
    }
    return;
  }
  int y, m, d;
  civilFromJulian(jdn, y, m, d);
  switch (mode) {
    case 1:
      appendDtos(out, jdn);
      appendDigits(out, secs / 3600, 2);
      appendDigits(out, secs / 60 % 60, 2);
      appendDigits(out, secs % 60, 2);
      break;
    case 2: appendClock(out, secs, true); break;
    case 3:
      appendDigits(out, y % 10000, 4);
      out += '-';
      appendDigits(out, m, 2);
      out += '-';
      appendDigits(out, d, 2);
      out += 'T';
      appendClock(out, secs, false);
      break;
    default:
      appendDtoc(out, jdn);
      out += ' ';
      appendClock(out, secs, true);
      break;
  }
}

Value addDays(const Value& d, double n) {
  if (d.julian() <= 0) return d;  // the empty date stays empty
  // The fraction is dropped toward zero: 1.9 adds one day and -1.9 takes one away.
  double j = double(d.julian()) + std::trunc(n);
  // Written as a negated range so that NaN, which fails every comparison, is caught too. It also
  // keeps the cast to int32_t within range.
  if (!(j > 0 && j < 1e8)) overflow("+");
  return Value::date(int32_t(j));
}

Value addSeconds(const Value& t, double s) {
  if (t.julian() <= 0) return t;
  // Whole milliseconds are the unit, so 1.0006 seconds counts as 1001.
  double ms = std::round(s * 1000);
  if (!(std::fabs(ms) < 1e17)) overflow("+");
  int64_t total = stampOf(t) + int64_t(ms);
  // Less than one day's worth would mean day number 0 or below, which stands for the empty date.
  if (total < kMsPerDay) overflow("+");
  return Value::dateTime(int32_t(total / kMsPerDay), int32_t(total % kMsPerDay));
}

namespace {

// DTOS(), DTOC(), TTOC().
class DateTextNode : public TextNode {
 public:
  enum Kind { Dtos, Dtoc, Ttoc };
  DateTextNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    // A null argument makes the result null, reported as false before anything is appended.
    if (v.isNull()) return false;
    if (!isDateLike(v)) mismatch(name);
    double mode = 0;
    if (kids.size() > 1 && !numArg(*kids[1], c, mode, name)) return false;
    // Marks where this node's own text begins, as out may already hold earlier parts of the key.
    size_t from = out.size();
    switch (kind_) {
      case Dtos: appendDtos(out, v.julian()); break;
      case Dtoc:
        // DTOC(d, 1) gives the DTOS form; any other mode gives the slashed date.
        if (toInt(mode) == 1) appendDtos(out, v.julian());
        else appendDtoc(out, v.julian());
        break;
      case Ttoc: {
        int m = toInt(mode);
        // Modes outside 1 to 3 fall back to the full form, so 7 acts as 0.
        appendTtoc(out, v, m >= 1 && m <= 3 ? m : 0);
        break;
      }
    }
    wrote(c, out, from, name);
    return true;
  }

 private:
  Kind kind_;
};

}  // namespace

// The argument count is not checked here, and appendText reads kids[0], so args must hold at least
// one node.
NodePtr makeDtos(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<DateTextNode>(name, std::move(args), DateTextNode::Dtos);
}
NodePtr makeDtoc(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<DateTextNode>(name, std::move(args), DateTextNode::Dtoc);
}
NodePtr makeTtoc(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<DateTextNode>(name, std::move(args), DateTextNode::Ttoc);
}

}  // namespace expr
}  // namespace xbase
