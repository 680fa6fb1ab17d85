// KR619S04, the edit dialog: one node's description, group code and
// abbreviation (written by Save), its notes (through the notes editor), and
// its deletion. Opened on the node's genstru row and companion specdata row
// as the current rows of their tables.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariantList>

#include "data/division/edit.h"
#include "screens/divisionboxes.h"
#include "ui/form.h"

namespace kr619 {

class KR619S04 : public ui::Form {
  Q_OBJECT
 public:
  explicit KR619S04(ui::Context& ctx, QWidget* parent = nullptr);

  static constexpr const char* kCaption =
      "KR619S04 - Working with descriptions and notes for Plant Categories/Divisions";

  // The handlers, callable from tests.
  void typed();
  void groupCodeLeft();
  void saveClick();
  void deleteClick();
  void editNotesClick();

  // Unsaved changes: the Save button is showing.
  bool saveShowing() const { return change_->isVisibleTo(this); }
  bool deleted() const { return deleted_; }
  const data::StoredDivision& stored() const { return stored_; }

  QLineEdit* modemsg() const { return modemsg_; }
  QLineEdit* genusBox() const { return genus_; }
  QLineEdit* divDesc() const { return boxes_.divDesc; }
  QLineEdit* abrdesc() const { return boxes_.abrdesc; }
  QLineEdit* species() const { return boxes_.species; }
  QPlainTextEdit* notesBox() const { return notes_; }
  QPushButton* saveButton() const { return change_; }
  QPushButton* deleteButton() const { return delete_; }
  QPushButton* editNotesButton() const { return editNotes_; }

 protected:
  void onInit() override;
  bool confirmClose() override;

 private:
  void build();
  bool hasSEQ();
  double genuscd();

  data::StoredDivision stored_;
  bool deleted_ = false;
  QLineEdit* modemsg_ = nullptr;
  QLineEdit* genus_ = nullptr;
  DivisionBoxes boxes_;
  QPlainTextEdit* notes_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* editNotes_ = nullptr;
};

// The factory the program's screen opener registers under "KR619S04".
ui::Form* makeKR619S04(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr619
