#include "common/v6common/menu/menubar.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <optional>

#include "common/v6common/framework/formlisttable.h"
#include "common/v6common/framework/programswitch.h"
#include "common/v6common/menu/findreplace.h"
#include "data/place.h"
#include "ui/dispatcher.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

constexpr int kMaxTags = 200;

QString field(const xbase::WorkArea& wa, const char* name) {
  return QString::fromStdString(wa.get(name).str()).trimmed();
}

bool hasPopxbar(xbase::WorkArea& menu) {
  std::vector<std::string> tags = menu.tagNames();
  for (size_t i = 0; i < tags.size() && i < kMaxTags; ++i)
    if (xbase::iequals(tags[i], "POPXBAR")) return true;
  return false;
}

// Escape in the menu's window types Enter into the control that has the
// focus, as the suite's menus do. It watches the whole application, so that
// it comes before the control's own handling of the key, and acts only on
// keys meant for the menu's window (not for the screens it opens).
class EscapeAsEnter : public QObject {
 public:
  explicit EscapeAsEnter(QMainWindow* window) : QObject(window), window_(window) {
    QApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window_) return false;
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    return true;
  }

 private:
  QMainWindow* window_;
};

// The text that an editing action works on for the control with the focus:
// the box itself, or the box inside an editable combo box or a spin box.
QWidget* editTarget(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->lineEdit();  // none when not editable
  if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->findChild<QLineEdit*>();
  return w;
}

bool isText(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

bool isTarget(QWidget* w) {
  return w && (isText(editTarget(w)) || qobject_cast<QAbstractItemView*>(w));
}

// Choosing from the bar makes the menu's window the active one, so the box
// of another window that had the focus just before is remembered.
QPointer<QWidget> lastTarget;

void followFocus() {
  static bool following = false;
  if (following) return;
  following = true;
  QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
    if (isTarget(now)) lastTarget = now;
  });
}

// The control the editing actions work on: the one with the focus, else
// the last one that had it while its window is still on show.
QWidget* focusControl() {
  QWidget* w = QApplication::focusWidget();
  if (isTarget(w)) return w;
  QWidget* last = lastTarget.data();
  return last && last->isVisible() && last->isEnabled() ? last : nullptr;
}

// Runs the action on that control, when there is one. Select All also
// selects every item of a list or grid.
void onFocus(const char* slot) {
  QWidget* w = focusControl();
  if (!w) return;
  if (QWidget* text = editTarget(w); isText(text)) QMetaObject::invokeMethod(text, slot);
  else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && qstrcmp(slot, "selectAll") == 0)
    view->selectAll();
}

QWidget* focusText() {
  QWidget* w = focusControl();
  return w && isText(editTarget(w)) ? editTarget(w) : nullptr;
}

// Menu texts mark their access key with "\<", as the suite's menu tables
// store them; on the bar that letter is underlined and Alt reaches it. A
// plain "&" stays a letter.
QString barText(const QString& text) { return QString(text).replace('&', "&&").replace("\\<", "&"); }
// The text without the mark, as the item reports itself when chosen.
QString plainText(const QString& text) { return QString(text).remove("\\<"); }

}  // namespace

QMenu* addEditTab(QMenuBar& bar) {
  followFocus();
  QMenu* pop = bar.addMenu("&Edit");
  pop->setObjectName("popedit");
  pop->menuAction()->setObjectName("PADEdit");
  struct Item {
    const char* caption;
    QKeySequence keys;
    const char* status;
    std::function<void()> act;
  };
  const Item items[] = {
      {"&Undo", QKeySequence::Undo, "Undoes the last command or action", [] { onFocus("undo"); }},
      {"Cu&t", QKeySequence::Cut, "Removes the selection and places it onto the Clipboard", [] { onFocus("cut"); }},
      {nullptr, {}, nullptr, {}},
      {"&Copy", QKeySequence::Copy, "Copies the selection onto the Clipboard", [] { onFocus("copy"); }},
      {"&Paste", QKeySequence::Paste, "Pastes the contents of the Clipboard", [] { onFocus("paste"); }},
      {"Se&lect All", QKeySequence::SelectAll, "Selects all text or items in the current window",
       [] { onFocus("selectAll"); }},
      {nullptr, {}, nullptr, {}},
      {"&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), "Searches for specified text",
       [] { findInFocus(focusText()); }},
      {"R&eplace...", QKeySequence(Qt::CTRL | Qt::Key_L), "Replaces specified text with different text",
       [] { replaceInFocus(focusText()); }},
  };
  for (const Item& it : items) {
    if (!it.caption) {
      pop->addSeparator();
      continue;
    }
    QAction* a = pop->addAction(it.caption);
    a->setShortcut(it.keys);
    // Also in the windows the menu opens beside it; a box keeps its own keys.
    a->setShortcutContext(Qt::ApplicationShortcut);
    a->setStatusTip(it.status);
    QObject::connect(a, &QAction::triggered, a, it.act);
  }
  return pop;
}

bool DoOtherMenu(ui::Context& ctx, QMainWindow& window, const MenuHost& host) {
  openNodefile(ctx);
  // From here on no error is trapped until a program installs its trap.
  ctx.dispatcher.install({});
  xbase::WorkArea& menu = ctx.data.area("nodefile");
  struct CloseAtEnd {
    ui::Context& ctx;
    ~CloseAtEnd() {
      if (ctx.data.used("nodefile")) ctx.data.close("nodefile");
    }
  } closeAtEnd{ctx};
  if (!hasPopxbar(menu)) return false;

  // One filter a window, however often the menu is built again.
  if (!window.property("escapeTypesEnter").toBool()) {
    new EscapeAsEnter(&window);
    window.setProperty("escapeTypesEnter", true);
  }
  auto* bar = new QMenuBar(&window);
  window.setMenuBar(bar);  // the window deletes the bar it had

  QMenu* pop = nullptr;
  QString lastTitle;
  int titles = 0, position = 0;
  auto addItem = [&](QMenu* into, const QString& popName, int at, const QString& shown, const QString& text) {
    QAction* a = into->addAction(shown);
    a->setObjectName(QString("%1_%2").arg(popName).arg(at));
    QObject::connect(a, &QAction::triggered, a, [&ctx, popName, at, text, host] {
      ctx.dispatcher.run("choice", [&] { choice(ctx, popName, at, text, host); });
    });
  };
  menu.setOrder("seq");
  for (menu.goTop(); !menu.eof(); menu.skip()) {
    QString padname = field(menu, "padname");
    QString otext = field(menu, "otext");
    if (!padname.isEmpty()) {
      if (titles == 1) addEditTab(*bar);
      ++titles;
      pop = bar->addMenu(barText(otext));
      pop->setObjectName("POP" + padname.toUpper());
      pop->menuAction()->setObjectName("PAD" + padname);
      lastTitle = padname;
      position = 0;
      continue;
    }
    if (!pop) continue;  // an item before the first title belongs to no menu
    ++position;
    QString prog = field(menu, "progname");
    QString shown = prog.toUpper() == QLatin1String("EXIT") ? otext : otext + " - " + prog;
    addItem(pop, pop->objectName(), position, barText(shown), plainText(shown));
    menu.replace({{"popname", xbase::Value::text(pop->objectName().toStdString())},
                  {"barno", xbase::Value::number(position)}});
    if (menu.get("mulinenext").boolean()) {
      ++position;
      pop->addSeparator();
    }
  }
  if (pop && lastTitle.compare("Help", Qt::CaseInsensitive) == 0) {
    pop->addSeparator();
    position += 2;
    addItem(pop, pop->objectName(), position, "Menu Version", "Menu Version");
  }
  return true;
}

Chosen choice(ui::Context& ctx, const QString& popnam, int barno, const QString& prompttext, const MenuHost& host) {
  if (popnam.startsWith("POPHELP") && prompttext.trimmed().toUpper() == QLatin1String("MENU VERSION")) {
    QString title = ui::vars::text(ctx.vars, "vantorcode") == QLatin1String("B") ? "Tessaly Pro Menu Version"
                                                                                 : "Hortiva Vantor Pro 6 Menu Version";
    ctx.prompter.tell(ui::Icon::Exclamation, title, {"Menu version installed= 6.16.2021-06-02"});
    return Chosen::Version;
  }
  QString prog;
  {
    bool wasOpen = ctx.data.used("nodefile");
    openNodefile(ctx);
    xbase::WorkArea& menu = ctx.data.area("nodefile");
    // A caller's own use of the table keeps its order and record.
    std::optional<data::KeepPlace> place;
    if (wasOpen) place.emplace(menu);
    std::string key = popnam.leftJustified(30, ' ', true).toStdString() + QString::number(barno).rightJustified(10).toStdString();
    bool found = hasPopxbar(menu) && (menu.setOrder("POPXBAR"), menu.seekKeyBytes(key, true));
    if (found) prog = field(menu, "progname");
    place.reset();
    if (!wasOpen) ctx.data.close("nodefile");
    if (!found) return Chosen::Nothing;
  }
  if (prog.toUpper() == QLatin1String("EXIT")) {
    if (host.exit) host.exit();
    else QApplication::quit();
    return Chosen::Exit;
  }
  // A program the host carries runs here, after the same closing of
  // screens and tables as one started from the programs folder.
  auto runHere = [&](const QString&) { return host.runOwn && host.runOwn(prog); };
  bool started = doProgramfromMenu(ctx, prog + ".exe", runHere) == ProgramStart::Started;
  return started ? Chosen::Started : Chosen::Nothing;
}

}  // namespace v6common
