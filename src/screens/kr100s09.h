// KR100S09, the suite's notes editor: one note, handed in and back through
// the session (info, datamode, acceptchg), with fonts, links, finding,
// web addresses, file names, numbered source references, the surf board
// and printing. The window writes no table: the caller stores the note.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantList>
#include <memory>

#include "common/v6common/notes/notetools.h"
#include "screens/notebox.h"
#include "ui/form.h"

namespace ui { class ReportWriter; }

namespace kr100 {

class KR100S09 : public ui::Form {
  Q_OBJECT
 public:
  // args: the mode code ("Division", "Species" ...).
  KR100S09(ui::Context& ctx, QWidget* parent, const QVariantList& args);
  ~KR100S09() override;

  static constexpr const char* kCaption = "KR100S09 - Notes";

  // The report writer Print uses; the Qt writer unless a test sets one.
  void setReportWriter(ui::ReportWriter* writer) { writer_ = writer; }

  // The handlers, callable from tests.
  void noteRightClick();
  void pasteAddress();
  void webAddress();
  void goToWebPage();
  void viewDocs();
  void insertFile();
  void findForward();
  void findBackward();
  void pasteFind();
  void google();
  void showSource();
  void getSource();
  void getLast();
  void surfBoard();
  void printInfo();
  void saveChanges();
  void closeRightClicked();
  void closeWheeled();
  void fontSize(int points);
  void toggleBold();

  // The note as the window holds it, line breaks as stored.
  QString note() const;
  // The insertion point and selection in the note's characters.
  int insertionPoint() const;
  void selectInNote(const v6common::notes::Selection& s);
  std::optional<v6common::notes::Selection> noteSelection() const;

  bool changed() const { return changed_; }
  const QString& lastsrce() const { return lastsrce_; }
  const QString& webTarget() const { return webTarget_; }

  NoteBox* info() const { return info_; }
  QLineEdit* plname() const { return plname_; }
  QLineEdit* datamode() const { return datamode_; }
  QLineEdit* colour() const { return colour_; }
  QLabel* colourLabel() const { return lblColour_; }
  QCheckBox* links() const { return links_; }
  SourceBox* sourceBox() const { return text1_; }
  QLineEdit* webAddr() const { return webAddr_; }
  QPushButton* goButton() const { return hyperbutWP_; }
  QLineEdit* findBox() const { return txtFind_; }
  QPushButton* saveButton() const { return change_; }
  QPushButton* boldButton() const { return bold_; }

 protected:
  void onInit() override;
  bool confirmClose() override;
  void closeEvent(QCloseEvent* e) override;
  void onDestroy() override;

 private:
  void build();
  void markChanged();
  void noteEdited();
  bool discardAsked();
  // Closes as the window's own decision: no question follows.
  void closeItself();
  // Closes the window when the navigation flags ask to unwind.
  bool unwound();
  // The source reference is offered for dropping into the note.
  void offerSource(const QString& reference);
  // Opens a viewer without waiting for it; closes this window when the
  // viewer's gestures asked to unwind.
  void openViewer(const QString& name, const QString& parameter);
  void hint(const QString& text, int timeoutMs);
  ui::ReportWriter& writer();

  QString mode_;
  bool changed_ = false;
  bool closingByMe_ = false;
  QString lastText_;
  QString lastsrce_;
  QString webTarget_;
  ui::ReportWriter* writer_ = nullptr;
  std::unique_ptr<ui::ReportWriter> qtWriter_;

  QLineEdit* plname_ = nullptr;
  QLineEdit* datamode_ = nullptr;
  QLineEdit* colour_ = nullptr;
  QLabel* lblColour_ = nullptr;
  NoteBox* info_ = nullptr;
  QCheckBox* links_ = nullptr;
  QPushButton* bold_ = nullptr;
  SourceBox* text1_ = nullptr;
  QLineEdit* webAddr_ = nullptr;
  QPushButton* hyperbutWP_ = nullptr;
  QLineEdit* txtFind_ = nullptr;
  QPushButton* change_ = nullptr;
};

// The factory the program's screen opener registers under "KR100S09".
ui::Form* makeKR100S09(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
