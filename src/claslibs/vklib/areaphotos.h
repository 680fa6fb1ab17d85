// What a photo screen of a garden area needs beside the containers: the
// area found by its name or code among the gardeners' areas, the entries of
// its photos for a strip of thumbs05 (videos after a separator), and the
// file of the current photo record.
#pragma once

#include <QString>
#include <optional>

#include "session/array.h"

namespace session { class Store; }
namespace ui { class Prompter; }
namespace xbase { class DataSession; }

namespace vklib {

// The rows of the area in `gr` and `area` (the latter rebuilt for its
// gardener): `text` is an area's code or its description (any case, blanks
// around it ignored); the main gardener's areas are searched first.
struct AreaChoice {
  size_t grRow = 0;
  size_t areaRow = 0;
  QString title;  // the gardener's and the area's names
};
std::optional<AreaChoice> findArea(session::Store& vars, xbase::DataSession& data, const QString& text);

// `athumbs` for thumbs05, one row per photo of the area in its showing
// order: 1 the file name, 2 the `gardpics` record, 3 the picture number, 4
// the text `pics` lists it by, 5 the `picheads` record, 6 the media kind
// ("P", "M" for a video), 7 the photo's file as found (empty when it is not
// there). The videos follow a separator entry ("GardenSeparator.gif", no
// records) captioned "Videos". An entry whose photo record is missing has
// no `picheads` record (0) and no file. Builds `pics` on the way.
// `count` is the number of entries (an area without photos has none, and
// its array the one empty row an array must have).
struct AreaThumbs {
  session::Array athumbs;
  size_t count = 0;
};
AreaThumbs areaThumbs(session::Store& vars, xbase::DataSession& data, ui::Prompter& prompter,
                          const AreaChoice& area);

// The file of the current `picheads` record in its folder of `pths`,
// whatever the case of its name on this system; `found` false (and the
// path as it would be) when it is not there.
struct PhotoFile {
  QString path;
  bool found = false;
};
PhotoFile currentPhotoFile(const session::Store& vars, xbase::DataSession& data);

}  // namespace vklib
