/*
 * Seeks one `messages` row by the call code, padded or cut to ten characters, and copies both
 * texts out while the table is held, so the result does not depend on it.
 */
#include "common/v6common/help/messagerow.h"

#include "data/folders.h"
#include "xbase/datasession.h"

namespace v6common {

std::optional<MessageRow> findMessage(const session::Store& vars, xbase::DataSession& data,
                                      const std::string& callcode, data::WhenMissing missing) {
  data::TableUse messages(data, data::programFolder(vars), "messages", missing, "callcode");
  if (!messages.available()) return std::nullopt;
  std::string key = callcode;
  key.resize(10, ' ');
  if (!messages.seekKey(key)) return std::nullopt;
  return MessageRow{messages->get("mesage").str(), messages->get("omesage").str()};
}

}  // namespace v6common
