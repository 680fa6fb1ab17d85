#include "common/v6common/framework/programswitch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <vector>

#include "common/krprocs/errormap.h"
#include "common/krprocs/traps.h"
#include "common/v6common/framework/formlist.h"
#include "common/v6common/framework/formregister.h"
#include "data/folders.h"
#include "session/store.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace v6common {

namespace {

bool staysOpen(const QString& name) {
  return name == QLatin1String("MAINFORM") || name == QLatin1String("HVPRO") || name == QLatin1String("HVPIC");
}

// A plain file name: nothing that reaches outside the folder.
bool plainFileName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\') &&
         !name.contains(QChar(0));
}

// The program file in `folder`, in any case of its name; empty when there
// is none.
QString findProgram(const QString& folder, const QString& file) {
  QStringList names{file};
  if (file.endsWith(".exe", Qt::CaseInsensitive)) names << file.left(file.size() - 4);
  const QStringList present = QDir(folder).entryList(QDir::Files);
  for (const QString& want : names)
    for (const QString& have : present)
      if (have.compare(want, Qt::CaseInsensitive) == 0) return QDir(folder).filePath(have);
  return {};
}

}  // namespace

ProgramStart doProgramfromMenu(ui::Context& ctx, const QString& programFile,
                               const std::function<bool(const QString& programFile)>& runHere) {
  std::vector<RegisterEntry> entries = readRegister(ctx.vars);
  std::vector<size_t> closing;  // last entry first
  for (size_t i = entries.size(); i-- > 0;) {
    if (entries[i].pending && !discardChanges(ctx)) return ProgramStart::Declined;
    if (!staysOpen(entries[i].name)) closing.push_back(i);
  }
  for (size_t i : closing)
    if (QWidget* screen = entries[i].screen.data()) closeRegistered(screen, entries[i].pending);
  RegisterEntry main;
  main.name = ui::vars::text(ctx.vars, "sysissue").trimmed() == QLatin1String("CN") ? "MAINFRM4" : "MAINFORM";
  writeRegister(ctx.vars, {main});
  ctx.data.closeAll();
  if (runHere && runHere(programFile)) return ProgramStart::Started;

  // Errors in starting it go to the menu's error catcher with the file's name.
  QString folder = QString::fromStdString(data::programFolder(ctx.vars).string());
  QString path = plainFileName(programFile) ? findProgram(folder, programFile) : QString();
  if (path.isEmpty()) {
    krprocs::errcatcher(ctx, xbase::kFileNotFound, programFile);
    return ProgramStart::Failed;
  }
  // A process of its own, with an argument list: no shell reads the name.
  if (!QProcess::startDetached(path, QStringList(), folder)) {
    krprocs::errcatcher(ctx, krprocs::processErrorNumber(QProcess::FailedToStart, QFileInfo::exists(path)),
                        programFile);
    return ProgramStart::Failed;
  }
  return ProgramStart::Started;
}

}  // namespace v6common
