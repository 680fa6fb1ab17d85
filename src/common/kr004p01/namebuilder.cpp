/*
 * Turns one plant record into its display name or its upper-case index name, working in stored
 * bytes throughout. A caller makes a PlantNamer with the settings, calls read, then displayName or
 * indexName; both replace the output text and share `scratch_` for the cultivar part.
 * tradeDesignated decides for both whether the subspecies field takes the cultivar's place. The
 * index name ends in a key from appendCultivarKey, which xfrmcuname also offers for UTF-8 text.
 */
#include "common/kr004p01/namebuilder.h"

#include "session/store.h"
#include "xbase/codepage.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace kr004p01 {

namespace {

using P = PlantRecord;

bool flagOf(const session::Store& vars, const char* name) {
  // A setting that is missing, an array or not logical counts as switched off.
  if (!vars.exists(name) || vars.isArray(name)) return false;
  const session::Value& v = vars.get(name);
  return v.isLogical() && v.logical();
}

std::string textOf(const session::Store& vars, const char* name, const xbase::Codepage& cp) {
  if (!vars.exists(name) || vars.isArray(name)) return {};
  const session::Value& v = vars.get(name);
  // Only trailing blanks go: a leading one, as in " (", separates the trade name from what
  // follows.
  return v.isText() ? cp.fromUtf8(xbase::trimRight(v.text())) : std::string();
}

bool blank(std::string_view s) { return xbase::trim(s).empty(); }

void appendTrimmed(std::string& out, std::string_view s) { out += xbase::trim(s); }

// A blank and `t`, trimmed already, when there is any.
void appendTrimmedWord(std::string& out, std::string_view t) {
  if (t.empty()) return;
  out += ' ';
  out += t;
}

// A blank and the trimmed text, when there is any.
void appendWord(std::string& out, std::string_view s) { appendTrimmedWord(out, xbase::trim(s)); }

// `field` upper-cased, `used` being its bytes without the trailing blanks:
// the padding stays as it is.
void appendUpper(std::string& out, const xbase::Codepage& cp, std::string_view field, std::string_view used) {
  const size_t from = out.size();
  out += field;
  // Only the used bytes are converted; the blanks after them are copied unchanged.
  cp.upperInPlace(out.data() + from, used.size());
}

}  // namespace

NameSettings NameSettings::from(const session::Store& vars, const xbase::Codepage& cp) {
  NameSettings s;
  s.pufullname = flagOf(vars, "pufullname");
  s.showdiv = flagOf(vars, "showdiv");
  s.showpbr = flagOf(vars, "showpbr");
  s.showsymbol = flagOf(vars, "showsymbol");
  s.showagm = flagOf(vars, "showagm");
  // Trailing blanks are the padding of the configuration's text fields.
  s.tradebit1 = textOf(vars, "tradebit1", cp);
  s.tradebit2 = textOf(vars, "tradebit2", cp);
  return s;
}

PlantNamer::PlantNamer(xbase::DataSession& data, const NameTables& tables, const NameSettings& settings)
    : plant_(data.area(tables.plants).table()), lookups_(data, tables), settings_(settings) {
  // The two bytes are "Ô" in UTF-8; it is converted once here for use in each index name.
  capitalOCircumflex_ = plant_.table().codepage().fromUtf8("\xC3\x94");
}

std::string_view PlantNamer::abrcollect() const { return plant_.text(P::Collector).substr(0, 20); }

bool PlantNamer::tradeDesignated() {
  std::string_view code = plant_.text(P::Sspcode);
  // The blank test comes first, so `code[0]` exists. The "T" has to be the first byte; a code with
  // a blank before it does not count.
  return !blank(code) && code[0] == 'T' && lookups_.subspeciesType('T').found && !plant_.blank(P::Subspecies);
}

void PlantNamer::displayName(const NameParts& parts, std::string& out) {
  const PlantRecord& p = plant_;
  out.clear();
  std::string divisionMark;
  if (p.blank(P::Genus)) {
    out += p.trimmed(P::Comname);
  } else {
    const bool full = settings_.pufullname && parts.allowfull;
    std::string_view subspecies = p.trimmed(P::Subspecies);
    std::string& cultivar = scratch_;
    cultivar.clear();
    if (!p.blank(P::Cultivar)) {
      cultivar += '\'';
      cultivar += p.trimmed(P::Cultivar);
      cultivar += '\'';
    }
    const std::string& genusMark = lookups_.genusMark(p.number(P::Genuscd));
    const std::string& speciesMark = lookups_.speciesMark(p.number(P::Genuscd), p.number(P::Speciescd));

    // `bracketed` is declared out here because `subspecies` may become a view of it and is read
    // further down.
    std::string typeWord, bracketed;
    std::string_view code = p.text(P::Sspcode);
    if (!blank(code)) {
      const SubspeciesType& type = lookups_.subspeciesType(code[0]);
      if (type.found) {
        if (type.partOfName) {
          typeWord = " " + type.word;
          if (type.addADot) typeWord += '.';
        }
        if (tradeDesignated()) {
          // The designation moves into `cultivar`, so the subspecies is emptied to keep it from
          // appearing twice. With "Alpha" as subspecies, "Beta" as cultivar and the trade bits "
          // (" and ")", the full form is "Alpha (Beta)" and the short one "Alpha", neither in
          // quotes.
          subspecies = {};
          if (full) {
            cultivar.assign(p.trimmedRight(P::Subspecies));
            cultivar += settings_.tradebit1;
            cultivar += p.trimmed(P::Cultivar);
            cultivar += settings_.tradebit2;
          } else {
            cultivar.assign(p.text(P::Subspecies));
          }
        }
        // Brackets are put round the subspecies only when a cultivar follows; without one it stays
        // plain.
        if (code[0] == 'G' && !blank(subspecies) && !blank(cultivar)) {
          bracketed = "(";
          appendTrimmed(bracketed, subspecies);
          bracketed += ')';
          subspecies = bracketed;
        }
      }
    }
    if (p.number(P::Divcd) != 0 && parts.allowdiv && settings_.showdiv)
      if (const std::string* group = lookups_.divisionCode(p.number(P::Genuscd), p.number(P::Divcd)))
        divisionMark = " <" + *group + ">";

    out += genusMark;
    out += p.trimmed(P::Genus);
    std::string_view odd = p.trimmedRight(P::Oddname);
    // An odd name replaces everything after the genus: species, type word, subspecies, cultivar
    // and collector.
    if (odd.empty()) {
      if (!speciesMark.empty()) {
        out += ' ';
        out += speciesMark;
      }
      appendTrimmedWord(out, p.trimmed(P::Species));
      out += typeWord;
      appendTrimmedWord(out, subspecies);
      appendWord(out, cultivar);
      appendTrimmedWord(out, p.trimmed(P::Collector));
    } else {
      // A long and a short form, separated by three asterisks.
      size_t stars = odd.find("***");
      std::string_view shown = odd;
      // "Long***Short" shows "Long" in a full name and "Short" otherwise; the 3 skips the
      // asterisks. Without them the whole text is shown in both cases.
      if (stars != std::string_view::npos) shown = full ? odd.substr(0, stars) : odd.substr(stars + 3);
      out += ' ';
      appendTrimmed(out, shown);
    }
  }

  // From here on the marks apply to plants without a genus as well, except that their
  // `divisionMark` is still empty.
  if (p.flag(P::Pbr) && settings_.showpbr && parts.allowpbr) out += " PBR";
  std::string symbols;
  if (settings_.showsymbol && parts.allowsymbol) {
    const std::pair<P::Flag, char> kSymbols[] = {
        {P::Doublefl, 'd'}, {P::Variegated, 'v'}, {P::Male, 'm'}, {P::Female, 'f'}, {P::Fruit, 'F'}};
    for (const auto& [flag, letter] : kSymbols) {
      if (!p.flag(flag)) continue;
      // The slash goes in only between letters: a double, female plant gets " (d/f)".
      if (!symbols.empty()) symbols += '/';
      symbols += letter;
    }
  }
  out += divisionMark;
  if (!symbols.empty()) out += " (" + symbols + ")";
  if (settings_.showagm && parts.allowagm) {
    if (p.flag(P::Agm)) out += " AGM";
    std::string_view aas = p.text(P::Aas);
    if (!aas.empty() && aas[0] == 'A') out += " AAS";
    if (!aas.empty() && aas[0] == 'G') out += " AAS Gold Medal";
  }
  if (parts.retcolour) {
    std::string_view colour = p.trimmed(P::Colour);
    if (!colour.empty()) {
      out += " (";
      // The limit counts stored bytes: a colour of 45 bytes is shown as its first 40 and three
      // dots.
      if (colour.size() > 40) {
        out += colour.substr(0, 40);
        out += "...";
      } else {
        out += colour;
      }
      out += ')';
    }
  }
  if (parts.retgroup && !p.blank(P::Group)) {
    out += " [";
    out += p.trimmed(P::Group);
    out += ']';
  }
}

void PlantNamer::indexName(std::string& out) {
  const PlantRecord& p = plant_;
  const xbase::Codepage& cp = p.table().codepage();
  out.clear();
  if (p.blank(P::Genus)) {
    // Without a genus the common name is the whole index name, its padding kept.
    out = cp.upperBytes(p.text(P::Comname));
    return;
  }
  std::string_view subspecies = p.text(P::Subspecies);
  std::string& cultivar = scratch_;
  cultivar.clear();
  if (p.blank(P::Cultivar)) {
    cultivar.assign(p.text(P::Cultivar));
  } else {
    cultivar += '\'';
    cultivar += p.trimmed(P::Cultivar);
    cultivar += '\'';
  }
  if (tradeDesignated()) {
    subspecies = {};
    // Unlike the display name, this depends on the setting alone, with no switch from the caller.
    if (settings_.pufullname) {
      cultivar.assign(p.trimmedRight(P::Subspecies));
      cultivar += settings_.tradebit1;
      cultivar += p.trimmed(P::Cultivar);
      cultivar += settings_.tradebit2;
      if (p.flag(P::Pbr) && settings_.showpbr) cultivar += "PBR";
    } else {
      cultivar.assign(p.text(P::Subspecies));
    }
  }
  // Genus and species go in with their padding, so that in a sorted list the next part starts at
  // the same column after a short name as after a long one. A blank species is left out
  // altogether.
  appendUpper(out, cp, p.text(P::Genus), p.trimmedRight(P::Genus));
  if (!p.blank(P::Species)) appendUpper(out, cp, p.text(P::Species), p.trimmedRight(P::Species));
  // `subspecies` is empty for a trade designation, which then appears only in the cultivar key.
  if (!subspecies.empty() && !p.blank(P::Subspecies))
    appendUpper(out, cp, subspecies, p.trimmedRight(P::Subspecies));
  const size_t key = out.size();
  appendCultivarKey(out, cultivar, capitalOCircumflex_);
  // Upper-casing has to follow the key, so that the "o" written for "Ô" ends up as "O" and sorts
  // with the plain letter.
  cp.upperInPlace(out.data() + key, out.size() - key);
}

// Appends without touching what `out` already holds: "'Blue-Bird' " adds "BlueBird". Letter case
// is kept; the caller changes it if needed.
void appendCultivarKey(std::string& out, std::string_view text, std::string_view capitalO) {
  text = xbase::trimRight(text);
  // An empty `capitalO` gives 0, which turns the replacement off.
  const char o = capitalO.empty() ? 0 : capitalO[0];
  // Written in place: the key is never longer than the text.
  const size_t from = out.size();
  out.resize(from + text.size());
  char* at = out.data() + from;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ' || c == '\'' || c == '-') continue;
    // The first byte is a quick test; the full comparison is needed where "Ô" takes several bytes,
    // as in UTF-8.
    if (c == o && o != 0 && text.compare(i, capitalO.size(), capitalO) == 0) {
      *at++ = 'o';
      // The loop's own step covers the last byte, so a two-byte "Ô" advances `i` by 1 here.
      i += capitalO.size() - 1;
      continue;
    }
    *at++ = c;
  }
  // Cuts off the space reserved for characters that were dropped or shortened.
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string xfrmcuname(std::string_view text) {
  std::string out;
  appendCultivarKey(out, text, "\xC3\x94");
  return out;
}

}  // namespace kr004p01
