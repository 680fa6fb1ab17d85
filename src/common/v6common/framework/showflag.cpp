#include "common/v6common/framework/showflag.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPixmapCache>
#include <QTemporaryFile>

#include "data/tableuse.h"
#include "data/folders.h"
#include "ui/form.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace v6common {

namespace {

// The picture read back from a file of its own; a null pixmap when the
// bytes are no picture. Where no such file can be made (a data folder that
// is read-only), it is read from the bytes themselves.
QPixmap throughFile(const QString& folder, const QByteArray& bytes) {
  QPixmap picture;
  if (QDir().mkpath(folder)) {
    // A name nobody can know beforehand, made for us alone.
    QTemporaryFile file(folder + "/XXXXXXXX.yyy");
    if (file.open() && file.write(bytes) == bytes.size() && file.flush()) {
      picture.load(file.fileName());
      file.remove();
      return picture;
    }
  }
  picture.loadFromData(bytes);
  return picture;
}

}  // namespace

namespace {

// The bytes of flag `flagNumber`; empty when there is no such flag, no
// picture in it, or no flags table that can be read.
std::string flagBytes(ui::Context& ctx, int flagNumber) {
  try {
    data::TableUse flags(ctx.data, data::programFolder(ctx.vars), "flags", data::WhenMissing::Skip, "flagno");
    if (!flags.available() || !flags->seek(xbase::Value::number(flagNumber), true)) return {};
    return flags->get("flagstrpic").str();
  } catch (const xbase::Error&) {
    // A damaged flags table costs the picture, not the screen: the flag
    // then shows its language by name.
    return {};
  }
}

}  // namespace

void showflag(ui::Context& ctx, ui::Form& form, int flagNumber) {
  const std::string bytes = flagBytes(ctx, flagNumber);
  QLabel* image = form.flag();
  if (!bytes.empty() && image) {
    QString folder = QString::fromStdString((data::dataFolder(ctx.vars) / "JPGTEMP").string());
    QPixmap picture = throughFile(folder, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!picture.isNull())
      image->setPixmap(picture.scaled(image->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  }
  // A later picture of the same file name is read afresh.
  QPixmapCache::clear();
}

}  // namespace v6common
