// The substitute host: the session variables the suite's main menu would
// hand the program, taken from built-in defaults, a settings file and the
// command line.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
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
// kind, default, a line for --help, and the values it may take: numbers are
// whole numbers from `min` to `max`; a text with `choices` is one of them
// (given in any case).
struct HostVarDef {
  const char* name;
  HostValue::Kind kind;
  const char* defaultValue;  // in settings-file form
  const char* help;
  double min = 0;
  double max = 0;
  const char* choices = nullptr;  // "I|P|B"
};

const std::vector<HostVarDef>& hostVarDefs();
const HostVarDef* findHostVar(const std::string& name);  // any case

// Parses `text` as a value of `def` ("T"/"F"/"true"/"false"/".T." for
// logicals; numbers in decimal, within range; texts among the choices,
// which give the stored spelling). Returns nullopt when it does not fit.
std::optional<HostValue> parseHostValue(const HostVarDef& def, const std::string& text);

// What a value of `def` must be, for messages: "a whole number from 0 to 72".
std::string expectedValue(const HostVarDef& def);

// The host's variables by name (as in hostVarDefs()).
using HostVars = std::map<std::string, HostValue>;

HostVars defaultHostVars();

// Reads a settings file of `name = value` lines (# starts a comment, blank
// lines are ignored). The file must be a regular file of a sane size.
// Every unknown name and malformed line is reported, one message per
// problem, and none of the file's values is applied then.
bool readSettingsFile(const std::string& path, HostVars& vars, std::vector<std::string>& problems);

// The lines of a settings file, already read; `source` names it in the
// messages ("SOURCE line N: ...").
bool parseSettings(std::string_view text, const std::string& source, HostVars& vars,
                   std::vector<std::string>& problems);

// Sets one variable from text; false with a message when it is unknown or
// malformed.
bool setHostVar(HostVars& vars, const std::string& name, const std::string& value, std::string& problem);

}  // namespace start
