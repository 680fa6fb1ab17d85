// The open-forms register `pfrms`, the host's list of the suite's open
// screens, first entry first: each entry a screen name, whether changes are
// pending on it and, for entries a screen made itself, that screen. The
// session holds names and flags; the screens are held here, by a number in
// the entry's third column (0 for none), so that an entry outlives its
// screen safely.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "data/tableuse.h"
#include "ui/context.h"

namespace session { class Store; }

namespace v6common {

struct RegisterEntry {
  QString name;
  bool pending = false;
  QPointer<QWidget> screen;  // null when the entry has none or the screen is gone
};

std::vector<RegisterEntry> readRegister(const session::Store& vars);
void writeRegister(session::Store& vars, const std::vector<RegisterEntry>& entries);

// The main window's entry: "MAINFRM4" in the sibling product's issue (a
// `sysissue` beginning with "CN"), otherwise "MAINFORM".
RegisterEntry mainEntry(const session::Store& vars);

// The trace `wfformlist`, written only while `putraceformlogs` is set:
// the rows of one call share its lap number.
class RegisterTrace {
 public:
  explicit RegisterTrace(ui::Context& ctx);
  ~RegisterTrace();
  RegisterTrace(const RegisterTrace&) = delete;
  RegisterTrace& operator=(const RegisterTrace&) = delete;
  void row(const QString& name, bool logged, const char* action);

 private:
  std::unique_ptr<data::TableUse> table_;  // none while tracing is off
  double lap_ = 0;
};

}  // namespace v6common
