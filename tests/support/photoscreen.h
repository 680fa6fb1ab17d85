// KR619S05 on a copy of the demo garden, with the real framework calls
// (captions, flag, window memory) and the thumbnail cache in the copy's
// folder, never the user's.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <memory>

#include "claslibs/vklib/picholder.h"
#include "claslibs/vklib/thumbloader.h"
#include "common/krprocs/appcontrol.h"
#include "common/v6common/framework/screenhooks.h"
#include "data/demo/demo.h"
#include "screens/kr619s05.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/tempdir.h"

namespace testsupport {

struct PhotoScreen {
  TempDir dir{"photoscreen"};
  data::DemoFolders demo = data::makeDemo(dir.path());
  session::Store vars;
  xbase::DataSession data;
  ui::ScriptedPrompter prompter;
  ScriptedOpener opener;
  ui::Dispatcher dispatcher;
  v6common::ScreenHooks hooks;
  std::vector<ui::TrapInput> trapped;
  krprocs::ScriptedAppControl app;
  ui::Context ctx{vars, data, prompter, opener, dispatcher, hooks};

  PhotoScreen() {
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((dir / "cache").string()));
    dispatcher.setFallback([this](const ui::TrapInput& in) { trapped.push_back(in); });
    krprocs::setAppControl(&app);
    start::applyHostVars(vars, start::defaultHostVars(), {demo.data, demo.program, false});
    data.setDeletedHidden(true);
  }

  std::unique_ptr<kr619::KR619S05> open(const QString& area) {
    std::unique_ptr<kr619::KR619S05> s(static_cast<kr619::KR619S05*>(kr619::makeKR619S05(ctx, nullptr, {area})));
    s->start();
    return s;
  }

  // Waits until every thumbnail of the strip shows its picture.
  static bool filled(kr619::KR619S05& s) {
    QElapsedTimer waited;
    waited.start();
    auto done = [&] {
      for (vklib::Thumb* t : s.holder()->thumbs())
        if (!t->pictureShown()) return false;
      return true;
    };
    while (!done() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
};

}  // namespace testsupport
