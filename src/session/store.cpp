#include "session/store.h"

#include <algorithm>

#include "session/errors.h"
#include "xbase/strings.h"

namespace session {

std::string Store::key(std::string_view name) { return xbase::lower(name); }

const Store::Variable& Store::find(std::string_view name) const {
  auto it = vars_.find(key(name));
  if (it == vars_.end()) throwNotFound(name);
  return it->second;
}

Store::Variable& Store::put(std::string_view name) {
  return vars_[key(name)];
}

bool Store::exists(std::string_view name) const { return vars_.count(key(name)) != 0; }

bool Store::isArray(std::string_view name) const {
  auto it = vars_.find(key(name));
  return it != vars_.end() && std::holds_alternative<Array>(it->second);
}

void Store::create(std::string_view name) { put(name) = Value(); }

void Store::set(std::string_view name, Value v) { put(name) = std::move(v); }

bool Store::assign(std::string_view name, Value v) {
  auto it = vars_.find(key(name));
  if (it == vars_.end()) return false;
  it->second = std::move(v);
  return true;
}

void Store::release(std::string_view name) { vars_.erase(key(name)); }

const Value& Store::get(std::string_view name) const {
  const Variable& var = find(name);
  if (const Value* v = std::get_if<Value>(&var)) return *v;
  throwWrongKind(name, "an array", "a single value");
}

const std::string& Store::text(std::string_view name) const {
  const Value& v = get(name);
  if (!v.isText()) throwWrongKind(name, kindName(v.kind()), "text");
  return v.text();
}

double Store::num(std::string_view name) const {
  const Value& v = get(name);
  if (!v.isNumber()) throwWrongKind(name, kindName(v.kind()), "number");
  return v.num();
}

bool Store::logical(std::string_view name) const {
  const Value& v = get(name);
  if (!v.isLogical()) throwWrongKind(name, kindName(v.kind()), "logical");
  return v.logical();
}

int32_t Store::date(std::string_view name) const {
  const Value& v = get(name);
  if (!v.isDate()) throwWrongKind(name, kindName(v.kind()), "date");
  return v.date();
}

Array& Store::createArray(std::string_view name, size_t rows, size_t cols) {
  Array fresh(rows, cols);  // checks the dimensions before anything changes
  Variable& var = put(name);
  var = std::move(fresh);
  return std::get<Array>(var);
}

Array& Store::dimension(std::string_view name, size_t rows, size_t cols) {
  auto it = vars_.find(key(name));
  if (it == vars_.end() || !std::holds_alternative<Array>(it->second)) return createArray(name, rows, cols);
  Array& a = std::get<Array>(it->second);
  a.dimension(rows, cols);
  return a;
}

void Store::setArray(std::string_view name, Array a) { put(name) = std::move(a); }

Array& Store::array(std::string_view name) {
  return const_cast<Array&>(static_cast<const Store&>(*this).array(name));
}

const Array& Store::array(std::string_view name) const {
  const Variable& var = find(name);
  if (const Array* a = std::get_if<Array>(&var)) return *a;
  throwNotAnArray(name);
}

std::vector<std::string> Store::names() const {
  std::vector<std::string> out;
  out.reserve(vars_.size());
  for (const auto& [k, v] : vars_) out.push_back(k);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace session
