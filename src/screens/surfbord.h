// SURFBORD, the surf board: a scratch pad kept in the program folder's
// `surfbord` between uses, saved whenever the window closes.
#pragma once

#include <QCheckBox>
#include <QVariantList>
#include <memory>

#include "screens/notebox.h"
#include "ui/form.h"

namespace ui { class ReportWriter; }

namespace kr100 {

class SURFBORD : public ui::Form {
  Q_OBJECT
 public:
  SURFBORD(ui::Context& ctx, QWidget* parent);
  ~SURFBORD() override;

  static constexpr const char* kCaption = "SURFBOARD - Use this screen for Copy and Paste ";

  void setReportWriter(ui::ReportWriter* writer) { writer_ = writer; }
  void print();

  NoteBox* surfdata() const { return surfdata_; }
  QCheckBox* links() const { return links_; }

 protected:
  void onLoad() override;
  void onInit() override;
  void onDestroy() override;

 private:
  ui::ReportWriter& writer();

  bool open_ = false;
  NoteBox* surfdata_ = nullptr;
  QCheckBox* links_ = nullptr;
  ui::ReportWriter* writer_ = nullptr;
  std::unique_ptr<ui::ReportWriter> qtWriter_;
};

ui::Form* makeSURFBORD(ui::Context& ctx, QWidget* parent, const QVariantList& args);

}  // namespace kr100
