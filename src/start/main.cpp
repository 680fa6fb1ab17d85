// kr619: the classification editor, started as the suite's main menu would
// start it (the substitute host).
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "common/krprocs/qtappcontrol.h"
#include "common/krprocs/whatver.h"
#include "common/v6common/framework/resizform.h"
#include "common/v6common/framework/screenhooks.h"
#include "data/demo/demo.h"
#include "desktop/appidentity.h"
#include "port/system.h"
#include "screens/kr000s00.h"
#include "screens/kr000s01.h"
#include "screens/kr000s03.h"
#include "screens/krt01s01.h"
#include "screens/kr100s68.h"
#include "screens/kr619s01.h"
#include "screens/divisionsreport.h"
#include "screens/kr619s02.h"
#include "screens/kr619s03.h"
#include "screens/kr619s04.h"
#include "screens/kr619s05.h"
#include "screens/kr100s09.h"
#include "screens/kr100s17.h"
#include "screens/kr100s34.h"
#include "screens/kr100s35.h"
#include "screens/surfbord.h"
#include "screens/webengine/webengineview.h"
#include "screens/webtools.h"
#include "session/store.h"
#include "start/exitsignals.h"
#include "start/hostsession.h"
#include "start/menuhost.h"
#include "start/opener.h"
#include "start/options.h"
#include "start/scriptdriver.h"
#include "start/workfolders.h"
#include "ui/contrast.h"
#include "ui/dispatcher.h"
#include "ui/qtprompter.h"
#include "xbase/datasession.h"
#include "xbase/error.h"

namespace fs = std::filesystem;

namespace {

// Closes the session's tables and removes its work folder, for the ways
// out that end the process without unwinding main (the error trap's
// shutdown, a script that stops on an error).
void endDataSession(std::optional<xbase::DataSession>& session) noexcept {
  if (!session) return;
  try {
    session->closeAll();
    session.reset();  // its destructor removes the work folder
  } catch (const std::exception& e) {
    std::cerr << "kr619: " << e.what() << "\n";
    std::error_code ec;
    try {
      fs::remove_all(session->tempFolder(), ec);
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file-size limit a write fails and is reported like any failed
  // write, instead of a signal ending the program mid-write.
  port::reportOversizeWritesAsErrors();
  // In UTF-8 on every platform (Windows passes argv in the ANSI codepage).
  std::vector<std::string> args = port::arguments(argc, argv);
  args.erase(args.begin());
  std::vector<std::string> problems;
  start::Options opts = start::parseOptions(args, problems);
  if (opts.help) {
    std::cout << start::usage();
    return 0;
  }
  if (!problems.empty()) {
    for (const auto& p : problems) std::cerr << "kr619: " << p << "\n";
    std::cerr << "kr619 --help lists the options and settings.\n";
    return 1;
  }
  try {
    if (!opts.makeDemo.empty()) {
      fs::path demo = port::pathFromUtf8(opts.makeDemo);
      data::installDemo(demo, data::DemoInstallMode::Fresh);
      std::cout << "demo created in " << demo / "program" << " and " << demo / "data" << "\n";
      return 0;
    }
    // The release level of a database folder, asked without a screen.
    if (!opts.databaseVersion.empty()) {
      fs::path folder = port::pathFromUtf8(opts.databaseVersion);
      session::Store vars;
      start::applyHostVars(vars, opts.vars, {folder, folder, false});
      xbase::DataSession data;
      krprocs::whatVer(vars, data, folder);
      std::cout << static_cast<int>(vars.num("dbversion")) << "\n";
      return 0;
    }
    // Printing from the command line needs no display.
    if (!opts.printGenus.empty() && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kr100::useWebEngine();  // before the application: the engine shares its GL contexts
    QApplication app(argc, argv);
    desktop::setAppIdentity();
    ui::useReadableColours(app);
    start::Folders folders = start::chooseFolders(opts);
    session::Store vars;
    start::applyHostVars(vars, opts.vars, folders);

    // Work folders that killed runs left behind.
    std::error_code tempError;
    fs::path temp = fs::temp_directory_path(tempError);
    if (!tempError) start::removeStaleWorkFolders(temp);

    std::optional<xbase::DataSession> session;
    xbase::DataSession& data = session.emplace();
    std::unique_ptr<ui::Prompter> prompterOwner;
    start::ScriptDriver driver;
    start::ScriptPrompter* scripted = nullptr;
    bool printing = !opts.printGenus.empty();
    if (printing) {
      // No person to answer: warnings go to standard error.
      prompterOwner = std::make_unique<start::ScriptPrompter>(true);
    } else if (!opts.script.empty()) {
      QString problem;
      if (!driver.load(QString::fromStdString(opts.script), problem)) {
        std::cerr << "kr619: " << problem.toStdString() << "\n";
        return 1;
      }
      scripted = new start::ScriptPrompter;
      prompterOwner.reset(scripted);
      // No mouse carries a drag in a scripted run: it ends where it began.
      kr100::setTextDragger([](QWidget*, const QString&) {});
    } else {
      prompterOwner = std::make_unique<ui::QtPrompter>();
    }
    ui::Prompter& prompter = *prompterOwner;
    start::Opener opener;
    ui::Dispatcher dispatcher;
    dispatcher.setFallback([&prompter](const ui::TrapInput& in) {
      prompter.tell(ui::Icon::Exclamation, "Warning", {"Error " + QString::number(in.errnum) + ": " + in.message});
    });
    v6common::ScreenHooks hooks;
    ui::Context ctx{vars, data, prompter, opener, dispatcher, hooks};
    opener.setContext(&ctx);
    opener.add("KR619S02", kr619::makeKR619S02);
    opener.add("KR619S03", kr619::makeKR619S03);
    opener.add("KR619S04", kr619::makeKR619S04);
    opener.add("KR000S01", kr000::makeKR000S01);
    opener.add("KR000S03", kr000::makeKR000S03);
    opener.addWindow("KRT01S01", kr000::makeKRT01S01);
    opener.add("KR100S68", kr100::makeKR100S68);
    // The notes editor and its tools.
    opener.add("KR100S09", kr100::makeKR100S09);
    opener.add("KR100S17", kr100::makeKR100S17);
    opener.add("KR100S34", kr100::makeKR100S34);
    opener.add("KR100S35", kr100::makeKR100S35);
    opener.add("SURFBORD", kr100::makeSURFBORD);

    if (printing) {
      data.setDeletedHidden(true);
      kr619::DivisionsPdf r = kr619::writeDivisionsPdf(ctx, QString::fromStdString(opts.printGenus),
                                                       QString::fromStdString(opts.pdfFile));
      switch (r.status) {
        case kr619::DivisionsPdf::Written:
          std::cout << "wrote " << r.rows << " divisions of " << r.genus.trimmed().toStdString() << " to "
                    << opts.pdfFile << "\n";
          return 0;
        case kr619::DivisionsPdf::GenusNotFound:
          std::cerr << "kr619: no genus '" << opts.printGenus << "' in " << folders.data.string() << "\n";
          return 2;
        case kr619::DivisionsPdf::NothingToPrint:
          std::cerr << "kr619: genus '" << opts.printGenus << "' has no divisions\n";
          return 2;
        case kr619::DivisionsPdf::NoRows:
          std::cerr << "kr619: no division of '" << opts.printGenus << "' has its species row\n";
          return 2;
      }
    }

    // Errors that end the program go through the shutdown window.
    krprocs::QtAppControl appControl([&vars] { kr000::KR000S00::showModal(vars); },
                                     [&session] { endDataSession(session); });
    krprocs::setAppControl(&appControl);
    // Asked to end (a logout, a shutdown, kill, a closed terminal, Ctrl+C):
    // the screens close without questions, innermost first, then the
    // tables and the work folder go, as on the error trap's way out.
    start::ExitSignals exitSignals([&appControl](int status) {
      appControl.closeAllWindows();
      appControl.quit(status);
    });

    if (opts.startupProbe == "empty") {
      QDialog empty;
      empty.resize(400, 420);
      empty.show();
      QTimer::singleShot(0, &app, &QApplication::quit);
      return app.exec();
    }

    // A script drives everything from here on, the start included.
    if (scripted) {
      driver.setExit([&appControl](int status) { appControl.quit(status); });
      driver.start(*scripted);
    }
    // The system warning alone, for a caller outside the program: the
    // answer is the last line of standard output.
    if (!opts.warning.empty()) {
      data.setDeletedHidden(true);
      vars.set("callcode", opts.warning);
      std::unique_ptr<ui::Form> warning(kr000::makeKR000S03(ctx, nullptr, {}));
      if (!warning->start()) return 2;
      warning->exec();
      std::cout << "goon " << (vars.exists("goon") && vars.get("goon").isLogical() && vars.logical("goon") ? "T" : "F")
                << std::endl;
      return 0;
    }
    if (!opts.photosArea.empty()) {
      // The photo screen of a garden area, started alone as the host starts
      // a photo program.
      data.setDeletedHidden(true);
      kr619::KR619S05 photos(ctx, nullptr, {QString::fromStdString(opts.photosArea)});
      if (!photos.start()) return 2;
      if (!photos.areaFound()) {
        std::cerr << "kr619: no garden area '" << opts.photosArea << "' in " << folders.data.string() << "\n";
        return 2;
      }
      photos.show();
      QObject::connect(&photos, &QDialog::finished, &app, &QApplication::quit);
      return app.exec();
    }
    // The suite's menu in a main window of its own: its programs start from there.
    if (opts.menu) {
      start::MenuWindow menu(ctx);
      if (!menu.buildMenu()) {
        std::cerr << "kr619: the menu table nodefile in " << folders.program.string()
                  << " has no menu to build (no tag POPXBAR); a demo made before the menu existed"
                     " gets one when made afresh with --make-demo\n";
        return 2;
      }
      menu.show();
      return app.exec();
    }
    kr619::KR619S01 first(ctx);
    if (!first.start()) return 2;
    first.show();
    if (opts.startupProbe == "first") QTimer::singleShot(0, &first, &QDialog::close);
    // The suite shuts down with the program: the host's shutdown stores its
    // main window's place, which is the desktop area the first screen was on.
    QObject::connect(&first, &QDialog::finished, &app, [&] {
      QRect main = first.screen() ? first.screen()->availableGeometry() : QRect();
      dispatcher.run("MYshutdown", [&] { v6common::MYshutdown(ctx, main, [] {}); });
      QApplication::quit();
    });
    return app.exec();
  } catch (const xbase::Error& e) {
    std::cerr << "kr619: error " << e.code() << ": " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "kr619: " << e.what() << "\n";
    return 2;
  }
}
