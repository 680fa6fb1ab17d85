#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>

#include "common/krprocs/qtappcontrol.h"
#include "screens/kr000s00.h"
#include "session/store.h"

using kr000::KR000S00;

TEST(KR000S00, CaptionsControlsAndWindowKind) {
  session::Store vars;
  vars.set("mesage", "Cannot go on.");
  KR000S00 w(vars);
  EXPECT_EQ(w.objectName(), "KR000S00");
  EXPECT_EQ(w.windowTitle(), "System shutdown screen  -  KR000S00");
  EXPECT_TRUE(w.isModal());
  Qt::WindowFlags f = w.windowFlags();
  EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);

  const std::pair<const char*, const char*> labels[] = {{"Label1", "Please click the EXIT button"},
                                                        {"Label2", "(Data files are safe)"},
                                                        {"Label3", "and start again"}};
  for (const auto& [name, text] : labels) {
    auto* l = w.findChild<QLabel*>(name);
    ASSERT_NE(l, nullptr) << name;
    EXPECT_EQ(l->text(), text);
  }
  auto* exit = w.findChild<QPushButton*>("cmdExit");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->text(), "EXIT");
  auto* box = w.findChild<QTextBrowser*>("Mesage");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isReadOnly());
  EXPECT_TRUE(box->openExternalLinks());
  EXPECT_FALSE(box->tabChangesFocus());
  EXPECT_EQ(box->toPlainText(), "Cannot go on.");
}

TEST(KR000S00, MessageKeepsItsLayoutAndLinksWebAddresses) {
  session::Store vars;
  vars.set("mesage", "Copy failed\r\n\tsee http://hortiva.example/help?a=1&b=2, or www.hortiva.example.\r<b>x</b>");
  KR000S00 w(vars);
  QTextBrowser* box = w.mesage();
  EXPECT_EQ(box->toPlainText(),
            "Copy failed\n\tsee http://hortiva.example/help?a=1&b=2, or www.hortiva.example.\n<b>x</b>");
  QString html = KR000S00::linkedHtml(QString::fromStdString(vars.text("mesage")));
  EXPECT_NE(html.indexOf("<a href=\"http://hortiva.example/help?a=1&amp;b=2\">"), -1) << html.toStdString();
  EXPECT_NE(html.indexOf("<a href=\"http://www.hortiva.example\">www.hortiva.example</a>."), -1) << html.toStdString();
  EXPECT_NE(html.indexOf("&lt;b&gt;x&lt;/b&gt;"), -1) << html.toStdString();
  EXPECT_EQ(box->document()->toHtml().count("<a href="), 2);
}

TEST(KR000S00, EmptyBoxWhenTheHostGaveNoMessage) {
  session::Store vars;
  KR000S00 w(vars);
  EXPECT_EQ(w.mesage()->toPlainText(), "");
}

TEST(KR000S00, ExitButtonAndCloseBoxEndTheWindowCentredOnTheScreen) {
  session::Store vars;
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "EXIT" : "close box");
    bool shown = false;
    QPoint centre;
    QTimer::singleShot(0, [&] {
      auto* w = qobject_cast<KR000S00*>(QApplication::activeModalWidget());
      ASSERT_NE(w, nullptr);
      shown = w->isVisible();
      centre = w->frameGeometry().center();
      if (byButton) {
        w->exitButton()->click();
      } else {
        QCloseEvent e;
        QApplication::sendEvent(w, &e);
      }
    });
    KR000S00::showModal(vars);  // returns only once the window has gone
    EXPECT_TRUE(shown);
    QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centre - screen).manhattanLength(), 2) << centre.x() << "," << centre.y() << " " << screen.x() << "," << screen.y();
  }
}

// Quitting when the first screen closes, or when the last window goes,
// must not take the shutdown window away before the user has seen it.
TEST(QtAppControl, ClosesTheModalChainAndHoldsQuitWhileTheShutdownWindowWaits) {
  std::vector<std::string> steps;
  bool waited = false;
  QWidget mainWindow;
  mainWindow.show();
  QDialog first;
  QDialog second(&first);
  QObject::connect(&first, &QDialog::finished, qApp, &QCoreApplication::quit);
  {
    krprocs::QtAppControl control([&] {
      QDialog shutdownWindow;
      QTimer::singleShot(100, &shutdownWindow, [&] {
        waited = shutdownWindow.isVisible();
        shutdownWindow.close();
      });
      shutdownWindow.exec();
      steps.push_back("shutdown window closed");
    });
    QTimer::singleShot(0, [&] {
      QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
          control.closeAllWindows();
          steps.push_back(std::string("closed:") + (second.isVisible() ? " second" : "") +
                          (first.isVisible() ? " first" : "") + (mainWindow.isVisible() ? " main" : ""));
          control.showShutdownWindow();
        });
        second.exec();
        steps.push_back("second returned");
      });
      first.exec();
      steps.push_back("first returned");
      QCoreApplication::exit(0);
    });
    QApplication::exec();
    EXPECT_TRUE(control.holdingQuit());
  }
  EXPECT_TRUE(waited);
  EXPECT_EQ(steps, (std::vector<std::string>{"closed:", "shutdown window closed", "second returned", "first returned"}));
  EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());  // given back when the control goes
}
