// A strip of 300 photos in the thumbnail holder: the time from filling it
// to the first screenful of thumbnails shown, made on the workers and kept
// in the thumbnail cache, next to decoding the same photos once on the
// event loop's thread as a screen without thumbnails would; then the same
// strip the second time, from the cache, and the whole strip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "claslibs/vklib/containers.h"
#include "claslibs/vklib/picholder.h"
#include "claslibs/vklib/thumbloader.h"
#include "data/photos/samplejpeg.h"
#include "port/system.h"
#include "session/store.h"
#include "ui/scriptedprompter.h"
#include "xbase/datasession.h"
#include "bench_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPhotos = 300;

const fs::path& scratch() {
  static fs::path root = fs::temp_directory_path() / ("kr619-bench-thumbs-" + std::to_string(port::processId()));
  return root;
}

// The photos, of a camera's size, each of its own picture.
const std::vector<QString>& photos() {
  static std::vector<QString> files = [] {
    std::vector<QString> out;
    fs::create_directories(scratch() / "photos");
    for (int i = 0; i < kPhotos; ++i) {
      fs::path f = scratch() / "photos" / ("IMG_" + std::to_string(4000 + i) + ".jpg");
      data::photos::writeSampleJpeg(f, static_cast<uint32_t>(i * 7 + 1), 1600, 1200);
      out.push_back(QString::fromStdString(f.string()));
    }
    return out;
  }();
  return files;
}

// A photo screen with nothing but the strip.
class Host : public QWidget, public vklib::PhotoHost {
 public:
  session::Store store;
  xbase::DataSession session;
  ui::ScriptedPrompter boxes;
  QWidget* hostScreen() override { return this; }
  session::Store& vars() override { return store; }
  xbase::DataSession& data() override { return session; }
  ui::Prompter& prompter() override { return boxes; }
  vklib::PictureBox* Image1() override { return nullptr; }
};

struct Strip {
  Host host;
  vklib::picholder* holder;
  Strip() {
    holder = new vklib::picholder(&host);
    holder->setColumns(3);
    host.resize(500, 640);
    holder->resize(500, 640);
    for (int n = 1; n <= kPhotos; ++n) {
      auto* t = new vklib::thumbs05(host, n);
      t->setPictureFile(photos()[n - 1]);
      holder->add(t);
    }
    host.show();
  }
  // Waits for the thumbnails in sight (every one with `all`).
  size_t waitShown(bool all) {
    const QList<vklib::Thumb*> want = all ? holder->thumbs() : holder->inSight();
    auto done = [&] {
      for (vklib::Thumb* t : want)
        if (!t->pictureShown()) return false;
      return true;
    };
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return static_cast<size_t>(want.size());
  }
};

size_t screenful() {
  static size_t n = [] {
    Strip s;
    size_t count = static_cast<size_t>(s.holder->inSight().size());
    s.holder->loader().cancelPending();
    s.holder->loader().waitForDone();
    return count;
  }();
  return n;
}

void freshCache(const std::string& name) {
  fs::remove_all(scratch() / name);
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString((scratch() / name).string()));
}

void firstScreenful(benchmark::State& state, bool warm) {
  photos();
  size_t shown = 0;
  freshCache("cache");
  if (warm) {
    Strip s;
    s.waitShown(true);
  }
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      freshCache("cache");
      state.ResumeTiming();
    }
    auto s = std::make_unique<Strip>();
    shown += s->waitShown(false);
    // Putting the strip away is not part of showing it.
    state.PauseTiming();
    s->holder->loader().cancelPending();
    s->holder->loader().waitForDone();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(shown));
}

void BM_FirstScreenfulCold(benchmark::State& state) { firstScreenful(state, false); }
void BM_FirstScreenfulCached(benchmark::State& state) { firstScreenful(state, true); }

void BM_DecodeScreenfulOnce(benchmark::State& state) {
  const size_t n = screenful();
  size_t decoded = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      QImage img = QImageReader(photos()[i]).read();
      benchmark::DoNotOptimize(img.constBits());
      if (img.isNull()) state.SkipWithError("a photo did not decode");
      ++decoded;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(decoded));
}

void BM_WholeStripCold(benchmark::State& state) {
  size_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshCache("cache-whole");
    state.ResumeTiming();
    auto s = std::make_unique<Strip>();
    shown += s->waitShown(true);
    state.PauseTiming();
    s.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(shown));
}

void BM_DecodeAllOnce(benchmark::State& state) {
  size_t decoded = 0;
  for (auto _ : state) {
    for (const QString& f : photos()) {
      QImage img = QImageReader(f).read();
      benchmark::DoNotOptimize(img.constBits());
      ++decoded;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(decoded));
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  photos();
  std::printf("%d photos of 1600 x 1200; %zu thumbnails in the first screenful\n", kPhotos, screenful());
  // Each piece of work alternates with the raw work it is measured
  // against, so that a change in the machine's load touches both.
  for (int i = 0; i < 5; ++i) {
    benchmark::RegisterBenchmark("first_screenful_cold", BM_FirstScreenfulCold)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("decode_screenful_once", BM_DecodeScreenfulOnce)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("first_screenful_cached", BM_FirstScreenfulCached)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark("whole_strip_cold", BM_WholeStripCold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    benchmark::RegisterBenchmark("decode_all_once", BM_DecodeAllOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
  }
  benchsupport::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmedians\n");
  benchsupport::printTimeRatio(reporter, "first screenful / decoding those photos", "first_screenful_cold",
                               "decode_screenful_once", 1.5);
  benchsupport::printTimeRatio(reporter, "first screenful again / decoding them", "first_screenful_cached",
                               "decode_screenful_once", 1.5);
  benchsupport::printTimeRatio(reporter, "whole strip / decoding every photo", "whole_strip_cold", "decode_all_once",
                               1.5);
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(scratch(), ec);
  return 0;
}
