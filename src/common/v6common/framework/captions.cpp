#include "common/v6common/framework/captions.h"

#include <QAbstractButton>
#include <functional>

#include "data/tableuse.h"
#include "data/folders.h"
#include "data/layouts/layouts.h"
#include "data/place.h"
#include "session/store.h"
#include "ui/controlkind.h"
#include "ui/form.h"
#include "ui/vars.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace v6common {

namespace {

constexpr const char* kCaptions = "captions";
constexpr const char* kCaptionsOrder = "fcdxlna";
constexpr const char* kWork = "wfcaptions";
constexpr int kScreenWidth = 8, kPathWidth = 40, kNameWidth = 15;
constexpr size_t kKeyWidth = kScreenWidth + kPathWidth + kNameWidth;

std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

QString cutPath(const QString& path) { return path.size() > kPathWidth ? path.right(kPathWidth) : path; }

QString controlName(const QWidget* w) { return w->objectName().trimmed(); }

// The working table of the run, made by the first switch.
xbase::WorkArea& workTable(xbase::DataSession& data) {
  if (xbase::WorkArea* open = data.find(kWork)) return *open;
  using namespace data::layout;
  xbase::WorkArea& wa = data.createCursor(kWork, {C("foname", kScreenWidth), C("dadname", kPathWidth),
                                                  C("labelname", kNameWidth), M("oecaption"), L("gotcaption"),
                                                  L("canvary")});
  wa.index()->createTag("fonaxlblna", "Upper( foname + dadname + labelname )", "", {});
  wa.setOrder("fonaxlblna");
  return wa;
}

// Looks `key` up in `wa`'s active order; a key longer than the tag's
// cannot be in it.
bool seekCaptionKey(xbase::WorkArea& wa, const std::string& key) {
  if (key.size() > kKeyWidth) return false;
  return wa.seekKeyBytes(wa.table().codepage().fromUtf8(key), true);
}

using Step = std::function<void(const QString& path, QWidget* control)>;

// The walk over a screen's captions: the screen, its controls, the pages of
// its page frames with their controls, and the buttons of option groups on
// the screen or on a page. Nothing deeper.
void walk(ui::Form& form, const Step& step) {
  const QString screen = form.screenName();
  step(QString(), &form);
  auto eachButton = [&](QWidget* group, const QString& path) {
    for (QAbstractButton* b : ui::groupButtons(group)) step(path, b);
  };
  for (QWidget* w : ui::screenControls(&form)) {
    ui::ControlKind kind = ui::kindOf(w);
    if (ui::hasCaption(w)) step(screen, w);
    if (kind == ui::ControlKind::PageFrame) {
      for (QWidget* page : ui::pagesOf(w)) {
        step(controlName(w), page);
        for (QWidget* c : ui::controlsOnPage(page)) {
          if (ui::kindOf(c) == ui::ControlKind::OptionGroup)
            eachButton(c, optionGroupPath(controlName(w), controlName(page), controlName(c)));
          else if (ui::hasCaption(c))
            step(pagePath(controlName(w), controlName(page)), c);
        }
      }
    }
    if (kind == ui::ControlKind::OptionGroup) eachButton(w, controlName(w));
  }
}

}  // namespace

std::string captionKey(const QString& screen, const QString& parentPath, const QString& control) {
  return padded(screen.toUpper().toStdString(), kScreenWidth) +
         padded(cutPath(parentPath).toUpper().toStdString(), kPathWidth) +
         padded(control.trimmed().toUpper().toStdString(), kNameWidth);
}

QString pagePath(const QString& pageFrame, const QString& page) { return pageFrame + "." + page; }

QString optionGroupPath(const QString& pageFrame, const QString& page, const QString& group) {
  return pagePath(pageFrame, page) + "." + group;
}

void readcaptions(ui::Context& ctx, const QString& screen, const QString& parentPath, QWidget* control) {
  const QString caption = ui::captionOf(control);
  if (caption.isEmpty()) return;
  const std::string key = captionKey(screen, parentPath, controlName(control));
  xbase::WorkArea& work = workTable(ctx.data);
  using xbase::Value;
  if (!seekCaptionKey(work, key))
    work.append({{"foname", Value::text(screen.toStdString())},
                 {"dadname", Value::text(cutPath(parentPath).toStdString())},
                 {"labelname", Value::text(controlName(control).toStdString())},
                 {"oecaption", Value::text(caption.toStdString())}});
  xbase::WorkArea* captions = ctx.data.find(kCaptions);
  if (!captions || !seekCaptionKey(*captions, key)) return;
  if (captions->get("canvary").boolean()) {
    work.replace("canvary", Value::logical(true));
    return;
  }
  std::string translated(xbase::trimRight(captions->get("ocaption").str()));
  if (!xbase::trim(translated).empty()) ui::setCaption(control, QString::fromStdString(translated));
  work.replace("gotcaption", Value::logical(true));
}

void resetcaptions(ui::Context& ctx, const QString& screen, const QString& parentPath, QWidget* control) {
  xbase::WorkArea& work = workTable(ctx.data);
  if (!seekCaptionKey(work, captionKey(screen, parentPath, controlName(control)))) return;
  if (work.get("canvary").boolean()) return;
  ui::setCaption(control, QString::fromStdString(work.get("oecaption").str()));
}

void getcaptions(ui::Context& ctx, ui::Form& form, const QString& language) {
  data::TableUse captions(ctx.data, data::programFolder(ctx.vars), kCaptions, data::WhenMissing::Skip, kCaptionsOrder);
  workTable(ctx.data);
  const QString screen = form.screenName();
  bool second = language == QLatin1String("o");
  walk(form, [&](const QString& path, QWidget* control) {
    if (second) readcaptions(ctx, screen, path, control);
    else resetcaptions(ctx, screen, path, control);
  });
}

void MKcaptions(ui::Context& ctx, const QString& screen, QWidget* control, const QString& parentPath) {
  const QString caption = ui::captionOf(control);
  if (caption.trimmed().isEmpty()) return;
  const QString formcd = screen.toUpper();
  const QString path = parentPath.isEmpty() ? screen : parentPath;
  const QString name = controlName(control).toUpper();
  xbase::WorkArea& captions = ctx.data.area(kCaptions);
  data::ShowDeleted deletedToo(ctx.data);
  data::KeepPlace place(captions);
  captions.setOrder(kCaptionsOrder);
  using xbase::Value;
  const double language = ui::vars::number(ctx.vars, "altlangno");
  if (seekCaptionKey(captions, captionKey(formcd, path, name))) {
    if (captions.deleted()) captions.recall();
    std::vector<std::pair<std::string, Value>> values{{"ecaption", Value::text(caption.toStdString())},
                                                      {"altlangno", Value::number(language)}};
    if (xbase::trim(captions.get("ocaption").str()).empty())
      values.emplace_back("ocaption", Value::text(caption.toStdString()));
    captions.replace(values);
    return;
  }
  captions.append({{"formcd", Value::text(formcd.toStdString())},
                   {"dadname", Value::text(cutPath(path).toStdString())},
                   {"labelname", Value::text(name.toStdString())},
                   {"ecaption", Value::text(caption.toStdString())},
                   {"ocaption", Value::text(caption.toStdString())},
                   {"altlangno", Value::number(language)}});
}

}  // namespace v6common
