#include "start/hostsession.h"

#include <QStandardPaths>
#include <iostream>

#include "data/demo/demo.h"
#include "port/system.h"
#include "port/volumes.h"
#include "session/store.h"
#include "xbase/error.h"

namespace start {

namespace fs = std::filesystem;

Folders chooseFolders(const Options& opts) {
  Folders f;
  if (!opts.dataFolder.empty() || !opts.programFolder.empty()) {
    f.data = port::pathFromUtf8(opts.dataFolder.empty() ? opts.programFolder : opts.dataFolder);
    f.program = opts.programFolder.empty() ? f.data : port::pathFromUtf8(opts.programFolder);
    for (const fs::path& p : {f.data, f.program})
      if (!fs::is_directory(p)) throw xbase::Error(xbase::kFileNotFound, "folder does not exist", p.string());
    return f;
  }
  fs::path base = port::pathFromUtf8(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
  if (base.empty()) base = fs::temp_directory_path() / "kr619";
  base /= "demo";
  f.data = base / "data";
  f.program = base / "program";
  f.demo = true;
  data::DemoInstall made = data::installDemo(base, data::DemoInstallMode::Repair);
  for (const fs::path& aside : made.setAside)
    std::cerr << "kr619: the demo folder was incomplete and is made afresh; what it held is kept in "
              << aside.string() << "\n";
  return f;
}

void applyHostVars(session::Store& vars, const HostVars& host, const Folders& folders) {
  for (const auto& [name, v] : host) {
    switch (v.kind) {
      case HostValue::Kind::Text: vars.set(name, v.text); break;
      case HostValue::Kind::Number: vars.set(name, v.number); break;
      case HostValue::Kind::Logical: vars.set(name, v.logical); break;
    }
  }
  std::string data = fs::absolute(folders.data).lexically_normal().string();
  if (data.empty() || data.back() != '/') data += '/';
  std::string program = fs::absolute(folders.program).lexically_normal().string();
  vars.set("fipath", data);
  vars.set("progspath", program);
  if (vars.text("stpath").empty()) vars.set("stpath", program);
  session::Array& pfrms = vars.createArray("pfrms", 1, 2);
  pfrms.setRow(1, {"MAINFORM", false});
  // Of the drive list's own four columns (letter, type, serial, disk name);
  // no drive is known before the photo and master routines look.
  vars.createArray("drvs", 1, 4).setRow(1, {"", static_cast<int>(port::kNoDrive), "", ""});
  // Short name, volume serial and main-master flag, as the master list has them.
  vars.createArray("mdbs", 1, 3).setRow(1, {"None", "", false});
  session::Array& mths = vars.createArray("mths", 12);
  const char* months[] = {"January", "February", "March",     "April",   "May",      "June",
                          "July",    "August",   "September", "October", "November", "December"};
  for (size_t i = 0; i < 12; ++i) mths(i + 1) = months[i];
}

}  // namespace start
