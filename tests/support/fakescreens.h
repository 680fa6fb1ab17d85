// Stand-ins for the screen opener and framework hooks in screen tests.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <map>
#include <vector>

#include "session/store.h"
#include "ui/context.h"
#include "ui/dispatcher.h"
#include "ui/form.h"
#include "ui/formhooks.h"
#include "ui/scriptedprompter.h"
#include "ui/screenopener.h"
#include "xbase/datasession.h"

namespace testsupport {

// Records each screen opened; `onOpen` plays the child's part.
class ScriptedOpener : public ui::ScreenOpener {
 public:
  struct Opened {
    QString name;
    QVariantList args;
    bool parentShaded;
    QString parentOffdoing;
  };
  std::vector<Opened> opened;
  std::map<QString, std::function<void(ui::Form* parent)>> onOpen;

  void openModal(const QString& name, ui::Form* parent, const QVariantList& args) override {
    bool shaded = parent && parent->shade() && parent->shade()->isVisible();
    opened.push_back({name, args, shaded, parent ? parent->offdoing() : QString()});
    auto it = onOpen.find(name);
    if (it != onOpen.end()) it->second(parent);
  }
  QStringList names() const {
    QStringList r;
    for (const auto& o : opened) r << o.name;
    return r;
  }
};

class RecordingHooks : public ui::FormHooks {
 public:
  QStringList calls;
  void rescale(ui::Form& f) override { calls << "rescale " + f.screenName(); }
  void resizform(ui::Form& f, const QString&, const QString& mode) override {
    calls << "resizform " + f.screenName() + " " + mode;
  }
  // Shows a picture in the flag, as the flags table would.
  void showflag(ui::Form& f, int n) override {
    calls << "showflag " + f.screenName() + " " + QString::number(n);
    if (!f.flag()) return;
    QPixmap picture(32, 20);
    picture.fill(n == 1 ? Qt::darkBlue : Qt::darkRed);
    f.flag()->setPixmap(picture);
  }
  void getcaptions(ui::Form& f, const QString& lang) override { calls << "getcaptions " + f.screenName() + " " + lang; }
  void addtoformlist(ui::Form& f, const QString& name) override {
    calls << "addtoformlist " + name;
    ui::FormHooks::addtoformlist(f, name);
  }
  void undoformlist(ui::Form&, const QString& name) override { calls << "undoformlist " + name; }
};

// A whole context for a screen under test.
struct Harness {
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
  ScriptedOpener opener;
  ui::Dispatcher dispatcher;
  RecordingHooks hooks;
  std::vector<ui::TrapInput> trapped;
  ui::Context ctx{vars, data, prompter, opener, dispatcher, hooks};

  Harness() {
    dispatcher.setFallback([this](const ui::TrapInput& in) { trapped.push_back(in); });
  }
};

}  // namespace testsupport
