#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "desktop/appidentity.h"
#include "screens/kr000s00.h"
#include "session/store.h"
#include "support/fakescreens.h"

namespace {

QList<int> sizesOf(const QIcon& icon) {
  QList<int> sizes;
  for (const QSize& s : icon.availableSizes()) sizes << s.width();
  return sizes;
}

const QList<int> kDesktopSizes = {16, 24, 32, 48, 64, 128, 256};

}  // namespace

TEST(AppIdentity, IconCarriesEverySizeTheDesktopAsksFor) {
  QIcon icon = desktop::appIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(sizesOf(icon), kDesktopSizes);
  for (int size : kDesktopSizes) {
    QImage image = icon.pixmap(size, size).toImage();
    EXPECT_EQ(image.size(), QSize(size, size));
    // Drawn, not blank: the middle of the icon is opaque.
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
  }
}

TEST(AppIdentity, NamesTheProgramAndGivesEveryWindowTheIcon) {
  desktop::setAppIdentity();
  EXPECT_EQ(QApplication::applicationName(), "kr619");
  EXPECT_EQ(QApplication::applicationDisplayName(), "KR619");
  EXPECT_EQ(QGuiApplication::desktopFileName(), "kr619");
  EXPECT_FALSE(QApplication::applicationVersion().isEmpty());

  testsupport::Harness h;
  ui::Form form(h.ctx, "KR619S01");
  session::Store vars;
  kr000::KR000S00 shutdown(vars);
  QMessageBox box;
  for (QWidget* w : std::initializer_list<QWidget*>{&form, &shutdown, &box})
    EXPECT_EQ(sizesOf(w->windowIcon()), kDesktopSizes) << w->metaObject()->className();
}
