/*
 * Reads and changes rows of `messages` by call code, and builds the help report's working table.
 * The opening and the two saves each reach the table through a TableUse of their own, so no record
 * position passes between them and every save seeks its row again. Only the opening adds a row; a
 * save that finds none reports NotFound.
 */
#include "common/v6common/help/helpmessages.h"

#include "data/divisionlist/worktable.h"
#include "data/folders.h"
#include "data/tableuse.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

using xbase::Value;

// Pads or cuts the code to ten characters, the width of the key sought: "MAIN" gets six spaces.
std::string keyOf(std::string code) {
  code.resize(10, ' ');
  return code;
}

bool blank(const std::string& s) { return xbase::trim(s).empty(); }

// Strips tabs and line breaks as well as spaces, so a text of nothing but empty lines comes out
// empty and saveTranslation refuses it.
std::string trimmed(const std::string& s) {
  const char* ws = " \t\r\n";
  size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

}  // namespace

std::string newMessageText() {
  return "Message to HORTIVA GUY\r\nThis record did not exist but has been created.\r\nEdit as required and save";
}

HelpOpening openHelpMessage(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                            bool author) {
  HelpOpening out;
  std::filesystem::path folder = data::programFolder(vars);
  data::TableUse lang(data, folder, "language", data::WhenMissing::Create, "altlangno");
  data::TableUse msg(data, folder, "messages", data::WhenMissing::Create, "callcode");
  // The row that comes first in call code order supplies the second-language number, which is read
  // before the later seek moves the record.
  msg->goTop();
  out.tableEmpty = msg->eof();
  if (!out.tableEmpty) {
    out.altlangno = msg->get("altlangno").num();
    if (lang->seek(Value::number(out.altlangno), true) && lang->get("altlangno").num() == out.altlangno) {
      out.languageFound = true;
      out.pendingmsg = std::string(xbase::trimRight(lang->get("pendingmsg").str()));
      out.olangname = std::string(xbase::trim(lang->get("olangname").str()));
    }
  }
  // A new row takes its second-language number from the first row, so an empty table gets no row
  // here, even for an author.
  out.oktochg = !out.tableEmpty && out.languageFound;
  if (msg.seekKey(keyOf(callcode))) {
    out.found = true;
    out.mesage = msg->get("mesage").str();
    out.omesage = msg->get("omesage").str();
  } else if (author && out.oktochg) {
    msg->append({{"callcode", Value::text(callcode)}, {"altlangno", Value::number(out.altlangno)}});
    // `found` stays false and both texts stay empty for a row made here.
    out.created = true;
  }
  return out;
}

Saved saveAuthorText(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                     const std::string& text, bool second, const std::string& pendingmsg) {
  data::TableUse msg(data, data::programFolder(vars), "messages", data::WhenMissing::Create, "callcode");
  if (!msg.seekKey(keyOf(callcode))) return Saved::NotFound;
  std::vector<std::pair<std::string, Value>> change;
  if (!second) {
    change.emplace_back("mesage", Value::text(text));
    // The other language is filled only while blank, so a translation already there is kept.
    if (blank(msg->get("omesage").str())) change.emplace_back("omesage", Value::text(pendingmsg));
  } else {
    change.emplace_back("omesage", Value::text(text));
    if (blank(msg->get("mesage").str())) change.emplace_back("mesage", Value::text(kTranslationPending));
  }
  msg->replace(change);  // one update of the row: both fields or neither
  return Saved::Done;
}

Saved saveTranslation(session::Store& vars, xbase::DataSession& data, const std::string& callcode,
                      const std::string& text) {
  std::string t = trimmed(text);
  // Refused before the table is opened, so the stored translation cannot be wiped by an empty box.
  if (t.empty()) return Saved::Empty;
  data::TableUse msg(data, data::programFolder(vars), "messages", data::WhenMissing::Create, "callcode");
  if (!msg.seekKey(keyOf(callcode))) return Saved::NotFound;
  msg->replace("omesage", Value::text(t));
  return Saved::Done;
}

void makePrinttop(xbase::DataSession& data, const std::string& callcode, const std::string& text) {
  xbase::WorkArea& wa =
      data::recreateWorkingTable(data, "printtop", {{"helptopic", 'M'}, {"helpdets", 'M'}}, 0x03);
  // A code shorter than eight characters is taken whole; "ORDERFRM02" gives "ORDERFRM".
  wa.append({{"helptopic", Value::text("Help Content for screen:-" + callcode.substr(0, 8))},
             {"helpdets", Value::text(trimmed(text))}});
}

}  // namespace v6common
