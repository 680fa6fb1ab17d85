// The text functions: UPPER(), LEFT(), PADR(), ALLTRIM(), REPLICATE(),
// STRTRAN(), BINTOC() and their kin, each writing into the caller's buffer.
// FORMAT.md, "Key and FOR expressions".
#include <algorithm>
#include <cmath>

#include "xbase/expr_impl.h"

namespace xbase {
namespace expr {

namespace {

// A value shown as text (PADL() of a number and the like).
void appendAsText(const ExprContext& c, std::string& out, const Value& v, const char* what) {
  size_t from = out.size();
  switch (v.type()) {
    case Type::Text:
    case Type::Binary: appendBytes(c, out, v.str(), what); return;
    case Type::Number: appendNumberText(out, v.num()); break;
    case Type::Logical: out += v.boolean() ? ".T." : ".F."; break;
    case Type::Date: appendDtoc(out, v.julian()); break;
    case Type::DateTime: appendTtoc(out, v, 0); break;
    case Type::Null: out += ".NULL."; break;
  }
  wrote(c, out, from, what);
}

class CaseNode : public TextNode {
 public:
  CaseNode(const char* n, std::vector<NodePtr> k, bool up) : TextNode(n, std::move(k)), up_(up) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    const Codepage& cp = c.codepage();
    for (size_t i = s; i < out.size(); ++i) {
      auto b = static_cast<uint8_t>(out[i]);
      out[i] = static_cast<char>(up_ ? cp.upperByte(b) : cp.lowerByte(b));
    }
    return true;
  }

 private:
  bool up_;
};

// LEFT(), RIGHT(), SUBSTR().
class SliceNode : public TextNode {
 public:
  enum Kind { Left, Right, Substr };
  SliceNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double a = 0, b = 0;
    if (!numArg(*kids[1], c, a, name)) return false;
    bool hasLen = kids.size() > 2;
    if (hasLen && !numArg(*kids[2], c, b, name)) return false;
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    long len = long(out.size() - s);
    long from = 0, count = len;
    int n = toInt(a);
    switch (kind_) {
      case Left: count = std::clamp<long>(n, 0, len); break;
      case Right:
        count = std::clamp<long>(n, 0, len);
        from = len - count;
        break;
      case Substr:
        // 0 counts as 1; a negative start counts from the end.
        from = n > 0 ? n - 1 : (n == 0 ? 0 : std::max<long>(0, len + n));
        if (from > len) from = len;
        count = len - from;
        if (hasLen) count = std::clamp<long>(toInt(b), 0, count);
        break;
    }
    out.resize(s + size_t(from + count));
    out.erase(s, size_t(from));
    return true;
  }

 private:
  Kind kind_;
};

// PADR(), PADL(), PADC(): any value, shown as text, padded or cut to n.
class PadNode : public TextNode {
 public:
  PadNode(const char* n, std::vector<NodePtr> k, char side) : TextNode(n, std::move(k)), side_(side) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double n;
    if (!numArg(*kids[1], c, n, name)) return false;
    char fill = ' ';
    if (kids.size() > 2) {
      Value tf;
      const Value& f = get(*kids[2], c, tf);
      if (f.isNull()) return false;
      if (!isStr(f)) mismatch(name);
      if (!f.str().empty()) fill = f.str()[0];
    }
    size_t s = out.size();
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    if (v.isNull()) return false;
    appendAsText(c, out, v, name);
    size_t have = out.size() - s;
    size_t width = n < 1 ? 0 : (n < double(have) ? size_t(n) : have + roomFor(c, out, n - double(have), name));
    if (have >= width) {
      out.resize(s + width);
      return true;
    }
    size_t extra = width - have;
    size_t before = side_ == 'R' ? 0 : (side_ == 'L' ? extra : extra / 2);
    out.append(extra - before, fill);
    if (before) out.insert(s, before, fill);
    return true;
  }

 private:
  char side_;
};

// ALLTRIM(), LTRIM(), RTRIM()/TRIM(): blanks only.
class TrimNode : public TextNode {
 public:
  TrimNode(const char* n, std::vector<NodePtr> k, bool left, bool right)
      : TextNode(n, std::move(k)), left_(left), right_(right) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    size_t s = out.size();
    if (!kids[0]->appendText(c, out, name)) return false;
    if (right_) {
      size_t e = out.size();
      while (e > s && out[e - 1] == ' ') --e;
      out.resize(e);
    }
    if (left_) {
      size_t p = s;
      while (p < out.size() && out[p] == ' ') ++p;
      out.erase(s, p - s);
    }
    return true;
  }

 private:
  bool left_, right_;
};

// SPACE(), REPLICATE(), CHR().
class RepeatNode : public TextNode {
 public:
  enum Kind { Space, Replicate, Chr };
  RepeatNode(const char* n, std::vector<NodePtr> k, Kind kind) : TextNode(n, std::move(k)), kind_(kind) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double n;
    if (kind_ == Chr) {
      if (!numArg(*kids[0], c, n, name)) return false;
      makeRoom(c, out, 1, name);
      out += static_cast<char>(toInt(n) & 0xFF);
      return true;
    }
    if (!numArg(*kids[kind_ == Space ? 0 : 1], c, n, name)) return false;
    if (kind_ == Space) {
      out.append(roomFor(c, out, n, name), ' ');
      return true;
    }
    Value tv;
    const Value& v = get(*kids[0], c, tv);
    if (v.isNull()) return false;
    if (!isStr(v)) mismatch(name);
    if (n >= 1 && !v.str().empty()) {
      size_t times = roomFor(c, out, std::floor(n) * double(v.str().size()), name) / v.str().size();
      for (size_t i = 0; i < times; ++i) out += v.str();
    }
    return true;
  }

 private:
  Kind kind_;
};

// STRTRAN(s, find [, repl [, start [, count]]]) and CHRTRAN(s, from, to).
class TranNode : public TextNode {
 public:
  TranNode(const char* n, std::vector<NodePtr> k, bool chr) : TextNode(n, std::move(k)), chr_(chr) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    Value t[3];
    for (size_t i = 0; i < 3 && i < kids.size(); ++i) {
      t[i] = kids[i]->eval(c);
      if (t[i].isNull()) return false;
      if (!isStr(t[i])) mismatch(name);
    }
    const std::string& s = t[0].str();
    const std::string& a = t[1].str();
    const std::string& b = t[2].str();  // empty when not given
    if (chr_) {
      // Each byte's fate from a table: the first place it has in `a`.
      int to[256];
      std::fill(std::begin(to), std::end(to), -1);
      for (size_t i = a.size(); i-- > 0;) to[static_cast<uint8_t>(a[i])] = i < b.size() ? static_cast<uint8_t>(b[i]) : 256;
      makeRoom(c, out, s.size(), name);
      for (char ch : s) {
        int t = to[static_cast<uint8_t>(ch)];
        if (t < 0) out += ch;
        else if (t < 256) out += static_cast<char>(t);
      }
      return true;
    }
    double first = 1, count = -1;
    if (kids.size() > 3 && !numArg(*kids[3], c, first, name)) return false;
    if (kids.size() > 4 && !numArg(*kids[4], c, count, name)) return false;
    if (a.empty()) {
      appendBytes(c, out, s, name);
      return true;
    }
    TextSearch search(c, a, s, name);
    long seen = 0, done = 0;
    size_t i = 0;
    while (i < s.size()) {
      size_t p = search.next(i);
      if (p == std::string::npos) break;
      ++seen;
      bool replace = seen >= first && (count < 0 || done < count);
      std::string_view with = replace ? std::string_view(b) : std::string_view(a);
      makeRoom(c, out, p - i + with.size(), name);
      out.append(s, i, p - i);
      out += with;
      done += replace;
      i = p + a.size();
    }
    appendBytes(c, out, std::string_view(s).substr(i), name);
    return true;
  }

 private:
  bool chr_;
};

// BINTOC(n [, size]): a signed integer in `size` bytes, most significant
// first with the sign bit flipped, so that byte order is numeric order.
class BintocNode : public TextNode {
 public:
  BintocNode(const char* n, std::vector<NodePtr> k) : TextNode(n, std::move(k)) {}
  bool appendText(const ExprContext& c, std::string& out, const char*) const override {
    double v, size = 4;
    if (!numArg(*kids[0], c, v, name)) return false;
    if (kids.size() > 1 && !numArg(*kids[1], c, size, name)) return false;
    int bytes = toInt(size);
    if (bytes != 1 && bytes != 2 && bytes != 4) mismatch(name);
    double lim = std::ldexp(1.0, bytes * 8 - 1);
    double t = std::trunc(v);
    if (!(t >= -lim && t < lim)) overflow(name);
    auto u = static_cast<uint32_t>(static_cast<int64_t>(t)) ^ (1u << (bytes * 8 - 1));
    makeRoom(c, out, size_t(bytes), name);
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((u >> (i * 8)) & 0xFF);
    return true;
  }
};

template <class T, auto... Extra>
NodePtr make(const char* name, std::vector<NodePtr>&& args) {
  return std::make_unique<T>(name, std::move(args), Extra...);
}

}  // namespace

NodePtr makeUpper(const char* n, std::vector<NodePtr>&& a) { return make<CaseNode, true>(n, std::move(a)); }
NodePtr makeLower(const char* n, std::vector<NodePtr>&& a) { return make<CaseNode, false>(n, std::move(a)); }
NodePtr makeLeft(const char* n, std::vector<NodePtr>&& a) { return make<SliceNode, SliceNode::Left>(n, std::move(a)); }
NodePtr makeRight(const char* n, std::vector<NodePtr>&& a) { return make<SliceNode, SliceNode::Right>(n, std::move(a)); }
NodePtr makeSubstr(const char* n, std::vector<NodePtr>&& a) {
  return make<SliceNode, SliceNode::Substr>(n, std::move(a));
}
NodePtr makePadR(const char* n, std::vector<NodePtr>&& a) { return make<PadNode, 'R'>(n, std::move(a)); }
NodePtr makePadL(const char* n, std::vector<NodePtr>&& a) { return make<PadNode, 'L'>(n, std::move(a)); }
NodePtr makePadC(const char* n, std::vector<NodePtr>&& a) { return make<PadNode, 'C'>(n, std::move(a)); }
NodePtr makeAllTrim(const char* n, std::vector<NodePtr>&& a) { return make<TrimNode, true, true>(n, std::move(a)); }
NodePtr makeLTrim(const char* n, std::vector<NodePtr>&& a) { return make<TrimNode, true, false>(n, std::move(a)); }
NodePtr makeRTrim(const char* n, std::vector<NodePtr>&& a) { return make<TrimNode, false, true>(n, std::move(a)); }
NodePtr makeSpace(const char* n, std::vector<NodePtr>&& a) {
  return make<RepeatNode, RepeatNode::Space>(n, std::move(a));
}
NodePtr makeReplicate(const char* n, std::vector<NodePtr>&& a) {
  return make<RepeatNode, RepeatNode::Replicate>(n, std::move(a));
}
NodePtr makeChr(const char* n, std::vector<NodePtr>&& a) { return make<RepeatNode, RepeatNode::Chr>(n, std::move(a)); }
NodePtr makeStrTran(const char* n, std::vector<NodePtr>&& a) { return make<TranNode, false>(n, std::move(a)); }
NodePtr makeChrTran(const char* n, std::vector<NodePtr>&& a) { return make<TranNode, true>(n, std::move(a)); }
NodePtr makeBintoc(const char* n, std::vector<NodePtr>&& a) { return make<BintocNode>(n, std::move(a)); }

}  // namespace expr
}  // namespace xbase
