#include "session/fieldvars.h"

#include <string>
#include <utility>
#include <vector>

namespace session {

Value fromXbase(const xbase::Value& v) {
  using T = xbase::Value::Type;
  switch (v.type()) {
    case T::Text:
    case T::Binary: return Value(v.str());
    case T::Number: return Value(v.num());
    case T::Logical: return Value(v.boolean());
    case T::Date: return Value::date(v.julian());
    case T::DateTime: return Value::dateTime(v.julian(), v.msecs());
    case T::Null: break;
  }
  return Value();
}

xbase::Value toXbase(const Value& v) {
  switch (v.kind()) {
    case Kind::Logical: return xbase::Value::logical(v.logical());
    case Kind::Number: return xbase::Value::number(v.num());
    case Kind::Text: return xbase::Value::text(v.text());
    case Kind::Date: return xbase::Value::date(v.date());
    case Kind::DateTime: return xbase::Value::dateTime(v.date(), v.msecs());
  }
  return xbase::Value::logical(false);
}

Value emptyValue(const xbase::FieldDef& f) {
  if (f.isMemo()) return Value("");
  switch (f.type) {
    case 'C': return Value(std::string(f.width, ' '));
    case 'N':
    case 'F':
    case 'I':
    case 'B':
    case 'Y': return Value(0);
    case 'L': return Value(false);
    case 'D': return Value::date(0);
    case 'T': return Value::dateTime(0, 0);
    default: return Value("");
  }
}

Value fieldValue(const xbase::WorkArea& area, int field) {
  const xbase::FieldDef& f = area.fields().at(static_cast<size_t>(field));
  if (area.eof()) return emptyValue(f);
  xbase::Value v = area.get(field);
  if (v.isNull()) return emptyValue(f);
  return fromXbase(v);
}

void scatter(Store& store, const xbase::WorkArea& area, Memos memos) {
  const auto& fields = area.fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const xbase::FieldDef& f = fields[i];
    if (f.isMemo() && memos != Memos::Copy) {
      if (memos == Memos::CreateFalse) store.create(f.name);
      continue;
    }
    store.set(f.name, fieldValue(area, static_cast<int>(i)));
  }
}

void gather(const Store& store, xbase::WorkArea& area, Memos memos) {
  std::vector<std::pair<std::string, xbase::Value>> values;
  for (const xbase::FieldDef& f : area.fields()) {
    if (f.isMemo() && memos != Memos::Copy) continue;
    if (!store.exists(f.name) || store.isArray(f.name)) continue;
    values.emplace_back(f.name, toXbase(store.get(f.name)));
  }
  if (!values.empty()) area.replace(values);
}

}  // namespace session
