// The text forms the xbase tool reads and writes for field values.
#pragma once

#include <string>

#include "xbase/header.h"
#include "xbase/value.h"

namespace xbasetool {

// A field's value as `dump` prints it (UTF-8; memos escaped; binary as hex;
// null as \N). `blank` marks a numeric field whose stored text is empty.
std::string formatValue(const xbase::FieldDef& f, const xbase::Value& v, bool blank);

// The inverse: text given on the command line for field `f`. Throws
// std::invalid_argument with a message naming the field.
xbase::Value parseValue(const xbase::FieldDef& f, const std::string& text);
// The same rules for a key to seek in a tag of key type `keyType` (C, D,
// T, L; any other is numeric); the message names the tag.
xbase::Value parseKey(char keyType, const std::string& tag, const std::string& text);

std::string escapeText(const std::string& s);
std::string unescapeText(const std::string& s);

}  // namespace xbasetool
