/*
 * Finds the user guide record for a call code, turns its stored texts into an address and hands
 * that to the installed opener. The record supplies the page part and the program's variables the
 * base part, on-line or local. An empty address means failure throughout, so it is tested before
 * the opener is called. The opener is one setting shared by the whole program.
 */
#include "common/v6common/services/ugpage.h"

#include <QDesktopServices>
#include <QDir>

#include "data/folders.h"
#include "data/tableuse.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace v6common {

namespace {

class DesktopLinks : public LinkOpener {
 public:
  bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

DesktopLinks desktopLinks;
// Null stands for the desktop opener.
LinkOpener* installed = nullptr;

LinkOpener& links() { return installed ? *installed : desktopLinks; }

}  // namespace

// The pointer is kept but never deleted here, so the caller must keep the opener alive while it is
// installed. Passing the returned pointer back restores the earlier state, null included.
LinkOpener* setLinkOpener(LinkOpener* opener) {
  LinkOpener* before = installed;
  installed = opener;
  return before;
}

QUrl userGuideUrl(const QString& base, const QString& page, bool remote) {
  // The parts are joined with no separator between them, so the base must end in one or the page
  // begin with one.
  QString address = base.trimmed() + page.trimmed();
  if (address.isEmpty()) return {};
  if (remote) {
    QUrl url(address, QUrl::TolerantMode);
    // An address without a host is refused as well as one with another scheme.
    bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return url.isValid() && web && !url.host().isEmpty() ? url : QUrl();
  }
  // Stored paths may use either separator; the page is always a local file.
  QString path = QDir::fromNativeSeparators(QString(address).replace('\\', '/'));
  return QUrl::fromLocalFile(QDir::cleanPath(QDir(path).absolutePath()));
}

bool showUGpage(ui::Context& ctx, const QString& callcode, const QString& where) {
  QString remotePage, localPage;
  bool found = false;
  {
    // The inner block ends this use of the table before a message box waits for the user or the
    // browser is started.
    data::TableUse uglinks(ctx.data, data::programFolder(ctx.vars), "UGlinks", data::WhenMissing::Skip, "callcode");
    if (uglinks.available() && uglinks.seekKey(callcode.toStdString())) {
      found = true;
      remotePage = QString::fromStdString(uglinks->get("ugremurl").str());
      localPage = QString::fromStdString(uglinks->get("uglocurl").str());
    }
  }
  if (!found) {
    ctx.prompter.tell(ui::Icon::Question, "Warning",
                      {"Cannot show Web Page", "", "ERROR reference: URL record not found in UGLINKS for " + callcode,
                       "Please report this error to " + ui::vars::text(ctx.vars, "supportSite") +
                           " quoting the error reference"});
    return false;
  }
  // This comes before the choice of copy, so in this mode a blank on-line page also stops a
  // request for the local one.
  if (remotePage.trimmed().isEmpty() && ui::vars::flag(ctx.vars, "hortivaguy")) return false;
  bool remote = where == QLatin1String("R");
  QUrl url = remote ? userGuideUrl(ui::vars::text(ctx.vars, "ugrempath"), remotePage, true)
                    : userGuideUrl(ui::vars::text(ctx.vars, "uglocpath"), localPage, false);
  if (url.isEmpty()) {
    ctx.prompter.tell(ui::Icon::Question, "Warning",
                      {"Cannot show Web Page", "", "The address of " + callcode + " is not a web page address"});
    return false;
  }
  return links().open(url);
}

}  // namespace v6common
