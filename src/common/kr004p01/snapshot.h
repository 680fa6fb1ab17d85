// A snapshot of a plant's edit values, so that a screen can tell whether
// the user changed anything: `mvs` (21 elements) holds the current values,
// `mvs1` an earlier snapshot the screen keeps, `mvs2` a work copy.
#pragma once

namespace session { class Store; }

namespace kr004p01 {

// `mvs` gets genus, species, cultivar, comname, colour, grpsindx, fragrant,
// cutflower, flowersiz1, flowersiz2, fmthindx, tmthindx, flsizeuom,
// spreaduom, heightuom, dwarf, height1, height2, spread1, spread2 and
// speciescd; `speciesdx` becomes 21, the element holding the species code.
void fillmvs(session::Store& vars);

// `errors` true when a fresh snapshot differs from `mvs1`. Texts compare as
// the session compares them with exact comparison off: equal when `mvs1`
// matches over the length of the fresh value.
void valmvs(session::Store& vars);

}  // namespace kr004p01
