// Help texts by call code, with the product name of the running edition:
// stored texts name the base product "Hortiva Vantor" only, and each
// edition shows its own name.
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// The edition's product name: "P" Pro, "B" Tessaly, anything else (and no
// edition at all) the base product.
std::string productName(const std::string& vantorcode);

// `text` with the base product's name rewritten for `vantorcode`; the
// search is case-sensitive. A text that already names the Pro product is
// left as it is there, so no edition ever reads "Pro Pro".
std::string rewriteProductName(std::string text, const std::string& vantorcode);

// The text for a call code the help table does not have, naming `product`.
std::string outOfDateMessage(const std::string& product);

// The text of the session's `callcode` from `messages` (the program
// folder's, opened and closed again unless it is open already): the main
// language's when `langcd` is false, the other language's when true (an
// empty one stays empty), rewritten for `vantorcode`. A missing call code
// gives the out-of-date message and sets `vantorname`.
std::string getMESG(session::Store& vars, xbase::DataSession& data, bool langcd);

}  // namespace v6common
