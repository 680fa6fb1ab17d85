// xbase: look after xBase tables from the command line.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "port/system.h"
#include "textform.h"
#include "xbase/datasession.h"
#include "xbase/error.h"
#include "xbase/strings.h"

namespace fs = std::filesystem;
using namespace xbase;
using xbasetool::formatValue;
using xbasetool::parseValue;

namespace {

const char* kUsage =
    "usage: xbase COMMAND FILE [ARGS]\n"
    "  info FILE                          header, codepage, counts and fields\n"
    "  dump FILE [--deleted] [--fields A,B] [--order TAG]\n"
    "                                     records, tab-separated, in UTF-8\n"
    "  append FILE NAME=VALUE ...         prints the new record number\n"
    "  set FILE RECNO NAME=VALUE ...\n"
    "  delete FILE RECNO | recall FILE RECNO\n"
    "  create FILE NAME:TYPE:LEN[:DEC][:null] ...\n"
    "  tags FILE                          name, expression, FOR, options, keys\n"
    "  seek FILE TAG KEY [--exact]        the record landed on, or EOF\n"
    "  index FILE TAG EXPR [--for EXPR] [--unique | --candidate] [--descending]\n"
    "  delete-tag FILE TAG | reindex FILE | check FILE\n"
    "  repair FILE [--yes]                the record count set to the records present,\n"
    "                                     keys rebuilt; --yes to drop what the file lacks\n"
    "Values: text as UTF-8 with \\t \\n \\r \\\\ escapes, dates YYYYMMDD, datetimes\n"
    "YYYYMMDDhhmmss, logicals T or F, binary as hex, \\N for null.\n"
    "Exit status: 0 done, 1 wrong call (and for check: a problem found), 2 engine error.\n";

struct Usage : std::runtime_error {
  using std::runtime_error::runtime_error;
};

uint32_t parseRecno(const std::string& s) {
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 10);
  if (s.empty() || *end || v == 0 || v > 0xFFFFFFFFul) throw Usage("'" + s + "' is not a record number");
  return static_cast<uint32_t>(v);
}

std::vector<std::pair<std::string, Value>> assignments(WorkArea& wa, const std::vector<std::string>& args, size_t from) {
  std::vector<std::pair<std::string, Value>> out;
  for (size_t i = from; i < args.size(); ++i) {
    auto eq = args[i].find('=');
    if (eq == std::string::npos || eq == 0) throw Usage("expected NAME=VALUE, got '" + args[i] + "'");
    std::string name = args[i].substr(0, eq);
    int idx = wa.fieldIndex(name);
    try {
      out.emplace_back(name, parseValue(wa.table().field(idx), args[i].substr(eq + 1)));
    } catch (const std::invalid_argument& e) {
      throw Usage(e.what());
    }
  }
  return out;
}

std::string hexFlags(uint8_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", v);
  return buf;
}

int cmdInfo(WorkArea& wa) {
  Table& t = wa.table();
  const TableHeader& h = t.header();
  std::cout << "file\t" << t.path().string() << "\n"
            << "type\t" << hexFlags(h.type) << "\n"
            << "codepage\t" << t.codepage().number() << " (mark " << hexFlags(h.codepageMark) << ")\n"
            << "records\t" << t.recordCount() << "\n";
  // Records of an append cut short before its count are counted; say so.
  if (RecordCounts c = t.counts(); c.header != c.whole) std::cout << "header count\t" << c.header << "\n";
  std::cout << "header length\t" << h.headerLength << "\n"
            << "record length\t" << h.recordLength << "\n"
            << "flags\t" << hexFlags(h.flags);
  if (h.flags & kHasStructuralIndex) std::cout << " structural-index";
  if (h.flags & kHasMemo) std::cout << " memo";
  if (h.flags & kIsDatabaseTable) std::cout << " database";
  std::cout << "\n";
  char date[16];
  std::snprintf(date, sizeof date, "%04d%02d%02d", h.year, h.month, h.day);
  std::cout << "last update\t" << date << "\n";
  if (t.readOnly()) std::cout << "read-only\tyes\n";
  std::cout << "fields\t" << h.fields.size() << "\n";
  for (const auto& f : h.allFields) {
    std::cout << f.name << "\t" << f.type << "\t" << int(f.width) << "\t" << int(f.decimals);
    std::string fl;
    if (f.system()) fl += " system";
    if (f.nullable()) fl += " null";
    if (f.binary()) fl += " binary";
    if ((f.flags & kFieldAutoinc) == kFieldAutoinc) fl += " autoinc";
    std::cout << "\t" << (fl.empty() ? "" : fl.substr(1)) << "\n";
  }
  return 0;
}

bool blankNumeric(const Table& t, const std::string& rec, int i) {
  const FieldDef& f = t.field(i);
  if (f.type != 'N' && f.type != 'F') return false;
  return trim(t.rawField(rec, i)).empty();
}

void printRecord(WorkArea& wa, const std::vector<int>& cols) {
  const Table& t = wa.table();
  std::cout << wa.recno() << '\t' << (wa.deleted() ? "*" : "");
  for (int i : cols) std::cout << '\t' << formatValue(t.field(i), wa.get(i), blankNumeric(t, wa.record(), i));
  std::cout << '\n';
}

std::vector<int> columns(WorkArea& wa, const std::string& list) {
  std::vector<int> cols;
  if (list.empty()) {
    for (size_t i = 0; i < wa.fields().size(); ++i) cols.push_back(static_cast<int>(i));
    return cols;
  }
  std::stringstream ss(list);
  std::string name;
  while (std::getline(ss, name, ',')) cols.push_back(wa.fieldIndex(name));
  return cols;
}

void printHeaderLine(WorkArea& wa, const std::vector<int>& cols) {
  std::cout << "recno\tdeleted";
  for (int i : cols) std::cout << '\t' << wa.table().field(i).name;
  std::cout << '\n';
}

int cmdDump(WorkArea& wa, DataSession& s, const std::vector<std::string>& args) {
  bool deleted = false;
  std::string fields, order;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--deleted") deleted = true;
    else if (args[i] == "--fields" && i + 1 < args.size()) fields = args[++i];
    else if (args[i] == "--order" && i + 1 < args.size()) order = args[++i];
    else throw Usage("unknown option '" + args[i] + "'");
  }
  s.setDeletedHidden(!deleted);
  std::vector<int> cols = columns(wa, fields);
  wa.setOrder(order);
  printHeaderLine(wa, cols);
  for (wa.goTop(); !wa.eof(); wa.skip(1)) printRecord(wa, cols);
  return 0;
}

std::string optionsText(const TagOptions& o) {
  std::string s;
  if (o.unique) s += " unique";
  if (o.candidate) s += " candidate";
  if (o.descending) s += " descending";
  return s.empty() ? "" : s.substr(1);
}

int cmdTags(WorkArea& wa) {
  StructuralIndex* idx = wa.index();
  std::cout << "tag\texpression\tfor\toptions\tkeys\n";
  if (!idx) return 0;
  for (int i = 0; i < idx->tagCount(); ++i) {
    const TagInfo& t = idx->tagInfo(i);
    std::cout << t.name << '\t' << t.expression << '\t' << t.forClause << '\t' << optionsText(t.options) << '\t'
              << idx->keyCount(i) << '\n';
  }
  return 0;
}

int cmdSeek(WorkArea& wa, DataSession& s, const std::vector<std::string>& args) {
  if (args.size() < 4) throw Usage("seek needs FILE TAG KEY");
  bool exact = false;
  for (size_t i = 4; i < args.size(); ++i) {
    if (args[i] == "--exact") exact = true;
    else throw Usage("unknown option '" + args[i] + "'");
  }
  s.setDeletedHidden(true);
  wa.setOrder(args[2]);
  const TagInfo& info = wa.index()->tagInfo(wa.index()->findTag(args[2]));
  Value key;
  try {
    key = xbasetool::parseKey(info.keyType, info.name, args[3]);
  } catch (const std::invalid_argument& e) {
    throw Usage(e.what());
  }
  wa.seek(key, exact);
  if (wa.eof()) {
    std::cout << "EOF\n";
    return 0;
  }
  std::vector<int> cols = columns(wa, "");
  printHeaderLine(wa, cols);
  printRecord(wa, cols);
  return 0;
}

int cmdIndex(WorkArea& wa, const std::vector<std::string>& args) {
  if (args.size() < 4) throw Usage("index needs FILE TAG EXPR");
  TagOptions o;
  std::string forClause;
  for (size_t i = 4; i < args.size(); ++i) {
    if (args[i] == "--for" && i + 1 < args.size()) forClause = args[++i];
    else if (args[i] == "--unique") o.unique = true;
    else if (args[i] == "--candidate") o.candidate = true;
    else if (args[i] == "--descending") o.descending = true;
    else throw Usage("unknown option '" + args[i] + "'");
  }
  if (o.unique && o.candidate) throw Usage("--unique and --candidate exclude each other");
  StructuralIndex* idx = wa.index();
  std::unique_ptr<StructuralIndex> created;
  if (!idx) {
    fs::path cdx = wa.table().path();
    cdx.replace_extension(".cdx");
    created = StructuralIndex::create(cdx, wa.table());
    idx = created.get();
  }
  idx->createTag(args[2], args[3], forClause, o);
  return 0;
}

int cmdCheck(WorkArea& wa) {
  std::vector<std::string> report = wa.table().check();
  bool ok = report.empty();
  if (wa.index()) ok = wa.index()->check(report) && ok;
  for (const auto& line : report) std::cout << line << '\n';
  if (!ok) return 1;
  if (wa.index())
    std::cout << "ok: " << wa.index()->tagCount() << " tags sound\n";
  else
    std::cout << "ok: no structural index\n";
  return 0;
}

// Brings the count to the records present and rebuilds the keys; what
// only a cut can mend (records the header counts that are not there, the
// bytes of a partial record) is dropped with --yes alone.
int cmdRepair(WorkArea& wa, const std::vector<std::string>& args) {
  bool yes = false;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--yes") yes = true;
    else throw Usage("unknown option '" + args[i] + "'");
  }
  Table& t = wa.table();
  std::vector<std::string> drops = t.repairDrops();
  if (!drops.empty()) {
    std::cout << (yes ? "dropped:" : "repair would drop:") << '\n';
    for (const auto& d : drops) std::cout << "  " << d << '\n';
    if (!yes) {
      std::cout << "nothing changed; run again with --yes to drop it\n";
      return 1;
    }
  }
  RecordCounts before = t.counts();
  t.repair();
  if (before.whole > before.header)
    std::cout << "records " << before.header + 1 << " to " << before.whole << " counted\n";
  if (wa.index()) {
    wa.index()->reindex();
    std::cout << "keys rebuilt: " << wa.index()->tagCount() << " tags\n";
  }
  wa.goTop();
  std::cout << "ok: " << t.recordCount() << " records\n";
  return 0;
}

int cmdCreate(const std::vector<std::string>& args) {
  if (args.size() < 3) throw Usage("create needs FILE and at least one NAME:TYPE:LEN");
  std::vector<FieldSpec> specs;
  for (size_t i = 2; i < args.size(); ++i) {
    std::vector<std::string> parts;
    std::stringstream ss(args[i]);
    std::string p;
    while (std::getline(ss, p, ':')) parts.push_back(p);
    if (parts.size() < 2 || parts[1].size() != 1) throw Usage("expected NAME:TYPE:LEN[:DEC][:null], got '" + args[i] + "'");
    FieldSpec f;
    f.name = parts[0];
    f.type = parts[1][0];
    size_t k = 2;
    auto number = [&](const std::string& s) {
      char* end = nullptr;
      long v = std::strtol(s.c_str(), &end, 10);
      if (s.empty() || *end) throw Usage("'" + s + "' is not a number in '" + args[i] + "'");
      return static_cast<int>(v);
    };
    if (k < parts.size() && parts[k] != "null" && parts[k] != "binary") f.width = number(parts[k++]);
    if (k < parts.size() && parts[k] != "null" && parts[k] != "binary") f.decimals = number(parts[k++]);
    for (; k < parts.size(); ++k) {
      if (parts[k] == "null") f.nullable = true;
      else if (parts[k] == "binary") f.binary = true;
      else throw Usage("unexpected '" + parts[k] + "' in '" + args[i] + "'");
    }
    specs.push_back(f);
  }
  Table::create(port::pathFromUtf8(args[1]), specs);
  return 0;
}

int run(const std::vector<std::string>& args) {
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << kUsage;
    return args.empty() ? 1 : 0;
  }
  const std::string& cmd = args[0];
  if (args.size() < 2) throw Usage(cmd + " needs a FILE");
  if (cmd == "create") return cmdCreate(args);

  DataSession s;
  bool reading = cmd == "info" || cmd == "dump" || cmd == "tags" || cmd == "seek";
  UseOptions opts;
  opts.readOnly = reading;
  opts.allowMissingIndex = cmd == "info" || cmd == "dump";
  // Check and repair look at a table cut short; repair needs it alone.
  opts.allowShortFile = cmd == "check" || cmd == "repair";
  opts.exclusive = cmd == "repair";
  WorkArea& wa = s.usePath(port::pathFromUtf8(args[1]), "T", opts);

  if (cmd == "info") return cmdInfo(wa);
  if (cmd == "dump") return cmdDump(wa, s, args);
  if (cmd == "tags") return cmdTags(wa);
  if (cmd == "seek") return cmdSeek(wa, s, args);
  // Changing tags needs the table to ourselves for a moment: the file lock.
  if (cmd == "index" || cmd == "delete-tag" || cmd == "reindex") {
    if (!wa.lockFile()) throw Error(kFileLocked, "table is in use by another user; cannot lock it", args[1]);
  }
  if (cmd == "index") return cmdIndex(wa, args);
  if (cmd == "check") return cmdCheck(wa);
  if (cmd == "repair") return cmdRepair(wa, args);
  if (cmd == "reindex") {
    if (wa.index()) wa.index()->reindex();
    return 0;
  }
  if (cmd == "delete-tag") {
    if (args.size() < 3) throw Usage("delete-tag needs FILE TAG");
    if (!wa.index()) throw Error(kTagNotFound, "index tag " + upper(args[2]) + " is not found", args[1]);
    wa.index()->deleteTag(args[2]);
    return 0;
  }
  if (cmd == "append") {
    auto values = assignments(wa, args, 2);
    wa.append(values);
    std::cout << wa.recno() << '\n';
    return 0;
  }
  if (cmd == "set" || cmd == "delete" || cmd == "recall") {
    if (args.size() < 3) throw Usage(cmd + " needs FILE RECNO");
    uint32_t recno = parseRecno(args[2]);
    if (cmd != "set" && args.size() > 3) throw Usage(cmd + " takes FILE RECNO only");
    wa.go(recno);
    if (cmd == "set") wa.replace(assignments(wa, args, 3));
    else if (cmd == "delete") wa.deleteRecord();
    else wa.recall();
    return 0;
  }
  throw Usage("unknown command '" + cmd + "'");
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // The same bytes on every platform: UTF-8 arguments, lines ending in LF.
  port::useBinaryStandardStreams();
  std::vector<std::string> args = port::arguments(argc, argv);
  args.erase(args.begin());
  try {
    return run(args);
  } catch (const Usage& e) {
    std::cerr << "xbase: " << e.what() << "\n" << kUsage;
    return 1;
  } catch (const Error& e) {
    std::cout.flush();
    std::cerr << "xbase: error " << e.code() << ": " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "xbase: error: " << e.what() << "\n";
    return 2;
  }
}
