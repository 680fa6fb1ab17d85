// Opening a page of the user guide, on-line or in the local copy, in the
// user's web browser.
#pragma once

#include <QString>
#include <QUrl>

#include "ui/context.h"

namespace v6common {

// What opens an address in the user's browser (the host's hyperlink
// button). The standard one asks the desktop (QDesktopServices), which
// hands the address over as one argument, never through a shell.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual bool open(const QUrl& url) = 0;
};

// Installs the opener that showUGpage uses (the desktop's when none);
// returns the one installed before.
LinkOpener* setLinkOpener(LinkOpener* opener);

// The address of a user guide page: `base` followed by `page`. On-line
// (`remote`) only an http or https address is taken; a local page is a
// file of this computer, whatever its name holds. Empty when the stored
// texts make no such address.
QUrl userGuideUrl(const QString& base, const QString& page, bool remote);

// Looks `callcode` up in the program folder's `UGlinks` and opens that page:
// on-line ("R": `ugrempath` and `ugremurl`) or in the local copy (any other
// letter: `uglocpath` and `uglocurl`). A missing record is reported; in
// author mode a record without an on-line address shows nothing. Returns
// whether a page was handed to the browser.
bool showUGpage(ui::Context& ctx, const QString& callcode, const QString& where);

}  // namespace v6common
