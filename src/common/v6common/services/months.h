// The working table of month names, `wfMonths`, for the screens that list
// months: number, name in the user's language and the month's last day.
#pragma once

#include <QDate>

#include "ui/context.h"

namespace xbase { class WorkArea; }

namespace v6common {

// Makes `wfMonths` afresh (`monthno`, `monthname`, `medate`; tags `monthno`
// and `monthname`) from the month names in `messages`, in the year of
// `today`. February ends on the 28th in every year, as the suite's month
// screens expect. Without a name for January the table holds the single row
// (1, blank, 31 January); a later month without a name is left out.
xbase::WorkArea& makeMONTHS(ui::Context& ctx, QDate today = QDate::currentDate());

// The call code of month `month`'s name (1 = "CF421S0134").
QString monthCallcode(int month);

}  // namespace v6common
