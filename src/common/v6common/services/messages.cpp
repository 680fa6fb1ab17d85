#include "common/v6common/services/messages.h"

#include "common/v6common/help/messagerow.h"
#include "data/folders.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

// The row of `callcode`, or nothing; a missing table has no rows.
std::optional<MessageRow> row(ui::Context& ctx, const QString& callcode) {
  return findMessage(ctx.vars, ctx.data, callcode.toStdString(), data::WhenMissing::Skip);
}

QString qtext(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

QString GetMesage(ui::Context& ctx, const QString& defaultText, const QString& callcode) {
  std::optional<MessageRow> r = row(ctx, callcode);
  if (!r) return defaultText;
  return qtext(ui::vars::flag(ctx.vars, "pa_altlang") ? r->omesage : r->mesage);
}

void showmesage(ui::Context& ctx, const QString& hmsg, const QString& dmsg, const QString& hcallcode,
                const QString& dcallcode, int timdelay) {
  QString title = hmsg, text = dmsg;
  if (ui::vars::flag(ctx.vars, "pa_altlang")) {
    // Held open for both look-ups, and closed again when opened here.
    data::TableUse messages(ctx.data, data::programFolder(ctx.vars), "messages", data::WhenMissing::Skip);
    std::optional<MessageRow> t = row(ctx, hcallcode), d = row(ctx, dcallcode);
    if (t && !xbase::trim(t->omesage).empty()) title = qtext(t->omesage);
    if (d && !xbase::trim(d->omesage).empty()) text = qtext(d->omesage);
  }
  ui::Message m;
  m.icon = ui::Icon::Question;
  m.title = title;
  // Stored texts keep their lines apart with CR LF.
  m.lines = QString(text).replace("\r\n", "\n").split('\n');
  m.timeoutMs = timdelay > 0 ? timdelay : 0;
  ctx.prompter.ask(m);
}

}  // namespace v6common
