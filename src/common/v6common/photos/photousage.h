// Where a photo is used: on plants, on garden areas, in the web projects'
// pages and work sets; and whether a plant is marked on a garden photo.
#pragma once

namespace xbase { class DataSession; }

namespace v6common {

// Where a photo is used: its record number in `picheads` and the number of
// rows that use it in `plantpic`, `gardpics`, `WPdets`, `wsGApics` and
// `wsPlpics`.
struct PhotoUse {
  double recno = 0, plantpic = 0, gardpics = 0, wpdets = 0, wsgapics = 0, wsplpics = 0;
};

// The uses of photo `picno`, all 0 when it is not in `picheads`; also the
// one row of the fresh work table `wfPHDSusage`: `wfphrecno`, `countplpic`,
// `countgapic`, `countwpdet`, `countwpgga`, `countwpgpl` and `targetfoun`
// (false), the names cut to the ten characters a table's field has.
PhotoUse testPHDSusage(xbase::DataSession& data, double picno);

// True when photo `picno` is a garden photo (`gardpics`) on which plant
// `plantno` is marked (`picdets`).
bool getLasooed(xbase::DataSession& data, double picno, double plantno);

}  // namespace v6common
