/*
 * Turns the page viewer into a search viewer by replacing its first page, so opening and Start
 * Again both load the search address.
 */
#include "screens/kr100s35.h"

#include "session/store.h"
#include "ui/vars.h"

namespace kr100 {

QUrl searchAddress(const QString& searchSite, const QString& text) {
  QString site = searchSite.trimmed();
  while (site.endsWith('/')) site.chop(1);
  const QByteArray q = QUrl::toPercentEncoding(text);
  // The text is already encoded, "a&b" as "a%26b", so the whole is read as encoded and the "&"
  // stays inside the query value.
  return QUrl::fromEncoded(site.toUtf8() + "/search?q=" + q + "&ie=UTF-8&oe=UTF-8&hl=en&meta=", QUrl::StrictMode);
}

KR100S35::KR100S35(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : KR100S34(ctx, "KR100S35", parent, args.value(0).toString()) {}

QUrl KR100S35::firstPage() { return searchAddress(ui::vars::text(ctx().vars, "searchSite"), parameter()); }

ui::Form* makeKR100S35(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR100S35(ctx, parent, args);
}

}  // namespace kr100
