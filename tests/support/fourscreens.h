// The program's four screens on one small garden, as a person meets them:
// the genus list started (it prepares the session), and each further
// screen opened on what its opener would have set.
#pragma once

#include <QVariantList>
#include <memory>

#include "common/krprocs/appcontrol.h"
#include "data/classification/classification.h"
#include "screens/kr619s01.h"
#include "screens/kr619s02.h"
#include "screens/kr619s03.h"
#include "screens/kr619s04.h"
#include "start/hostsession.h"
#include "support/fakescreens.h"
#include "support/garden.h"

namespace testsupport {

struct FourScreens {
  Garden g;
  krprocs::ScriptedAppControl app;
  Harness h;
  std::unique_ptr<kr619::KR619S01> first;

  // Genus 10 "Rosa" with three levels, genus 20 "Acer" without any;
  // `everything` also shows the Tutorial button and the language flag.
  explicit FourScreens(bool everything = true) {
    g.genus(10, "Rosa");
    g.genus(20, "Acer");
    g.node(10, 0, 2, "Shrub roses", 1);
    g.node(10, 0, 5, "Climbers", 2);
    g.node(10, 2, 3, "Rugosa", 1);
    g.node(10, 3, 4, "Alba", 1);
    krprocs::setAppControl(&app);
    start::applyHostVars(h.vars, start::defaultHostVars(), {g.dataDir(), g.programDir(), false});
    if (everything) {
      h.vars.set("tutison", true);
      h.vars.set("puShowflag", true);
      h.vars.set("eflag", 1);
      h.vars.set("oflag", 2);
    }
    first = std::make_unique<kr619::KR619S01>(h.ctx);
    first->start();
    h.vars.set("genuscd", 10.0);
    h.vars.set("genus", "Rosa");
  }

  // KR619S02, KR619S03 (args: mode, parent code, parent text) or KR619S04
  // (args: the node's code), started.
  std::unique_ptr<ui::Form> open(const QString& name, const QVariantList& args = {}) {
    ui::Form* f = nullptr;
    if (name == "KR619S02") f = kr619::makeKR619S02(h.ctx, nullptr, {});
    if (name == "KR619S03") f = kr619::makeKR619S03(h.ctx, nullptr, args);
    if (name == "KR619S04") {
      data::findNode(h.data, 10, args.value(0).toDouble());
      data::findCompanion(h.data, 10, args.value(0).toDouble());
      f = kr619::makeKR619S04(h.ctx, nullptr, {});
    }
    std::unique_ptr<ui::Form> form(f);
    if (form) form->start();
    return form;
  }
};

}  // namespace testsupport
