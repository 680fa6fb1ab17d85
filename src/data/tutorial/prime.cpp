#include "data/tutorial/prime.h"

#include "data/tableuse.h"
#include "data/tutorial/steps.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace data {

namespace {

// The text of a session variable; empty when there is none.
std::string textOf(const session::Store& vars, const char* name) {
  if (!vars.exists(name) || vars.isArray(name) || !vars.get(name).isText()) return {};
  return vars.get(name).text();
}

}  // namespace

TutorialStart primeTutorial(session::Store& vars, xbase::DataSession& data, const std::filesystem::path& folder) {
  double tutorno = vars.num("tutorno");
  TutorialStart out;
  // A tutorial without steps names no language of its own: the session
  // keeps its second language, which its captions are looked up by.
  if (vars.exists("altlangno") && !vars.isArray("altlangno") && vars.get("altlangno").isNumber())
    out.altlangno = vars.num("altlangno");
  xbase::WorkArea& tut = openTutorialTable(data, folder);
  tut.setOrder("tnoxsno");
  std::string key = xbase::xbaseStr(tutorno, 10, 0);
  bool first = true;
  for (tut.seekKeyBytes(key); !tut.eof() && tut.get("tutorno").num() == tutorno; tut.skip()) {
    if (first) {
      out.stepno = tut.get("stepno").num();
      out.altlangno = tut.get("altlangno").num();
      first = false;
    }
    if (tut.get("donethis").boolean()) tut.replace("donethis", xbase::Value::logical(false));
  }
  {
    TableUse lang(data, folder, "language", WhenMissing::Create, "altlangno");
    if (lang->seek(xbase::Value::number(out.altlangno)) && lang->get("altlangno").num() == out.altlangno) {
      out.languageFound = true;
      out.languageName = std::string(xbase::trim(lang->get("olangname").str()));
    }
  }
  vars.set("stepno", out.stepno);
  vars.set("altlangno", out.altlangno);
  vars.set("olangname", out.languageFound ? out.languageName : textOf(vars, "initchar"));
  return out;
}

}  // namespace data
