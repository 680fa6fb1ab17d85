#include "data/place.h"

#include "xbase/datasession.h"

namespace data {

KeepPlace::KeepPlace(xbase::WorkArea& wa) : wa_(wa), order_(wa.order()), recno_(wa.recno()), eof_(wa.eof()) {}

KeepPlace::~KeepPlace() {
  try {
    wa_.setOrder(order_);  // keeps the current record
    if (keepRecord_) return;
    if (!eof_ && recno_ >= 1 && recno_ <= wa_.recCount()) {
      wa_.go(recno_);
    } else {
      wa_.goBottom();
      wa_.skip(1);
    }
  } catch (...) {
    // A destructor must not throw. Standing elsewhere loses no data: the
    // screens position a table before they read from it.
  }
}

}  // namespace data
