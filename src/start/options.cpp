#include "start/options.h"

#include <sstream>

#include "xbase/strings.h"

namespace start {

namespace {

struct Flag {
  const char* option;
  const char* var;        // host variable it sets
  const char* fixed;      // value for options without an argument (nullptr: takes one)
  const char* help;
};

const std::vector<Flag>& flags() {
  static const std::vector<Flag> f = {
      {"--user", "puusercd", nullptr, "N        user number"},
      {"--edition", "vantorcode", nullptr, "I|P|B  edition: I standard, P Pro, B Tessaly"},
      {"--second-language", "altlangno", nullptr, "N  number of the second language"},
      {"--language-name", "olangname", nullptr, "NAME  name of the second language"},
      {"--version-word", "puVersText", nullptr, "TEXT  the second language's word for version"},
      {"--main-flag", "eflag", nullptr, "N   flag number of the main language (0: none)"},
      {"--other-flag", "oflag", nullptr, "N  flag number of the second language (0: none)"},
      {"--no-flag", "puShowflag", "F", "        do not show the language flag"},
      {"--start-second-language", "PA_altlang", "T", "  start with second-language captions"},
      {"--both-languages", "puShowBoth", "T", "  help shows both languages"},
      {"--font", "puuserfont", nullptr, "NAME       general font"},
      {"--font-size", "pufontsize", nullptr, "N     general font size"},
      {"--bold", "pufontbold", "T", "            bold font"},
      {"--colours", "pudocolors", "T", "         apply the colour scheme"},
      {"--window-shade", "windowshade", "T", "    cover a screen while its child is open (default)"},
      {"--no-window-shade", "windowshade", "F", " never cover a screen"},
      {"--tutorial", "tutorno", nullptr, "N      prime tutorial N"},
      {"--author", "hortivaguy", "T", "          author mode (edit help texts and tutorials)"},
      {"--support-site", "supportSite", nullptr, "TEXT  the maker's support address quoted in messages"},
      {"--product-site", "productSite", nullptr, "URL   the product's web address"},
      {"--search-site", "searchSite", nullptr, "URL    the web search service"},
  };
  return f;
}

}  // namespace

std::string usage() {
  std::ostringstream o;
  o << "usage: kr619 [OPTIONS]\n"
       "Starts the classification editor. With no --data and --program it works on\n"
       "its built-in demo, created on first start in the user's data location.\n\n"
       "  --data DIR           the garden database folder\n"
       "  --program DIR        the program folder (proglog, messages, tutorial, ...)\n"
       "  --settings FILE      host variables as name = value lines (see below)\n"
       "  --make-demo DIR      create the demo under DIR/program and DIR/data, then exit\n"
       "  --print-divisions GENUS --pdf FILE\n"
       "                       write the hierarchy report of GENUS (name or code) to FILE\n"
       "                       on the data folder given, then exit\n"
       "  --startup-probe first|empty\n"
       "                       for measuring start-up: show the first screen (or an empty\n"
       "                       dialog) and end as soon as it is on screen\n"
       "  --warning CODE       show the system warning of call CODE (10 characters at\n"
       "                       most) and print its answer as 'goon T' or 'goon F';\n"
       "                       the close box leaves goon as --set goon=T|F preset it\n"
       "  --photos AREA        show the photos of garden AREA (its code or description)\n"
       "                       in the photo screen KR619S05 instead of the genus list\n"
       "  --database-version DIR\n"
       "                       print the release level (0, 2, 3, 4, 5 or 6) of the garden\n"
       "                       database in DIR, then exit\n"
       "  --menu               show the suite's menu bar (from nodefile) in a main window,\n"
       "                       which starts the programs of the suite\n"
       "  --script FILE        drive the screens from FILE instead of a person; message\n"
       "                       boxes are answered from it and written to standard output\n";
  for (const auto& f : flags()) o << "  " << f.option << ' ' << f.help << '\n';
  o << "  --set NAME=VALUE     any host variable below\n"
       "  --help               this text\n\n"
       "Host variables (settings file and --set; logicals as T or F):\n";
  for (const auto& d : hostVarDefs()) {
    std::string n = d.name;
    n.resize(16, ' ');
    o << "  " << n << ' ' << d.help;
    if (d.kind == HostValue::Kind::Number || d.choices) o << "; " << expectedValue(d);
    o << " [" << d.defaultValue << "]\n";
  }
  return o.str();
}

Options parseOptions(const std::vector<std::string>& args, std::vector<std::string>& problems) {
  Options o;
  // The settings file first, so that the command line overrides it.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--settings") continue;
    if (i + 1 >= args.size()) problems.push_back("option --settings needs a value");
    else if (args[i + 1].empty()) problems.push_back("--settings needs a file name");
    else o.settingsFile = args[i + 1];
  }
  if (!o.settingsFile.empty()) readSettingsFile(o.settingsFile, o.vars, problems);

  auto value = [&](size_t& i) -> std::string {
    if (i + 1 >= args.size()) {
      problems.push_back("option " + args[i] + " needs a value");
      return {};
    }
    return args[++i];
  };
  bool printGiven = false, pdfGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") { o.help = true; continue; }
    if (a == "--settings") { ++i; continue; }
    if (a == "--data") { o.dataFolder = value(i); continue; }
    if (a == "--program") { o.programFolder = value(i); continue; }
    if (a == "--make-demo") { o.makeDemo = value(i); continue; }
    if (a == "--script") { o.script = value(i); continue; }
    if (a == "--warning") {
      bool hasValue = i + 1 < args.size();
      o.warning = std::string(xbase::trim(value(i)));
      if (hasValue && (o.warning.empty() || o.warning.size() > 10))
        problems.push_back("--warning needs a call code of 1 to 10 characters, not '" + o.warning + "'");
      continue;
    }
    if (a == "--print-divisions") {
      printGiven = true;
      bool hasValue = i + 1 < args.size();
      o.printGenus = std::string(xbase::trim(value(i)));
      if (hasValue && o.printGenus.empty()) problems.push_back("--print-divisions needs a genus name or code");
      continue;
    }
    if (a == "--pdf") {
      pdfGiven = true;
      bool hasValue = i + 1 < args.size();
      o.pdfFile = value(i);
      if (hasValue && o.pdfFile.empty()) problems.push_back("--pdf needs a file name");
      continue;
    }
    // The menu and the version of a database folder.
    if (a == "--database-version") {
      bool hasValue = i + 1 < args.size();
      o.databaseVersion = value(i);
      if (hasValue && o.databaseVersion.empty()) problems.push_back("--database-version needs a folder");
      continue;
    }
    if (a == "--menu") { o.menu = true; continue; }
    if (a == "--startup-probe") {
      o.startupProbe = value(i);
      if (o.startupProbe != "first" && o.startupProbe != "empty")
        problems.push_back("--startup-probe takes first or empty, not '" + o.startupProbe + "'");
      continue;
    }
    if (a == "--photos") {
      bool hasValue = i + 1 < args.size();
      o.photosArea = std::string(xbase::trim(value(i)));
      if (hasValue && o.photosArea.empty()) problems.push_back("--photos needs a garden area's code or description");
      continue;
    }
    if (a == "--set") {
      std::string nv = value(i);
      auto eq = nv.find('=');
      std::string problem;
      if (eq == std::string::npos) problems.push_back("--set needs NAME=VALUE, not '" + nv + "'");
      else if (!setHostVar(o.vars, nv.substr(0, eq), nv.substr(eq + 1), problem)) problems.push_back("--set: " + problem);
      continue;
    }
    bool known = false;
    for (const auto& f : flags()) {
      if (a != f.option) continue;
      known = true;
      std::string v = f.fixed ? std::string(f.fixed) : value(i);
      std::string problem;
      if (!setHostVar(o.vars, f.var, v, problem)) problems.push_back(a + ": " + problem);
      if (std::string(f.var) == "tutorno") setHostVar(o.vars, "tutison", "T", problem);
    }
    if (!known) problems.push_back("unknown option '" + a + "'");
  }
  if (printGiven && !pdfGiven) problems.push_back("--print-divisions needs --pdf FILE as well");
  if (pdfGiven && !printGiven) problems.push_back("--pdf goes with --print-divisions GENUS");
  if (!o.photosArea.empty() && printGiven) problems.push_back("--photos and --print-divisions go one at a time");
  return o;
}

}  // namespace start
