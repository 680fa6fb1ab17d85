// The substitute host: the session variables the suite's main menu would
// hand the program, taken from built-in defaults, a settings file and the
// command line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace start {

struct HostValue {
  enum class Kind { Text, Number, Logical };
  Kind kind = Kind::Text;
  std::string text;
  double number = 0;
  bool logical = false;
};

// One variable the host provides: its name as the program spells it, its
// kind, default and a line for --help.
struct HostVarDef {
  const char* name;
  HostValue::Kind kind;
  const char* defaultValue;  // in settings-file form
  const char* help;
};

const std::vector<HostVarDef>& hostVarDefs();
const HostVarDef* findHostVar(const std::string& name);  // any case

// Parses `text` as a value of `kind` ("T"/"F"/"true"/"false"/".T." for
// logicals). Returns nullopt when it does not fit.
std::optional<HostValue> parseHostValue(HostValue::Kind kind, const std::string& text);

// The host's variables by name (as in hostVarDefs()).
using HostVars = std::map<std::string, HostValue>;

HostVars defaultHostVars();

// Reads a settings file of `name = value` lines (# starts a comment, blank
// lines are ignored). Every unknown name and malformed line is reported,
// one message per problem, and none of the file's values is applied then.
bool readSettingsFile(const std::string& path, HostVars& vars, std::vector<std::string>& problems);

// Sets one variable from text; false with a message when it is unknown or
// malformed.
bool setHostVar(HostVars& vars, const std::string& name, const std::string& value, std::string& problem);

}  // namespace start
