// Thumbnails in the desktop's shared cache, as another program finds them
// (the file named by the MD5 of the photo's URI, with its URI and time in
// the PNG), made afresh when the photo changes; damaged photos noted once;
// and a holder of many thumbnails that fills them off the event loop.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include "claslibs/testhost.h"
#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/picholder.h"
#include "claslibs/vklib/picturebox.h"
#include "claslibs/vklib/thumbcache.h"
#include "claslibs/vklib/thumbloader.h"
#include "data/photos/samplejpeg.h"
#include "support/command.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class Cache : public ::testing::Test {
 protected:
  testsupport::TempDir dir{"thumbcache"};
  fs::path photos = dir / "My photos";
  void SetUp() override {
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((dir / "cache").string()));
    fs::create_directories(photos);
  }
  QString photo(const char* name, uint32_t seed = 3, int w = 400, int h = 300) {
    data::photos::writeSampleJpeg(photos / name, seed, w, h);
    return QString::fromStdString((photos / name).string());
  }
};

TEST_F(Cache, AThumbnailIsStoredWhereOtherProgramsLookForIt) {
  const QString file = photo("Rose bed.jpg");
  vklib::ThumbCache cache;
  EXPECT_EQ(cache.thumbPath(file).left(cache.thumbPath(file).lastIndexOf('/')),
            QString::fromStdString((dir / "cache" / "thumbnails" / "normal").string()));
  QImage t = cache.thumbnail(file);
  EXPECT_EQ(t.size(), QSize(128, 96));
  // The name and the texts as the freedesktop layout has them, worked out
  // by another hand.
  const auto py = testsupport::run(std::vector<std::string>{
      "python3", "-c",
      "import hashlib,os,sys,urllib.parse;p=sys.argv[1];u='file://'+urllib.parse.quote(p);"
      "print(hashlib.md5(u.encode()).hexdigest()+' '+u+' '+str(int(os.stat(p).st_mtime)))",
      file.toStdString()});
  ASSERT_EQ(py.status, 0) << py.out;
  const QStringList want = QString::fromStdString(py.out).trimmed().split(' ');
  const QString stored = QString::fromStdString((dir / "cache" / "thumbnails" / "normal").string()) + "/" +
                         want[0] + ".png";
  ASSERT_TRUE(QFile::exists(stored));
  QImageReader reader(stored);
  EXPECT_EQ(reader.format(), "png");
  const QImage png = reader.read();
  EXPECT_EQ(png.text("Thumb::URI"), want[1]);
  EXPECT_EQ(png.text("Thumb::MTime"), want[2]);
  EXPECT_EQ(QFile::permissions(stored) & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// The names other programs give: the URI escaped as the desktop's own
// libraries escape a path (worked out here by another hand), after "." and
// ".." are taken out of it.
TEST_F(Cache, NamesAsTheDesktopsLibrariesNameThem) {
  fs::create_directories(photos / "sub");
  const char* names[] = {"Rose bed.jpg", "a;b [1] & (c) #2 100%.jpg", "Gänseblümchen=x,y+z@!~$'.jpg"};
  for (const char* name : names) {
    const QString file = photo(name);
    const QString roundabout = QString::fromStdString((photos / "sub" / ".." / "." / name).string());
    const auto py = testsupport::run(std::vector<std::string>{
        "python3", "-c",
        "import hashlib,sys,urllib.parse;u='file://'+urllib.parse.quote(sys.argv[1],safe=\"/!$&'()*+,:=@~\");"
        "print(hashlib.md5(u.encode()).hexdigest()+' '+u)",
        file.toStdString()});
    ASSERT_EQ(py.status, 0) << py.out;
    const QStringList want = QString::fromStdString(py.out).trimmed().split(' ');
    EXPECT_EQ(vklib::ThumbCache::uriOf(file).toStdString(), want[1].toStdString()) << name;
    EXPECT_EQ(vklib::ThumbCache::uriOf(roundabout).toStdString(), want[1].toStdString()) << name;
    EXPECT_EQ(vklib::ThumbCache::nameOf(want[1]), want[0] + ".png") << name;
  }
}

// Every folder the cache makes, from its own folder down, is the user's
// only; a thumbnail takes its name only when it is whole and private.
TEST_F(Cache, FoldersAndFilesAreTheUsersOnly) {
  std::ofstream(photos / "Broken.jpg") << "not a picture";
  const QString good = photo("Iris.jpg");
  vklib::ThumbCache cache;
  ASSERT_FALSE(cache.thumbnail(good).isNull());
  ASSERT_TRUE(cache.thumbnail(QString::fromStdString((photos / "Broken.jpg").string())).isNull());
  const fs::path root = dir / "cache" / "thumbnails";
  for (const fs::path& folder : {root, root / "normal", root / "fail", root / "fail" / "kr619-3.0"})
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    EXPECT_EQ(entry.path().extension(), ".png") << entry.path();  // no half-written file left beside them
    EXPECT_EQ(entry.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << entry.path();
  }
}

// A photo the camera marked as turned is made upright, as other programs
// show it; the thumbnail is an 8-bit PNG with an alpha channel (colour
// type 6 in its header, read here byte by byte).
TEST_F(Cache, UprightAndInTheFormThumbnailsTake) {
  QImage wide(400, 200, QImage::Format_RGB32);
  wide.fill(Qt::darkGreen);
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "jpeg").write(wide));
  }
  // An Exif segment after the start marker: one entry, Orientation (0x0112)
  // 6, "turn a quarter clockwise to show".
  const char exif[] = "\xff\xe1\x00\x22" "Exif\0\0" "MM\x00\x2a\x00\x00\x00\x08"
                      "\x00\x01" "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" "\x00\x00\x00\x00";
  bytes.insert(2, QByteArray(exif, sizeof exif - 1));
  const QString file = QString::fromStdString((photos / "Turned.jpg").string());
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  }
  ASSERT_EQ(QImageReader(file).transformation(), QImageIOHandler::TransformationRotate90);
  vklib::ThumbCache cache;
  EXPECT_EQ(cache.thumbnail(file).size(), QSize(64, 128));
  vklib::PictureBox large("Image1");
  large.showFile(file);
  EXPECT_EQ(large.image().size(), QSize(200, 400));
  QFile png(cache.thumbPath(file));
  ASSERT_TRUE(png.open(QIODevice::ReadOnly));
  const QByteArray head = png.read(26);
  EXPECT_EQ(static_cast<int>(head[24]), 8);  // bit depth
  EXPECT_EQ(static_cast<int>(head[25]), 6);  // truecolour with alpha
}

TEST_F(Cache, TheSecondTimeComesFromTheCacheUntilThePhotoChanges) {
  const QString file = photo("Clematis.jpg");
  vklib::ThumbCache cache;
  ASSERT_FALSE(cache.thumbnail(file).isNull());
  // Mark the stored thumbnail, keeping its texts: the next call returns it.
  const QString stored = cache.thumbPath(file);
  const QImage before(stored);
  QImage marked = before.copy();
  marked.fill(Qt::red);
  marked.setText("Thumb::URI", before.text("Thumb::URI"));
  marked.setText("Thumb::MTime", before.text("Thumb::MTime"));
  ASSERT_TRUE(QImageWriter(stored, "png").write(marked));
  EXPECT_EQ(cache.thumbnail(file).pixelColor(5, 5), QColor(Qt::red));
  // A photo changed since is made afresh.
  fs::last_write_time(photos / "Clematis.jpg", fs::last_write_time(photos / "Clematis.jpg") + std::chrono::seconds(5));
  EXPECT_NE(cache.thumbnail(file).pixelColor(5, 5), QColor(Qt::red));
  // The large size has its own folder.
  vklib::ThumbCache large(256);
  EXPECT_EQ(large.thumbnail(file).size(), QSize(256, 192));
  EXPECT_TRUE(large.thumbPath(file).contains("/thumbnails/large/"));
}

TEST_F(Cache, MissingAndDamagedPhotosGiveNoThumbnail) {
  std::ofstream(photos / "Broken.jpg") << "\xff\xd8\xff not a picture";
  const QString broken = QString::fromStdString((photos / "Broken.jpg").string());
  vklib::ThumbCache cache;
  EXPECT_TRUE(cache.thumbnail(broken).isNull());
  EXPECT_TRUE(QFile::exists(cache.failPath(broken)));
  EXPECT_FALSE(QFile::exists(cache.thumbPath(broken)));
  EXPECT_TRUE(cache.thumbnail(broken).isNull());  // from the note, the same
  EXPECT_TRUE(cache.thumbnail(QString::fromStdString((photos / "Gone.jpg").string())).isNull());
  // A photo that is a picture again is made.
  data::photos::writeSampleJpeg(photos / "Broken.jpg", 4, 64, 48);
  fs::last_write_time(photos / "Broken.jpg", fs::last_write_time(photos / "Broken.jpg") + std::chrono::seconds(5));
  EXPECT_FALSE(cache.thumbnail(broken).isNull());
}

TEST_F(Cache, TheCachesOwnFilesAreNotCached) {
  const QString file = photo("Rose.jpg");
  vklib::ThumbCache cache;
  cache.thumbnail(file);
  EXPECT_TRUE(cache.cacheable(file));
  EXPECT_FALSE(cache.cacheable(cache.thumbPath(file)));
}

TEST(Holder, FillsItsThumbnailsOffTheEventLoopWhatIsInSightFirst) {
  testsupport::TestHost host;  // a cache of its own
  vklib::picholder holder;
  holder.setColumns(2);
  holder.resize(320, 400);
  EXPECT_EQ(holder.windowTitle(), "Form1");
  EXPECT_EQ(holder.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  const int count = 60;
  for (int i = 1; i <= count; ++i) {
    auto* t = new vklib::thumbs05(host, i);
    const char* name = i == 7 ? "Broken.jpg" : i % 2 ? "Rose.jpg" : "Clematis.jpg";
    t->setPictureFile(QString::fromStdString((host.photos / name).string()));
    holder.add(t);
  }
  QList<vklib::Thumb*> order;
  QObject::connect(&holder, &vklib::picholder::pictureShown, [&](vklib::Thumb* t) { order << t; });
  holder.show();
  const QList<vklib::Thumb*> sight = holder.inSight();
  ASSERT_FALSE(sight.isEmpty());
  ASSERT_LT(sight.size(), count);
  // What is in sight is asked for as the holder shows; not all at once, so
  // that what scrolls into sight is asked for next.
  for (vklib::Thumb* t : sight) EXPECT_TRUE(t->pictureRequested()) << t->objectName().toStdString();
  EXPECT_LT(holder.outstanding(), count);
  QElapsedTimer waited;
  waited.start();
  while (order.size() < count && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_EQ(order.size(), count);
  for (vklib::Thumb* t : holder.thumbs()) EXPECT_TRUE(t->pictureShown());
  EXPECT_TRUE(holder.thumbs()[6]->Image1()->showsPlaceholder());
  EXPECT_FALSE(holder.thumbs()[0]->Image1()->showsPlaceholder());
  EXPECT_TRUE(host.boxes.boxes().empty());
}

TEST(Holder, ScrollingAsksForWhatComesIntoSight) {
  testsupport::TestHost host;
  vklib::picholder holder;
  holder.resize(200, 300);
  for (int i = 1; i <= 200; ++i) {
    auto* t = new vklib::thumbs05(host, i);
    t->setPictureFile(QString::fromStdString((host.photos / "Rose.jpg").string()));
    holder.add(t);
  }
  holder.show();
  holder.verticalScrollBar()->setValue(holder.verticalScrollBar()->maximum());
  for (vklib::Thumb* t : holder.inSight()) EXPECT_TRUE(t->pictureRequested()) << t->objectName().toStdString();
  EXPECT_FALSE(holder.thumbs()[100]->pictureRequested());
  // Emptied with requests still out, and filled again: every new one comes.
  holder.clearThumbs();
  for (int i = 1; i <= 40; ++i) {
    auto* t = new vklib::thumbs05(host, i);
    t->setPictureFile(QString::fromStdString((host.photos / "Clematis.jpg").string()));
    holder.add(t);
  }
  holder.loadPictures();
  QElapsedTimer waited;
  waited.start();
  auto shown = [&] {
    for (vklib::Thumb* t : holder.thumbs())
      if (!t->pictureShown()) return false;
    return true;
  };
  while (!shown() && waited.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_TRUE(shown());
}

}  // namespace
