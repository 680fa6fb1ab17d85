// The Qt file and folder dialogs: the texts a caller gives them are the
// ones the user sees, and the choice or the cancel comes back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "support/tempdir.h"
#include "ui/qtprompter.h"

namespace {

// Runs `act` on the file dialog once it is up.
void whenShown(const std::function<void(QFileDialog&)>& act) {
  // The zero-delay timer fires only when an event loop runs, which here is the one the modal
  // dialog starts, so this must be called before the prompter call that blocks. `act` is copied
  // because the timer outlives this function; the locals it refers to must still exist when it
  // fires.
  QTimer::singleShot(0, [act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
        act(*d);
        return;
      }
    ADD_FAILURE() << "no file dialog shown";
  });
}

// A missing label gives "(none)", so it can't pass for a label with empty text.
QString labelText(QFileDialog& d, const char* name) {
  auto* l = d.findChild<QLabel*>(name);
  return l ? l->text() : QString("(none)");
}

}  // namespace

TEST(QtPrompter, AFileDialogShowsTheGivenCaptionsAndReturnsTheChoice) {
  testsupport::TempDir tmp("qtprompter");
  const QString folder = QString::fromStdString(tmp.path().string());
  const QString file = folder + "/plan.txt";
  // The second half of the test picks this file, so it has to exist on disk.
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ui::QtPrompter prompter;
  QString name, accept, title;
  whenShown([&](QFileDialog& d) {
    title = d.windowTitle();
    name = labelText(d, "fileNameLabel");
    QDialogButtonBox* box = d.findChild<QDialogButtonBox*>("buttonBox");
    // Without an Open button the text stays empty and the "OK" check fails instead of a null
    // pointer being followed.
    accept = box && box->button(QDialogButtonBox::Open) ? box->button(QDialogButtonBox::Open)->text() : QString();
    d.reject();
  });
  EXPECT_EQ(prompter.openFile("Pick one", folder, "All files (*)", {.fileName = "File Name", .accept = "OK"}), "");
  EXPECT_EQ(title, "Pick one");
  EXPECT_EQ(name, "File Name");
  EXPECT_EQ(accept, "OK");

  // A single-shot timer serves one dialog, so the second needs its own.
  whenShown([&](QFileDialog& d) {
    d.selectFile(file);
    // `accept` is protected in QFileDialog but public in QDialog; being virtual, the call still
    // runs the file dialog's version.
    static_cast<QDialog&>(d).accept();  // as the accept button does
  });
  EXPECT_EQ(prompter.openFile("Pick one", folder, "All files (*)", {.fileName = "File Name", .accept = "OK"}),
            file);
}

TEST(QtPrompter, AFolderDialogShowsItsTextAndOffersFoldersOnly) {
  testsupport::TempDir tmp("qtprompter");
  const QString folder = QString::fromStdString(tmp.path().string());
  ui::QtPrompter prompter;
  QString text;
  // Starts false so that a callback that never ran fails the test.
  bool dirsOnly = false;
  whenShown([&](QFileDialog& d) {
    text = labelText(d, "lookInLabel");
    dirsOnly = d.fileMode() == QFileDialog::Directory && d.testOption(QFileDialog::ShowDirsOnly);
    d.selectFile(folder);
    static_cast<QDialog&>(d).accept();  // as the accept button does
  });
  EXPECT_EQ(prompter.chooseFolder("Locate", folder, {.text = "Select a folder"}), folder);
  EXPECT_EQ(text, "Select a folder");
  EXPECT_TRUE(dirsOnly);
}
