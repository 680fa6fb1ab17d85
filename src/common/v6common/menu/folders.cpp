/*
 * Works out folder paths and fetches form captions. Each function stands alone: getFOLDER brings a
 * name or a number down to one shell folder number before asking the system, getGoodPath expands
 * two exact spellings from the current folder, and getcaption makes one keyed lookup in a table.
 */
#include "common/v6common/menu/folders.h"

#include <QDir>
#include <map>

#include "data/folders.h"
#include "data/tableuse.h"
#include "port/shellfolders.h"
#include "ui/prompter.h"
#include "ui/vars.h"
#include "xbase/error.h"

namespace v6common {

namespace {

constexpr int kInvalidArgument = 11;

// Keys are in capitals because getFOLDER raises the name to capitals before looking it up; a new
// one has to be too.
const std::map<QString, int>& folderNames() {
  static const std::map<QString, int> names = {{"APPDATA", port::kFolderAppData},
                                               {"COMMONAPPDATA", port::kFolderCommonAppData},
                                               {"DESKTOP", port::kFolderDesktop},
                                               {"LOCALAPPDATA", port::kFolderLocalAppData},
                                               {"PERSONAL", port::kFolderPersonal}};
  return names;
}

// The current folder followed by `below` and a separator, in the system's
// spelling.
QString currentFolderWith(const QString& below) {
  QString p = QDir::currentPath();
  // At the root the path already ends in a separator, and a second is avoided. From "/home/garden"
  // with "backup" the result is "/home/garden/backup/".
  if (!p.endsWith('/')) p += '/';
  if (!below.isEmpty()) p += below + '/';
  return QDir::toNativeSeparators(p);
}

}  // namespace

QString getFOLDER(ui::Context& ctx, const QVariant& tufolder) {
  int number = 0;
  // Goes by the exact type held, so a bool or an empty variant ends in the error too.
  switch (tufolder.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      // Zero is an empty number, as a blank text is an empty text.
      if (tufolder.toDouble() == 0)
        throw xbase::Error(kInvalidArgument, "Invalid function argument value, type, or count");
      number = tufolder.toInt();
      break;
    case QMetaType::QString: {
      QString name = tufolder.toString().trimmed().toUpper();
      if (name.isEmpty()) throw xbase::Error(kInvalidArgument, "Invalid function argument value, type, or count");
      auto it = folderNames().find(name);
      if (it == folderNames().end()) {
        ctx.prompter.tell(ui::Icon::Question, "Warning", {"Not programmed for this parametr type"});
        return {};
      }
      number = it->second;
      break;
    }
    default:
      throw xbase::Error(kInvalidArgument, "Invalid function argument value, type, or count");
  }
  QString path = QString::fromStdString(port::shellFolder(number)).trimmed();
  return path.isEmpty() ? QString() : QDir::toNativeSeparators(path);
}

QString getGoodPath(const QString& pa) {
  if (pa == QLatin1String(".\\")) return currentFolderWith({});
  if (pa == QLatin1String(".\\backup\\")) return currentFolderWith("backup");
  return pa;
}

QString getcaption(ui::Context& ctx, const QString& formcd, const QString& lablcd) {
  data::TableUse captions(ctx.data, data::programFolder(ctx.vars), "captions", data::WhenMissing::Skip);
  if (!captions.available()) return "XXXXX";
  if (captions->order().empty()) captions->setOrder("fcdxlna");
  // Only the label is padded, to 15 places; the form code is used at the width given. "abc  " and
  // "ok" make "ABC  OK" and 13 blanks.
  QString key = formcd.toUpper() + lablcd.toUpper().leftJustified(15, ' ');
  if (!captions.seekKey(key.toStdString())) return "XXXXX";
  QString main = QString::fromStdString(captions->get("ecaption").str()).trimmed();
  QString other = QString::fromStdString(captions->get("ocaption").str()).trimmed();
  if (ui::vars::flag(ctx.vars, "pa_altlang") && !other.isEmpty()) return other;
  // A record whose ecaption is blank gives empty text here, not the "XXXXX" of a missing one.
  return main;
}

}  // namespace v6common
