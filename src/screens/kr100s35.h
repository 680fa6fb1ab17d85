// KR100S35, the web search viewer: the result page of a web search for a
// text, otherwise as the web page viewer KR100S34.
#pragma once

#include "screens/kr100s34.h"

namespace kr100 {

// The search address: `searchSite`, "/search?q=", the text as a query
// value (so that "&", "#" or "+" in it search for themselves), then the
// fixed parameters.
QUrl searchAddress(const QString& searchSite, const QString& text);

class KR100S35 : public KR100S34 {
  Q_OBJECT
 public:
  // args: the search text, as passed.
  KR100S35(ui::Context& ctx, QWidget* parent, const QVariantList& args);

  const QString& targetTxt() const { return parameter(); }
  QUrl firstPage() override;

 protected:
  QString title() const override { return "KR100S35 - Searching the Internet for: " + parameter(); }
};

ui::Form* makeKR100S35(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
