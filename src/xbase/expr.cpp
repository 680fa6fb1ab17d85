// Key and FOR expressions: parsed once into a tree of immutable nodes that
// is walked per record. The parts are in expr_*.cpp, their shared internals
// in expr_impl.h.
// FORMAT.md, "Key and FOR expressions".
#include "xbase/expr.h"

#include <atomic>
#include <new>
#include <stdexcept>

#include "xbase/error.h"
#include "xbase/expr_impl.h"
#include "xbase/strings.h"

namespace xbase {

namespace {

Error faultError(const std::string& expression, const expr::Fault& f) {
  std::string msg = std::string(f.message) + " in expression \"" + expression + "\"";
  if (f.what && *f.what) msg += std::string(" (") + f.what + ")";
  return Error(f.code, msg);
}

// Memory running out while an expression is parsed or evaluated is that
// expression's failure, reported as the engine reports every other.
Error memoryError(const std::string& expression) {
  return Error(kOutOfMemory, "Not enough memory to evaluate expression \"" + expression + "\"");
}

// Runs one evaluation of `expression`, within its bounds, turning what goes
// wrong into the Error that names it.
template <class F>
auto evaluation(const std::string& expression, const ExprContext& ctx, F&& run) -> decltype(run()) {
  expr::Meter::reset(ctx);
  try {
    return run();
  } catch (const expr::Fault& f) {
    throw faultError(expression, f);
  } catch (const std::bad_alloc&) {
    throw memoryError(expression);
  } catch (const std::length_error&) {
    throw memoryError(expression);
  }
}

}  // namespace

uint64_t ExprContext::newLayoutId() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

Expression::Expression() = default;
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;
Expression::Expression(const Expression&) = default;
Expression& Expression::operator=(const Expression&) = default;

Expression Expression::parse(std::string_view text) {
  Expression e;
  e.text_ = std::string(text);
  try {
    if (!trim(text).empty()) e.root_ = expr::parseTree(text);
  } catch (const std::bad_alloc&) {
    throw memoryError(e.text_);
  }
  return e;
}

Value Expression::evaluate(const ExprContext& ctx) const {
  if (!root_) return Value::null();
  return evaluation(text_, ctx, [&] { return root_->eval(ctx); });
}



bool Expression::copyParts(std::vector<CopyPart>& out) const {
  out.clear();
  if (!root_ || !root_->copyParts(out)) {
    out.clear();
    return false;
  }
  return true;
}

bool Expression::textOnly() const { return root_ && root_->textOnly(); }

bool Expression::appendText(const ExprContext& ctx, std::string& out) const {
  if (!root_) return false;
  return evaluation(text_, ctx, [&] { return root_->appendText(ctx, out, ""); });
}

bool Expression::test(const ExprContext& ctx) const {
  if (!root_) return true;
  Value v = evaluate(ctx);
  if (v.isLogical()) return v.boolean();
  if (v.isNull()) return false;
  throw Error(kDataTypeMismatch, "Data type mismatch in expression \"" + text_ + "\" (not a logical value)");
}

std::vector<std::string> Expression::fieldNames() const {
  std::vector<std::string> out;
  if (root_) root_->collectFields(out);
  return out;
}

}  // namespace xbase
