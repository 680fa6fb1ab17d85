// The photo folders of the garden database (`paths`) with the date each was
// last used and its default photographer and location, the lists of
// photographers and locations, and the thumbnail folder. The tables are
// those V6openfiles opened.
#pragma once

#include <string>

#include "common/v6common/photos/photoscreen.h"

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// `pths`: the folders listed as photo folders (`pathp`), each as its text
// (a network folder with one leading blank, so that those come first),
// `pathcd` and `lastdttime`, sorted by the text; the single row "None",
// `initno` without any.
void V6FillPTHS(session::Store& vars, xbase::DataSession& data);

// Stamps folder `pathcd` as used now.
void setlastDtTime(xbase::DataSession& data, double pathcd);

// The folder's default photographer and location into the screen (0 for a
// folder that has none or is not there).
void getPathPhotog(xbase::DataSession& data, PhotoScreen& screen, double pathcd);

// Makes them the folder's defaults and stamps it as used now.
void setPathPhotog(xbase::DataSession& data, double pathcd, double picowner, double locationno);

// The screen's `photogs` and `locns`: every photographer (location) as
// name, number and record number, sorted by name; the single row "None",
// `initno`, `initno` without any.
void fillPHOTOGS(const session::Store& vars, xbase::DataSession& data, PhotoScreen& screen);
void fillLOCNS(const session::Store& vars, xbase::DataSession& data, PhotoScreen& screen);

// The thumbnail folder (project 0 of `WPfoldrs`): its network folder, or
// its folder on the drive of the same serial in `drvs` (built when it is
// not of its shape or names no drive), never above that drive's root, in
// the case the disk names it when it is there; empty when there is none or
// its drive is not there.
std::string getTNpath(session::Store& vars, xbase::DataSession& data);

}  // namespace v6common
