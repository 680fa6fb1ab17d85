// KR100S34, the web page viewer: one web address in a browser area, with
// Back, Start Again (the first page again) and Done. Modeless and
// maximised; the browser shows no dialogs and reports no errors. When the
// browser cannot start on this machine the viewer says so and offers the
// user's own web browser instead.
#pragma once

#include <QPushButton>
#include <QUrl>
#include <QVariantList>
#include <memory>

#include "screens/webtools.h"
#include "ui/form.h"

namespace kr100 {

class KR100S34 : public ui::Form {
  Q_OBJECT
 public:
  // args: the address, as passed (not trimmed).
  KR100S34(ui::Context& ctx, QWidget* parent, const QVariantList& args);
  ~KR100S34() override;

  // The handlers, callable from tests.
  void backClick();
  void startAgain();

  const QString& webaddr() const { return webaddr_; }
  // The address the viewer opened with and goes back to.
  virtual QUrl firstPage();
  WebView* view() const { return view_.get(); }

 protected:
  KR100S34(ui::Context& ctx, const QString& screen, QWidget* parent, const QString& parameter);
  void onInit() override;
  // The title at open.
  virtual QString title() const { return webaddr_; }
  const QString& parameter() const { return parameter_; }

 private:
  void build();
  // The browser could not start or stopped: offer the user's own browser.
  void offerOwnBrowser(const QString& why);

  QString parameter_;
  QString webaddr_;
  std::unique_ptr<WebView> view_;
  bool offered_ = false;
};

ui::Form* makeKR100S34(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
