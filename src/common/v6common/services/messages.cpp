#include "common/v6common/services/messages.h"

#include "data/folders.h"
#include "data/tableuse.h"
#include "ui/prompter.h"
#include "ui/vars.h"

namespace v6common {

namespace detail {

bool readMessage(ui::Context& ctx, const QString& callcode, QString& main, QString& other) {
  data::TableUse messages(ctx.data, data::programFolder(ctx.vars), "messages", data::WhenMissing::Skip, "callcode");
  if (!messages.available()) return false;
  // The tag holds the code at its field's width.
  if (!messages.seekKey(callcode.leftJustified(10, ' ', true).toStdString())) return false;
  main = QString::fromStdString(messages->get("mesage").str());
  other = QString::fromStdString(messages->get("omesage").str());
  return true;
}

}  // namespace detail

QString GetMesage(ui::Context& ctx, const QString& defaultText, const QString& callcode) {
  QString main, other;
  if (!detail::readMessage(ctx, callcode, main, other)) return defaultText;
  return ui::vars::flag(ctx.vars, "pa_altlang") ? other : main;
}

void showmesage(ui::Context& ctx, const QString& hmsg, const QString& dmsg, const QString& hcallcode,
                const QString& dcallcode, int timdelay) {
  QString title = hmsg, text = dmsg;
  if (ui::vars::flag(ctx.vars, "pa_altlang")) {
    QString main, other;
    if (detail::readMessage(ctx, hcallcode, main, other) && !other.trimmed().isEmpty()) title = other;
    if (detail::readMessage(ctx, dcallcode, main, other) && !other.trimmed().isEmpty()) text = other;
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
