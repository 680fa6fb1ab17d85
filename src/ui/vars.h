// Reading the session flags the framework needs, forgiving about variables
// the host did not define (an undefined flag counts as false).
#pragma once

#include <QString>

#include "session/store.h"

namespace ui::vars {

inline bool exists(const session::Store& s, const char* name) { return s.exists(name) && !s.isArray(name); }

inline bool flag(const session::Store& s, const char* name) {
  if (!exists(s, name)) return false;
  const session::Value& v = s.get(name);
  return v.isLogical() && v.logical();
}

inline double number(const session::Store& s, const char* name) {
  if (!exists(s, name)) return 0;
  const session::Value& v = s.get(name);
  return v.isNumber() ? v.num() : 0;
}

inline QString text(const session::Store& s, const char* name) {
  if (!exists(s, name)) return {};
  const session::Value& v = s.get(name);
  return v.isText() ? QString::fromStdString(v.text()) : QString();
}

inline void setFlag(session::Store& s, const char* name, bool on) { s.set(name, on); }
inline void setText(session::Store& s, const char* name, const QString& t) { s.set(name, t.toStdString()); }

}  // namespace ui::vars
