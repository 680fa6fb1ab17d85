// A small garden database and program folder in a scratch folder, built
// through the engine with the real table layouts.
#pragma once

#include <filesystem>
#include <string>

#include "data/layouts/layouts.h"
#include "support/tempdir.h"
#include "xbase/datasession.h"

namespace testsupport {

class Garden {
 public:
  Garden() {
    data::ensureTables(dataDir(), data::FolderKind::Data);
    data::ensureTables(programDir(), data::FolderKind::Program);
  }
  std::filesystem::path root() const { return root_.path(); }
  std::filesystem::path dataDir() const { return root_.path() / "data"; }
  std::filesystem::path programDir() const { return root_.path() / "program"; }

  // Appends a row to a table of the garden (or program) folder.
  void add(const std::string& table, const data::Row& row, bool program = false) {
    xbase::DataSession s;
    xbase::WorkArea& wa = s.use(program ? programDir() : dataDir(), table);
    wa.append(row);
  }
  void genus(double code, const std::string& name, const std::string& hybrid = "") {
    add("gendata", {{"genuscd", xbase::Value::number(code)}, {"genus", xbase::Value::text(name)},
                    {"hybridG", xbase::Value::text(hybrid)}});
  }
  void node(double genus, double dad, double son, const std::string& desc, double seq = 1) {
    add("genstru", {{"genuscd", xbase::Value::number(genus)}, {"dadcd", xbase::Value::number(dad)},
                    {"soncd", xbase::Value::number(son)}, {"divdesc", xbase::Value::text(desc)},
                    {"seq", xbase::Value::number(seq)}});
    species(genus, son, desc.substr(0, 30));
  }
  void species(double genus, double code, const std::string& name) {
    add("specdata", {{"genuscd", xbase::Value::number(genus)}, {"speciescd", xbase::Value::number(code)},
                     {"species", xbase::Value::text(name)}});
  }
  // Marks the rows of `table` for which `match` holds deleted.
  template <typename F>
  void deleteWhere(const std::string& table, F match) {
    xbase::DataSession s;
    xbase::WorkArea& wa = s.use(dataDir(), table);
    for (wa.goTop(); !wa.eof(); wa.skip())
      if (match(wa)) wa.deleteRecord();
  }

 private:
  TempDir root_{"garden", false};  // the tables make the folders
};

}  // namespace testsupport
