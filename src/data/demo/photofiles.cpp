// The demo's own photo folder: a few small pictures of its plants, most
// with the date they were taken in their Exif data and two without, and a
// short video's entry, listed as a photo folder with its default
// photographer and location.
#include <string>
#include <vector>

#include "data/demo/parts.h"
#include "data/demo/values.h"
#include "data/photos/exif.h"
#include "data/photos/samplejpeg.h"
#include "xbase/datasession.h"
#include "xbase/strings.h"

namespace data::demo {

namespace fs = std::filesystem;

namespace {

constexpr double kFolderCode = 3;

struct Photo {
  const char* file;      // the name without its extension
  const char* type;
  const char* cultivar;  // the plant it shows, by its cultivar ("" for a view of the garden)
  const char* title;
  const char* taken;     // the Exif DateTime; nullptr for none
};

const Photo kPhotos[] = {
    {"Lasurstern on the arch", "JPG", "Lasurstern", "Lasurstern on the arch", "2023:06:14 10:32:05"},
    {"Albertine over the shed", "JPG", "Albertine", "Albertine over the shed", "2023:06:28 18:05:41"},
    {"Limelight in September", "JPG", "Limelight", "Limelight in September", "2023:09:12 09:15:00"},
    {"Bill MacKenzie seed heads", "JPG", "Bill MacKenzie", "Bill MacKenzie seed heads", "2024:01:20 14:44:19"},
    {"Annabelle after rain", "JPG", "Annabelle", "Annabelle after rain", nullptr},
    {"Scanned print of the rose bed", "JPG", "", "Scanned print of the rose bed", nullptr},
    {"Clematis arch in the wind", "MP4", "", "Clematis arch in the wind (video)", nullptr},
};

double plantWithCultivar(xbase::DataSession& s, const std::string& cultivar) {
  xbase::WorkArea& p = s.area("plants");
  p.setOrder("");
  for (p.goTop(); !p.eof(); p.skip())
    if (xbase::trim(p.get("cultivar").str()) == cultivar) return p.get("plantno").num();
  return 0;
}

double lastPhoto(xbase::DataSession& s) {
  xbase::WorkArea& h = s.area("picheads");
  double last = 0;
  for (h.goTop(); !h.eof(); h.skip()) last = std::max(last, h.get("picno").num());
  return last;
}

}  // namespace

void fillPhotoFolder(xbase::DataSession& s, const fs::path& folder, const fs::path& placedAt) {
  fs::create_directories(folder);
  std::string listed = placedAt.string();
  if (listed.empty() || listed.back() != '/') listed += '/';
  s.area("paths").append({{"pathcd", num(kFolderCode)}, {"picpath", txt(listed)}, {"pathp", yes(true)},
                          {"picowner", num(1)}, {"locationno", num(1)},
                          {"lastdttime", xbase::Value::dateTime(xbase::julianDay(2024, 1, 20), 52000000)}});
  double picno = lastPhoto(s);
  uint32_t seed = 11;
  // The photo screen's demo: these photos are placed in the shrub border
  // too, after its views whose files are not on this computer.
  double shownAt = 3;
  for (const Photo& ph : kPhotos) {
    ++picno;
    const bool video = std::string(ph.type) == "MP4";
    if (!video) {
      const fs::path file = folder / (std::string(ph.file) + ".jpg");
      photos::writeSampleJpeg(file, seed += 7, 120, 90);
      if (ph.taken) photos::setExifDateTime(file, ph.taken);
    }
    s.area("picheads").append({{"picno", num(picno)},
                               {"picpathcd", num(kFolderCode)},
                               {"picfname", txt(ph.file)},
                               {"picftype", txt(ph.type)},
                               {"phototitle", txt(ph.title)},
                               {"photodesc", txt("Taken in the garden at Rosebank")},
                               {"oleflag", txt(video ? "M" : "P")},
                               {"photosetno", num(1)}});
    s.area("gardpics").append({{"grno", num(1)}, {"gnareacd", num(5)}, {"seq", num(++shownAt)}, {"picno", num(picno)}});
    if (double plantno = *ph.cultivar ? plantWithCultivar(s, ph.cultivar) : 0) {
      s.area("plantpic").append({{"picno", num(picno)}, {"plantno", num(plantno)}});
      s.area("picdets").append({{"picno", num(picno)}, {"plantno", num(plantno)}});
    }
  }
}

}  // namespace data::demo
