// What every screen works with: the session variables, the data session,
// the user-interaction services and the framework calls.
#pragma once

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace ui {

class Prompter;
class ScreenOpener;
class Dispatcher;
class FormHooks;

struct Context {
  session::Store& vars;
  xbase::DataSession& data;
  Prompter& prompter;
  ScreenOpener& opener;
  Dispatcher& dispatcher;
  FormHooks& hooks;
};

}  // namespace ui
