// Shared by fixtures_read_test.cpp and interop_test.cpp: running the
// independent readers and writers (Python dbfread and python-dbf, Perl XBase)
// and comparing their canonical text form (see canon.py) with ours.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "xbase/table.h"
#include "xbase/value.h"

namespace interop {

namespace fs = std::filesystem;

// Debian's interpreters, not whatever is first on PATH: the modules come
// from the Debian packages python3-dbf, python3-dbfread, libdbd-xbase-perl.
inline const char* kPython = "/usr/bin/python3";
inline const char* kPerl = "/usr/bin/perl";

inline fs::path scriptDir() { return fs::path(TESTS_DIR) / "xbase" / "interop"; }

inline std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out.push_back(c);
  }
  return out + "'";
}

struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs a shell command, capturing stdout and stderr.
inline RunResult run(const std::string& cmd) {
  static std::atomic<int> serial{0};
  fs::path errFile = fs::temp_directory_path() /
                     ("kr619_interop_err_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
  RunResult r;
  std::string full = cmd + " 2>" + quote(errFile.string());
  FILE* p = ::popen(full.c_str(), "r");
  if (!p) {
    r.err = "popen failed";
    return r;
  }
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(errFile, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  r.err = ss.str();
  std::error_code ec;
  fs::remove(errFile, ec);
  return r;
}

// -B: no __pycache__ in the source tree.
inline std::string python(const std::string& script, const std::string& args) {
  return std::string(kPython) + " -B " + quote((scriptDir() / script).string()) + " " + args;
}
inline std::string perl(const std::string& script, const std::string& args) {
  return std::string(kPerl) + " " + quote((scriptDir() / script).string()) + " " + args;
}

// The peers must be present: a missing one fails the test with the reason
// (CI installs them; skipping would hide that nothing was compared).
inline void requirePeers() {
  static const RunResult py = run(std::string(kPython) + " -c 'import dbf, dbfread'");
  static const RunResult pl = run(std::string(kPerl) + " -MXBase -e 1");
  ASSERT_EQ(py.status, 0) << kPython << " cannot import dbf and dbfread (Debian packages python3-dbf, "
                          << "python3-dbfread): " << py.err;
  ASSERT_EQ(pl.status, 0) << kPerl << " cannot load XBase (Debian package libdbd-xbase-perl): " << pl.err;
}

using TempDir = testsupport::TempDir;

// ---------------------------------------------------------------------------
// The canonical form of a table as our engine reads it through xbase::Table.

inline std::string escapeText(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

inline std::string hex(const std::string& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out.push_back(d[c >> 4]);
    out.push_back(d[c & 15]);
  }
  return out;
}

inline std::string shortest(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

inline std::string canonicalValue(const xbase::Table& t, const std::string& rec, int i, bool withMs) {
  const xbase::FieldDef& f = t.field(i);
  xbase::Value v = t.getValue(rec, i);
  if (v.isNull()) return "\\N";
  switch (v.type()) {
    case xbase::Value::Type::Text: return escapeText(v.str());
    case xbase::Value::Type::Binary: return hex(v.str());
    case xbase::Value::Type::Logical: return v.boolean() ? "T" : "F";
    case xbase::Value::Type::Date: return v.julian() ? xbase::dtos(v.julian()) : "";
    case xbase::Value::Type::DateTime: {
      if (!v.julian()) return "";
      int ms = v.msecs();
      char buf[32];
      if (withMs)
        std::snprintf(buf, sizeof buf, "%02d%02d%02d.%03d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60,
                      ms % 1000);
      else
        std::snprintf(buf, sizeof buf, "%02d%02d%02d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
      return xbase::dtos(v.julian()) + buf;
    }
    case xbase::Value::Type::Number: {
      if (f.type == 'N' || f.type == 'F') {
        std::string_view raw = t.rawField(rec, i);
        if (raw.find_first_not_of(' ') == std::string_view::npos) return "";
        char buf[128];
        std::snprintf(buf, sizeof buf, "%.*f", int(f.decimals), v.num());
        std::string s = buf;
        if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0.00"
        return s;
      }
      if (f.type == 'I') return std::to_string(static_cast<long long>(v.num()));
      return shortest(v.num());
    }
    case xbase::Value::Type::Null: return "\\N";
  }
  return {};
}

inline std::string headerLine(const xbase::Table& t) {
  std::string line = "recno\tdeleted";
  for (const auto& f : t.fields()) line += "\t" + f.name;
  return line;
}

// Every record, deleted ones included, in the canonical form.
inline std::string canonicalDump(xbase::Table& t, bool withMs = true) {
  std::string out = headerLine(t) + "\n";
  std::string rec;
  uint32_t n = t.recordCount();
  for (uint32_t r = 1; r <= n; ++r) {
    t.readRecord(r, rec);
    out += std::to_string(r) + "\t" + (xbase::Table::isDeleted(rec) ? "*" : "");
    for (int i = 0; i < static_cast<int>(t.fields().size()); ++i) out += "\t" + canonicalValue(t, rec, i, withMs);
    out += "\n";
  }
  return out;
}

inline std::string canonicalDump(const fs::path& dbf, bool withMs = true) {
  xbase::OpenOptions o;
  o.readOnly = true;
  auto t = xbase::Table::open(dbf, o);
  return canonicalDump(*t, withMs);
}

// ---------------------------------------------------------------------------
// Comparison, record by record and field by field.

inline std::vector<std::string> splitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < s.size()) {
    size_t nl = s.find('\n', pos);
    if (nl == std::string::npos) nl = s.size();
    lines.push_back(s.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}

inline std::vector<std::string> splitTabs(const std::string& s) {
  std::vector<std::string> cells;
  size_t pos = 0;
  while (true) {
    size_t tab = s.find('\t', pos);
    if (tab == std::string::npos) {
      cells.push_back(s.substr(pos));
      return cells;
    }
    cells.push_back(s.substr(pos, tab - pos));
    pos = tab + 1;
  }
}

inline bool sameNumber(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty() || a == "\\N" || b == "\\N") return a == b;
  char* ea = nullptr;
  char* eb = nullptr;
  double x = std::strtod(a.c_str(), &ea);
  double y = std::strtod(b.c_str(), &eb);
  return *ea == 0 && *eb == 0 && x == y;
}

struct CompareOptions {
  std::string what;            // for messages: "dbfread reading types.dbf"
  std::string skipFields;      // comma-separated names the peer cannot read
  size_t maxReports = 20;
};

// Compares two canonical dumps; `types` gives the field type of each column
// (B and Y compare by value, everything else as exact text). Returns one
// line per difference; empty when they agree.
inline std::vector<std::string> compare(const std::string& ours, const std::string& theirs,
                                        const std::vector<char>& types, const CompareOptions& opt) {
  std::vector<std::string> diffs;
  auto a = splitLines(ours), b = splitLines(theirs);
  if (a.empty() || b.empty()) {
    diffs.push_back(opt.what + ": empty output (ours " + std::to_string(a.size()) + " lines, theirs " +
                    std::to_string(b.size()) + ")");
    return diffs;
  }
  auto skip = [&](const std::string& name) {
    std::string list = "," + opt.skipFields + ",";
    return list.find("," + name + ",") != std::string::npos;
  };
  std::vector<std::string> names = splitTabs(a[0]);
  if (a[0] != b[0]) diffs.push_back(opt.what + ": header line differs: ours [" + a[0] + "] theirs [" + b[0] + "]");
  if (a.size() != b.size())
    diffs.push_back(opt.what + ": " + std::to_string(a.size() - 1) + " records ours, " + std::to_string(b.size() - 1) +
                    " theirs");
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 1; i < n && diffs.size() < opt.maxReports; ++i) {
    auto x = splitTabs(a[i]), y = splitTabs(b[i]);
    if (x.size() != y.size()) {
      diffs.push_back(opt.what + ": line " + std::to_string(i) + " has " + std::to_string(x.size()) +
                      " cells ours, " + std::to_string(y.size()) + " theirs:\n  ours   " + a[i] + "\n  theirs " + b[i]);
      continue;
    }
    for (size_t c = 0; c < x.size(); ++c) {
      std::string name = c < names.size() ? names[c] : std::to_string(c);
      if (c >= 2 && skip(name)) continue;
      char type = c >= 2 && c - 2 < types.size() ? types[c - 2] : 'C';
      bool same = (type == 'B' || type == 'Y') ? sameNumber(x[c], y[c]) : x[c] == y[c];
      if (!same)
        diffs.push_back(opt.what + ": record " + x[0] + " field " + name + ": ours [" + x[c] + "] theirs [" + y[c] +
                        "]");
    }
  }
  return diffs;
}

inline std::vector<char> fieldTypes(const fs::path& dbf) {
  xbase::OpenOptions o;
  o.readOnly = true;
  auto t = xbase::Table::open(dbf, o);
  std::vector<char> types;
  for (const auto& f : t->fields()) types.push_back(f.type);
  return types;
}

inline std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// The readers, by name: "dbfread", "python-dbf", "perl-xbase".
inline RunResult readWith(const std::string& reader, const fs::path& dbf, bool withMs = true) {
  std::string args = quote(dbf.string()) + (withMs ? " --ms" : "");
  if (reader == "dbfread") return run(python("dump_dbfread.py", args));
  if (reader == "python-dbf") return run(python("dump_pydbf.py", args));
  if (reader == "perl-xbase") return run(perl("dump_xbase.pl", args));
  return RunResult{-1, "", "unknown reader " + reader};
}

// Reads `dbf` with `reader` and expects exactly what our engine reads.
inline void expectReaderAgrees(const std::string& reader, const fs::path& dbf, const std::string& skipFields = {}) {
  RunResult r = readWith(reader, dbf);
  ASSERT_EQ(r.status, 0) << reader << " failed on " << dbf << ":\n" << r.err;
  std::string ours = canonicalDump(dbf);
  CompareOptions o;
  o.what = reader + " reading " + dbf.filename().string();
  o.skipFields = skipFields;
  auto diffs = compare(ours, r.out, fieldTypes(dbf), o);
  EXPECT_TRUE(diffs.empty()) << join(diffs);
}

// The header as header_dbfread.py prints it, from our TableHeader.
inline std::string headerText(const fs::path& dbf) {
  xbase::OpenOptions o;
  o.readOnly = true;
  auto t = xbase::Table::open(dbf, o);
  const xbase::TableHeader& h = t->header();
  char buf[128];
  std::string out;
  std::snprintf(buf, sizeof buf, "type 0x%02X\nrecords %u\nheader_length %u\nrecord_length %u\n", h.type,
                h.recordCount, h.headerLength, h.recordLength);
  out += buf;
  std::snprintf(buf, sizeof buf, "last_update %04d-%02d-%02d\ncodepage_mark 0x%02X\n", h.year, h.month, h.day,
                h.codepageMark);
  out += buf;
  for (const auto& f : h.allFields) {
    std::snprintf(buf, sizeof buf, "field %s %c %d %d\n", f.name.c_str(), f.type, int(f.width), int(f.decimals));
    out += buf;
  }
  return out;
}

// Differences between our reading of the header (type, count, lengths,
// codepage mark, every descriptor, and with `withDate` the last-update date)
// and dbfread's.
inline std::vector<std::string> headerDiffs(const fs::path& dbf, bool withDate) {
  RunResult r = run(python("header_dbfread.py", quote(dbf.string())));
  if (r.status != 0) return {"dbfread cannot read the header of " + dbf.string() + ":\n" + r.err};
  auto ours = splitLines(headerText(dbf)), theirs = splitLines(r.out);
  std::vector<std::string> diffs;
  for (size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
    std::string a = i < ours.size() ? ours[i] : "(none)", b = i < theirs.size() ? theirs[i] : "(none)";
    if (!withDate && a.rfind("last_update ", 0) == 0 && b.rfind("last_update ", 0) == 0) continue;
    if (a != b) diffs.push_back(dbf.filename().string() + " header: ours [" + a + "] dbfread [" + b + "]");
  }
  return diffs;
}

inline void expectHeaderAgrees(const fs::path& dbf, bool withDate = false) {
  auto diffs = headerDiffs(dbf, withDate);
  EXPECT_TRUE(diffs.empty()) << join(diffs);
}

}  // namespace interop
