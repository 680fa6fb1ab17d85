/*
 * Builds a window around a browser area and loads its first page once construction is over. That
 * wait matters: firstPage() and title() are virtual, and only from onInit() do they reach a
 * derived viewer's versions. A browser that cannot be made and one that fails later both end in
 * offerOwnBrowser(), which asks once and then gives up the window.
 */
#include "screens/kr100s34.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/accessible.h"
#include "ui/dispatcher.h"
#include "ui/named.h"
#include "ui/prompter.h"

namespace kr100 {

KR100S34::KR100S34(ui::Context& ctx, QWidget* parent, const QVariantList& args)
    : KR100S34(ctx, "KR100S34", parent, args.value(0).toString()) {
  // Set only after build() has run, so build() must not read it. A viewer derived through the
  // other constructor leaves it empty and works from parameter_.
  webaddr_ = parameter_;
}

KR100S34::KR100S34(ui::Context& ctx, const QString& screen, QWidget* parent, const QString& parameter)
    : ui::Form(ctx, screen, parent), parameter_(parameter) {
  build();
}

KR100S34::~KR100S34() = default;

void KR100S34::build() {
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  QString why;
  view_ = makeWebView(this, why);
  QWidget* area = nullptr;
  if (view_) {
    area = view_->widget();
    connect(view_.get(), &WebView::failed, this, [this](const QString& reason) {
      handle("_WEBBROWSER41.Failed", [&] { offerOwnBrowser(reason); });
    });
  } else {
    auto* none = new QLabel(this);
    none->setWordWrap(true);
    none->setText("The web browser control cannot start: " + why);
    area = none;
    // Kept for onInit(), which makes the offer; the constructor itself asks nothing.
    setProperty("browserProblem", why);
  }
  ui::named(area, "_WEBBROWSER41");
  ui::describe(area, "Web page");
  layout->addWidget(area, 1);
  QPushButton* back = ui::button("BAKbutton", "Back", this);
  QPushButton* again = ui::button("startagain", "Start Again", this);
  addFootRow(layout, {back, again});
  connectHandler(back, &QPushButton::clicked, "BAKbutton.Click", &KR100S34::backClick);
  connectHandler(again, &QPushButton::clicked, "startagain.Click", &KR100S34::startAgain);
}

QUrl KR100S34::firstPage() { return addressOf(webaddr_); }

void KR100S34::onInit() {
  setWindowTitle(title());
  if (!view_) {
    offerOwnBrowser(property("browserProblem").toString());
    return;
  }
  view_->load(firstPage());
}

void KR100S34::backClick() {
  // view_ is null when no browser could be made, yet the buttons are still there to click.
  if (view_) view_->back();
}

void KR100S34::startAgain() {
  if (view_) view_->load(firstPage());
}

void KR100S34::offerOwnBrowser(const QString& why) {
  if (offered_) return;
  // Set before the question is put, so a further failure arriving while it is open does not ask
  // again.
  offered_ = true;
  // Nothing more to show here: the opener does not show a viewer that
  // ends while starting, and one already open closes.
  setProperty("closedAtStart", !isVisible());
  QStringList lines{"The program's web browser cannot show this page."};
  lines << why.split('\n');
  lines << "" << "Open " + firstPage().toDisplayString() + " in your own web browser instead?";
  bool yes = ctx().prompter.confirm(ui::Icon::Exclamation, "Web Viewer", lines, ui::Answer::Yes);
  if (yes && !openInBrowser(firstPage()))
    ctx().prompter.tell(ui::Icon::Exclamation, "Warning", {"Your web browser could not be started either."});
  if (isVisible()) close();
}

ui::Form* makeKR100S34(ui::Context& ctx, QWidget* parent, const QVariantList& args) {
  return new KR100S34(ctx, parent, args);
}

}  // namespace kr100
