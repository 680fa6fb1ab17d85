/*
 * Turns a garden area into rows for a strip of thumbnails. findArea picks the gardener and area by
 * filling the session's `area` for one gardener after another and stops at the first match,
 * leaving `area` filled for it. areaThumbs relies on that state: it has `pics` filled for the two
 * rows, then seeks each picture's records in `gardpics` and `picheads`. The file name comes from
 * whichever `picheads` record is current, joined to a folder looked up in `pths`.
 */
#include "claslibs/vklib/areaphotos.h"

#include <vector>

#include "claslibs/vklib/artwork.h"
#include "claslibs/vklib/paths.h"
#include "common/kr004p01/arealists.h"
#include "session/picklists.h"
#include "session/store.h"
#include "xbase/datasession.h"
#include "xbase/expr.h"
#include "xbase/strings.h"

namespace vklib {

namespace {

QString textOf(const session::Value& v) { return v.isText() ? QString::fromStdString(v.text()).trimmed() : QString(); }

// A number as one part of an index key, right-aligned in 10 characters without decimals: 42
// becomes eight blanks and "42". The fixed width keeps joined parts aligned.
std::string key10(double n) { return xbase::xbaseStr(n, 10, 0); }

// Column 2 of `pths` holds the code and column 1 the folder; the first row with the code wins, and
// no match gives an empty string.
QString folderOf(const session::Store& vars, double pathcd) {
  if (!vars.exists("pths") || !vars.isArray("pths")) return {};
  const session::Array& pths = vars.array("pths");
  for (size_t r = 1; r <= pths.rows() && pths.cols() >= 2; ++r)
    if (pths(r, 2).isNumber() && pths(r, 2).num() == pathcd) return textOf(pths(r, 1));
  return {};
}

PhotoFile fileOf(const session::Store& vars, const xbase::WorkArea& heads) {
  QString folder = folderOf(vars, heads.get("picpathcd").num());
  // The added separator follows the folder's own style: "D:\Pics" gains "\", while a folder
  // without any backslash gains "/".
  if (!folder.isEmpty() && !folder.endsWith('/') && !folder.endsWith('\\')) folder += folder.contains('\\') ? '\\' : '/';
  const QString name = QString::fromStdString(std::string(xbase::trim(heads.get("picfname").str()))) + "." +
                       QString::fromStdString(std::string(xbase::trim(heads.get("picftype").str())));
  const QString path = folder + name;
  // Without a folder nothing is searched for, so a bare name cannot match a file in the current
  // directory.
  const QString found = folder.isEmpty() ? QString() : existingFile(path);
  return found.isEmpty() ? PhotoFile{path, false} : PhotoFile{found, true};
}

}  // namespace

std::optional<AreaChoice> findArea(session::Store& vars, xbase::DataSession& data, const QString& text) {
  const QString wanted = text.trimmed();
  if (wanted.isEmpty() || !vars.exists("gr") || !vars.isArray("gr")) return std::nullopt;
  bool isCode = false;
  // Text that reads as a number is compared with codes only, so an area described as "12" is found
  // by its code, not by that description.
  const double code = wanted.toDouble(&isCode);
  const size_t gardeners = vars.array("gr").rows();
  std::vector<size_t> order;
  // With 3 gardeners and `maingrx` 2 the order is 2, 1, 3. A row outside the array is not put
  // first, which leaves plain row order.
  const size_t main = vars.exists("maingrx") && vars.get("maingrx").isNumber() ? size_t(vars.num("maingrx")) : 1;
  if (main >= 1 && main <= gardeners) order.push_back(main);
  for (size_t r = 1; r <= gardeners; ++r)
    if (r != main) order.push_back(r);
  for (size_t gr : order) {
    if (!vars.array("gr")(gr, 2).isNumber() || vars.array("gr")(gr, 2) == vars.get("initno")) continue;
    // This changes the session even when nothing matches: `area` then stays filled for the last
    // gardener tried.
    session::fillarea(vars, data, gr);
    const session::Array& areas = vars.array("area");
    for (size_t a = 1; a <= areas.rows(); ++a) {
      const bool match = isCode ? areas(a, 2).isNumber() && areas(a, 2).num() == code
                                : textOf(areas(a, 1)).compare(wanted, Qt::CaseInsensitive) == 0;
      if (match && !(areas(a, 2) == vars.get("initno")))
        return AreaChoice{gr, a, textOf(vars.array("gr")(gr, 1)) + " - " + textOf(areas(a, 1))};
    }
  }
  return std::nullopt;
}

// Call this while `area` still holds the gardener of `area.grRow`, as findArea leaves it; the
// area's code is read from it by row number.
AreaThumbs areaThumbs(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter,
                          const AreaChoice& area) {
  kr004p01::fillpics(vars, data, prompter, static_cast<double>(area.grRow), static_cast<double>(area.areaRow));
  const session::Array& pics = vars.array("pics");
  const double grno = vars.array("gr")(area.grRow, 2).num();
  const double gnareacd = vars.array("area")(area.areaRow, 2).num();
  xbase::WorkArea& heads = data.area("picheads");
  xbase::WorkArea& placed = data.area("gardpics");
  struct Entry {
    QString file, text, kind, path;
    double gardpics = 0, picno = 0, picheads = 0;
  };
  // Two lists, so that videos move behind the photos while each kind keeps the order of `pics`.
  std::vector<Entry> photos, videos;
  for (size_t r = 1; r <= pics.rows(); ++r) {
    if (!pics(r, 4).isNumber() || pics(r, 4) == vars.get("initno")) continue;  // the list's "None"
    Entry e;
    e.picno = pics(r, 4).num();
    e.text = textOf(pics(r, 1));
    e.kind = textOf(pics(r, 5));
    placed.setOrder("PICXGXAXS");
    // The key is picture, gardener, area and column 3 of `pics`, four parts of 10 characters. When
    // no record matches, the entry stays in the strip with record number 0.
    if (placed.seekKeyBytes(key10(e.picno) + key10(grno) + key10(gnareacd) + key10(pics(r, 3).num()), true))
      e.gardpics = placed.recno();
    heads.setOrder("picno");
    // The seek also makes the record current, which fileOf depends on; a deleted record counts as
    // missing.
    if (heads.seek(xbase::Value::number(e.picno), true) && !heads.deleted()) {
      e.picheads = heads.recno();
      const PhotoFile f = fileOf(vars, heads);
      e.file = fileNamePart(f.path);
      if (f.found) e.path = f.path;
    }
    (e.kind == "M" ? videos : photos).push_back(e);
  }
  heads.setOrder("");
  std::vector<Entry> all = photos;
  if (!videos.empty()) {
    // The separator only stands between the two kinds: 3 photos and 2 videos give 6 entries, 2
    // videos alone give 2.
    if (!all.empty()) all.push_back({kSeparatorThumb, "Videos", "", "", 0, 0, 0});
    all.insert(all.end(), videos.begin(), videos.end());
  }
  session::Array out(std::max<size_t>(all.size(), 1), 7);
  for (size_t i = 0; i < all.size(); ++i) {
    const Entry& e = all[i];
    out.setRow(i + 1, {e.file.toStdString(), e.gardpics, e.picno, e.text.toStdString(), e.picheads,
                       e.kind.toStdString(), e.path.toStdString()});
  }
  if (all.empty()) out.setRow(1, {"", 0.0, 0.0, "", 0.0, "", ""});
  return {out, all.size()};
}

// Reads `picheads` where it stands, so position it first; areaThumbs moves the same work area.
PhotoFile currentPhotoFile(const session::Store& vars, xbase::DataSession& data) {
  return fileOf(vars, data.area("picheads"));
}

}  // namespace vklib
