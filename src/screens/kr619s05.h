// KR619S05, the photos of one garden area: a strip of thumbnails in blocks,
// the large picture of the one chosen, the list of the area's photos and
// the buttons that move through them. The photo screen of the thumbnail
// containers on this program's own data, reached with `kr619 --photos AREA`.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVariantList>
#include <optional>

#include "claslibs/vklib/areaphotos.h"
#include "claslibs/vklib/photohost.h"
#include "claslibs/vklib/picholder.h"
#include "claslibs/vklib/picturebox.h"
#include "ui/form.h"

namespace kr619 {

class KR619S05 : public ui::Form, public vklib::PhotoHost {
  Q_OBJECT
 public:
  // args: the area, by its code or its description.
  KR619S05(ui::Context& ctx, QWidget* parent, const QVariantList& args);

  static constexpr const char* kCaption = "KR619S05 - Photos of a Garden Area";
  // Thumbnails per block.
  static constexpr double kBlock = 24;

  bool areaFound() const { return area_.has_value(); }

  // The handlers, callable from tests.
  void goEntry(double n);
  void prevClick();
  void nextClick();
  void firstClick();
  void lastClick();
  void prevBlockClick();
  void nextBlockClick();
  void editClick();
  void listChosen();

  vklib::picholder* holder() const { return holder_; }
  QLineEdit* areaBox() const { return areaBox_; }

  // The host's members.
  QWidget* hostScreen() override { return this; }
  session::Store& vars() override;
  xbase::DataSession& data() override;
  ui::Prompter& prompter() override;
  vklib::PictureBox* Image1() override { return image_; }
  QPlainTextEdit* picfdets() override { return details_; }
  QListWidget* picsindx() override { return list_; }
  QPushButton* cmdPrev() override { return prev_; }
  QPushButton* cmdnext() override { return next_; }
  QPushButton* firstPic() override { return first_; }
  QPushButton* PrevPic() override { return prevBlock_; }
  QPushButton* nextPic() override { return nextBlock_; }
  QPushButton* lastPic() override { return last_; }
  QPushButton* cmdEdit() override { return edit_; }
  void getPicPaxNm() override;
  void run(const QString& routine, const std::function<void()>& handler) override;

 protected:
  void onLoad() override;
  void onInit() override;
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  // Shows the block that begins at `from`.
  void showBlock(double from);
  void showDetails(int row);
  void stripFont();

  QString wanted_;
  std::optional<vklib::AreaChoice> area_;
  QLineEdit* areaBox_ = nullptr;
  vklib::picholder* holder_ = nullptr;
  vklib::PictureBox* image_ = nullptr;
  QListWidget* list_ = nullptr;
  QPlainTextEdit* details_ = nullptr;
  QPushButton *first_ = nullptr, *prevBlock_ = nullptr, *prev_ = nullptr, *next_ = nullptr, *nextBlock_ = nullptr,
              *last_ = nullptr, *edit_ = nullptr;
};

ui::Form* makeKR619S05(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr619
