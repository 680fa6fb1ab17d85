#include "common/v6common/help/getmesg.h"

#include <cctype>

#include "data/folders.h"
#include "data/tableuse.h"
#include "common/v6common/help/messagerow.h"
#include "session/store.h"

namespace v6common {

namespace {

const std::string kBase = "Hortiva Vantor";
const std::string kPro = "Hortiva Vantor Pro";

std::string editionOf(const session::Store& vars) {
  if (!vars.exists("vantorcode") || vars.isArray("vantorcode") || !vars.get("vantorcode").isText()) return "I";
  return vars.text("vantorcode");
}

// "Hortiva Vantor Pro" standing as a name of its own (not the start of a
// longer word such as "Products").
bool namesPro(const std::string& text, size_t at) {
  if (text.compare(at, kPro.size(), kPro) != 0) return false;
  size_t end = at + kPro.size();
  return end == text.size() || !std::isalnum(static_cast<unsigned char>(text[end]));
}

void replaceAll(std::string& text, const std::string& from, const std::string& to, bool skipPro) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    if (skipPro && namesPro(text, at)) {
      at += kPro.size();
      continue;
    }
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

std::string productName(const std::string& vantorcode) {
  if (vantorcode == "P") return kPro;
  if (vantorcode == "B") return "Tessaly";
  return kBase;
}

std::string rewriteProductName(std::string text, const std::string& vantorcode) {
  if (vantorcode == "B") replaceAll(text, kBase, "Tessaly", false);
  else if (vantorcode == "P") {
    // By way of the joined name, which the second pass spells out, so that
    // a text may also carry the joined name itself.
    replaceAll(text, kBase, "HortivaVantorPro", true);
    replaceAll(text, "HortivaVantorPro", kPro, false);
  }
  return text;
}

std::string outOfDateMessage(const std::string& product) {
  return "Your HELP file is out of date\r\n\r\nPlease visit the " + product +
         " Product Support page\r\nand download the latest version";
}

std::string getMESG(session::Store& vars, xbase::DataSession& data, bool langcd) {
  std::string edition = editionOf(vars);
  std::string code = vars.exists("callcode") && vars.get("callcode").isText() ? vars.text("callcode") : "";
  if (std::optional<MessageRow> row = findMessage(vars, data, code, data::WhenMissing::Create))
    return rewriteProductName(langcd ? row->omesage : row->mesage, edition);
  std::string name = productName(edition);
  vars.set("vantorname", name);
  return outOfDateMessage(name);
}

}  // namespace v6common
