// The pieces makeDemo() is built from. Each fills its tables in a data
// session that has every table of both folders open under its own name.
#pragma once

#include <filesystem>

namespace xbase { class DataSession; }

namespace data::demo {

// Whether `folder` holds any table of the program or the garden database.
bool holdsTables(const std::filesystem::path& folder);

// Program folder: register, colours, help texts, language, tutorial,
// captions, flag pictures and user guide links.
void fillProgramFolder(xbase::DataSession& s);

// Program folder: the shared services' rows (the user guide options
// screen's captions and help, balloon settings).
void fillServices(xbase::DataSession& s);

// Garden database: the tables that tell the release level of its data
// (`dbflog`, `parametr`, `SEBITS`), at the current level.
void addReleaseTables(const std::filesystem::path& dataFolder);

// Garden database: families, genera, species, hierarchies with notes and
// plants filed under them.
void fillClassification(xbase::DataSession& s);

// Garden database: configuration, gardeners, areas, placements, reference
// sources, plant types, subspecies and photo types.
void fillGarden(xbase::DataSession& s);

// Reference sources, division notes that cite them and carry web
// addresses, and the program folder's surf board: the notes editor's work.
void fillNotesTools(xbase::DataSession& s);

// Garden database: the plant collection over the demo genera.
void fillPlants(xbase::DataSession& s);

// Garden database: more gardeners and areas, the plants placed in them with
// their specimens, suppliers, culture codes and origins.
void fillPlacings(xbase::DataSession& s);

// Garden database: photo folders, sets, photos of plants and of areas.
void fillPhotos(xbase::DataSession& s);

// Garden database: the demo's own photo folder with its pictures, made in
// `folder` and listed as `placedAt` (where it is once the demo is in place).
void fillPhotoFolder(xbase::DataSession& s, const std::filesystem::path& folder,
                     const std::filesystem::path& placedAt);

// The master database's six tables, made in `folder`.
void fillMaster(const std::filesystem::path& folder);

// Program folder: the master at `placedAt` in `DBlist` as the main master,
// by the drive and volume serial of that folder (left out when it is on no
// drive of this computer).
void registerMaster(xbase::DataSession& s, const std::filesystem::path& placedAt);

}  // namespace data::demo
