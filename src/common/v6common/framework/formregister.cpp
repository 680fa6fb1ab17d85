/*
 * Turns the session array `pfrms` into a vector of entries and back. The array holds plain values,
 * so a screen is stored as a number and found again through a map shared by the whole process.
 * Callers read the register, change the vector and write it back whole, which also renews the map.
 * The trace is separate and only appends rows to its own table.
 */
#include "common/v6common/framework/formregister.h"

#include <map>

#include "data/folders.h"
#include "session/store.h"
#include "ui/vars.h"

namespace v6common {

namespace {

// The screens the register's entries name, by their number.
std::map<int, QPointer<QWidget>>& screens() {
  static std::map<int, QPointer<QWidget>> held;
  return held;
}

constexpr const char* kRefProperty = "kr619RegisterRef";

// The number is kept as a property of the widget, so a screen written again keeps its number.
// Numbers start at 1, because 0 stands for no screen and is also what an unset property reads as.
int refOf(QWidget* screen) {
  if (!screen) return 0;
  int ref = screen->property(kRefProperty).toInt();
  if (ref == 0) {
    static int last = 0;
    ref = ++last;
    screen->setProperty(kRefProperty, ref);
  }
  screens()[ref] = screen;
  return ref;
}

// Gives null for a value that is no number, for an unknown number and for a screen destroyed
// since, whose QPointer has cleared itself.
QWidget* screenOf(const session::Value& ref) {
  if (!ref.isNumber()) return nullptr;
  auto it = screens().find(static_cast<int>(ref.num()));
  return it == screens().end() ? nullptr : it->second.data();
}

QString textOf(const session::Value& v) { return v.isText() ? QString::fromStdString(v.text()) : QString(); }

}  // namespace

std::vector<RegisterEntry> readRegister(const session::Store& vars) {
  std::vector<RegisterEntry> out;
  if (!vars.exists("pfrms") || !vars.isArray("pfrms")) return out;
  const session::Array& a = vars.array("pfrms");
  // An array without a second dimension gives names only; the other members of the entry keep
  // their defaults.
  size_t cols = a.twoDimensional() ? a.cols() : 1;
  for (size_t r = 1; r <= a.rows(); ++r) {
    RegisterEntry e;
    e.name = textOf(a(r, 1));
    if (cols >= 2) e.pending = a(r, 2).isLogical() && a(r, 2).logical();
    if (cols >= 3) e.screen = screenOf(a(r, 3));
    out.push_back(e);
  }
  return out;
}

void writeRegister(session::Store& vars, const std::vector<RegisterEntry>& entries) {
  if (entries.empty()) {
    // An empty register is still written as one row, which readRegister gives back as one entry
    // with an empty name.
    vars.createArray("pfrms", 1, 3).setRow(1, {"", false, 0});
    return;
  }
  session::Array& a = vars.createArray("pfrms", entries.size(), 3);
  std::map<int, QPointer<QWidget>> kept;
  for (size_t i = 0; i < entries.size(); ++i) {
    int ref = refOf(entries[i].screen.data());
    if (ref) kept[ref] = entries[i].screen;
    a.setRow(i + 1, {entries[i].name.toStdString(), entries[i].pending, ref});
  }
  // Screens that no entry names any more drop out of the map here.
  screens() = std::move(kept);
}

RegisterEntry mainEntry(const session::Store& vars) {
  RegisterEntry e;
  e.name = ui::vars::text(vars, "sysissue").startsWith(QLatin1String("CN")) ? "MAINFRM4" : "MAINFORM";
  return e;
}

RegisterTrace::RegisterTrace(ui::Context& ctx) {
  if (!ui::vars::flag(ctx.vars, "putraceformlogs")) return;
  table_ = std::make_unique<data::TableUse>(ctx.data, data::programFolder(ctx.vars), "wfformlist", data::WhenMissing::Create);
  xbase::WorkArea& wa = **table_;
  wa.setOrder("");
  wa.goBottom();
  // The lap follows that of the last record: 7 there gives 8 here, and an empty table gives 1.
  lap_ = wa.eof() ? 1 : wa.get("laps").num() + 1;
}

RegisterTrace::~RegisterTrace() = default;

void RegisterTrace::row(const QString& name, bool logged, const char* action) {
  if (!table_) return;
  using xbase::Value;
  (*table_)->append({{"formname", Value::text(name.left(8).toStdString())},
                     {"logged", Value::logical(logged)},
                     {"actionflag", Value::text(action)},
                     {"laps", Value::number(lap_)}});
}

}  // namespace v6common
