// The Prompter that shows real Qt windows.
#pragma once

#include <QWidget>

#include "ui/prompter.h"

namespace ui {

class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  Answer ask(const Message& m) override;
  void status(const QString& text, StatusMode mode, int ms) override;
  QString openFile(const QString& title, const QString& folder, const QString& filter,
                   const DialogLabels& labels = {}) override;
  QString chooseFolder(const QString& title, const QString& folder, const DialogLabels& labels = {}) override;

 private:
  QWidget* parent_;
};

}  // namespace ui
