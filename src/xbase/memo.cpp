// FPT and DBT memo files. FORMAT.md, "Memo files".
#include "xbase/memo.h"

#include <vector>

#include "xbase/error.h"

namespace xbase {

namespace {

uint32_t be32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
void putBe32(uint8_t* p, uint32_t v) {
  p[0] = v >> 24; p[1] = (v >> 16) & 0xFF; p[2] = (v >> 8) & 0xFF; p[3] = v & 0xFF;
}
constexpr uint32_t kFptHeader = 512;
constexpr int kLockWaitMs = 5000;

// Both header locks, so that every engine sharing the file is excluded
// while blocks are handed out.
class MemoLock {
 public:
  explicit MemoLock(File& f) : f_(f) {
    if (!f_.lock(MemoFile::kHeaderLockOffset, 1, kLockWaitMs))
      throw Error(kFileLocked, "memo file is locked by another user", f_.name());
    if (!f_.lock(MemoFile::kLockOffset, 1, kLockWaitMs)) {
      f_.unlock(MemoFile::kHeaderLockOffset, 1);
      throw Error(kFileLocked, "memo file is locked by another user", f_.name());
    }
  }
  ~MemoLock() {
    f_.unlock(MemoFile::kLockOffset, 1);
    f_.unlock(MemoFile::kHeaderLockOffset, 1);
  }

 private:
  File& f_;
};

}  // namespace

MemoFile MemoFile::open(const std::filesystem::path& path, Kind kind, bool writable, bool exclusive) {
  MemoFile m;
  m.kind_ = kind;
  try {
    m.file_ = File::open(path, writable && kind == Kind::Fpt ? File::Mode::ReadWrite : File::Mode::ReadOnly,
                         exclusive ? port::Share::Exclusive : port::Share::Shared);
  } catch (const Error& e) {
    if (e.code() == kFileNotFound) throw Error(kMemoInvalid, "memo file is missing", path.string());
    throw;
  }
  if (!m.file_.markOpen(exclusive)) throw Error(kFileInUse, "memo file is in use by another user", path.string());
  uint8_t h[8];
  if (m.file_.readSome(0, h, 8) < 8) throw Error(kMemoInvalid, "memo file is too short", path.string());
  if (kind == Kind::Fpt) {
    uint32_t bs = (static_cast<uint32_t>(h[6]) << 8) | h[7];
    // FoxPro allows block sizes from 1 byte; 0 occurs in files written with
    // a default the header does not record, which FoxPro reads as 64.
    m.blockSize_ = bs ? bs : 64;
    if (m.file_.size() < kFptHeader) throw Error(kMemoInvalid, "memo file header is incomplete", path.string());
  } else {
    m.blockSize_ = 512;
  }
  return m;
}

MemoFile MemoFile::create(const std::filesystem::path& path, uint16_t blockSize, bool privateFile) {
  MemoFile m;
  m.kind_ = Kind::Fpt;
  m.blockSize_ = blockSize;
  m.file_ = File::open(path, File::Mode::OpenOrCreate, port::Share::Exclusive,
                       privateFile ? port::Visibility::OwnerOnly : port::Visibility::Everyone);
  if (!m.file_.markOpen(true)) throw Error(kFileInUse, "memo file is in use by another user", path.string());
  m.file_.truncate(0);
  std::vector<uint8_t> h(kFptHeader, 0);
  uint32_t first = (kFptHeader + blockSize - 1) / blockSize;
  putBe32(h.data(), first);
  h[6] = static_cast<uint8_t>(blockSize >> 8);
  h[7] = static_cast<uint8_t>(blockSize & 0xFF);
  m.file_.writeAt(0, h.data(), h.size());
  return m;
}

uint32_t MemoFile::firstBlock() const { return (kFptHeader + blockSize_ - 1) / blockSize_; }

void MemoFile::clear() {
  if (kind_ != Kind::Fpt) throw Error(kNotSupported, "only FPT memo files are written");
  uint32_t first = firstBlock();
  file_.truncate(static_cast<uint64_t>(first) * blockSize_);
  uint8_t b[4];
  putBe32(b, first);
  file_.writeAt(0, b, 4);
}

uint32_t MemoFile::nextFreeBlock() const {
  uint8_t h[4];
  file_.readAt(0, h, 4);
  return be32(h);
}

std::string MemoFile::read(uint32_t block, uint32_t* typeOut) const {
  if (block == 0) return {};
  uint64_t size = file_.size();
  uint64_t off = static_cast<uint64_t>(block) * blockSize_;
  if (kind_ == Kind::Fpt) {
    if (off < kFptHeader || off + 8 > size)
      throw Error(kMemoInvalid, "memo pointer " + std::to_string(block) + " is past the end of the memo file", name());
    uint8_t bh[8];
    file_.readAt(off, bh, 8);
    uint32_t type = be32(bh), len = be32(bh + 4);
    if (off + 8 + len > size)
      throw Error(kMemoInvalid, "memo length " + std::to_string(len) + " at block " + std::to_string(block) +
                                    " runs past the end of the memo file", name());
    if (typeOut) *typeOut = type;
    std::string data(len, '\0');
    file_.readAt(off + 8, data.data(), len);
    return data;
  }
  // DBT: text runs to the first end-of-file mark.
  if (off >= size) throw Error(kMemoInvalid, "memo pointer " + std::to_string(block) + " is past the end", name());
  std::string data;
  char buf[512];
  while (off < size) {
    size_t n = file_.readSome(off, buf, sizeof buf);
    if (n == 0) break;
    for (size_t i = 0; i < n; ++i) {
      if (buf[i] == 0x1A) {
        data.append(buf, i);
        if (typeOut) *typeOut = kText;
        return data;
      }
    }
    data.append(buf, n);
    off += n;
  }
  if (typeOut) *typeOut = kText;
  return data;
}

uint32_t MemoFile::write(const std::string& data, uint32_t type) {
  if (kind_ != Kind::Fpt) throw Error(kNotSupported, "dBase memo files are read-only here", name());
  if (data.empty()) return 0;
  if (data.size() > 0x7FFFFFF0u) throw Error(kErrorWriting, "memo value is too large", name());
  uint32_t len = static_cast<uint32_t>(data.size());
  uint64_t needBlocks = (8ull + len + blockSize_ - 1) / blockSize_;
  std::vector<uint8_t> buf(needBlocks * blockSize_, 0);
  putBe32(buf.data(), type);
  putBe32(buf.data() + 4, len);
  std::copy(data.begin(), data.end(), buf.begin() + 8);

  MemoLock lock(file_);
  // Never below the end of the file, whatever the pointer says: blocks
  // there may belong to a record (a pointer set back, an engine that
  // crashed between its data and its pointer).
  uint64_t next = std::max(nextFreeBlock(), firstBlock());
  uint64_t size = file_.size();
  next = std::max(next, (size + blockSize_ - 1) / blockSize_);
  uint64_t newNext = next + needBlocks;
  if (newNext * blockSize_ > 0xFFFFFFFFull) throw Error(kErrorWriting, "memo file is full", name());
  // Data first, then the pointer: a crash in between leaves only unused blocks.
  try {
    file_.writeAt(next * blockSize_, buf.data(), buf.size());
  } catch (const Error&) {
    // A full disk or a size limit part way: the file as it was.
    try {
      file_.truncate(size);
    } catch (const Error&) {
    }
    throw;
  }
  uint8_t h[4];
  putBe32(h, static_cast<uint32_t>(newNext));
  file_.writeAt(0, h, 4);
  return static_cast<uint32_t>(next);
}

}  // namespace xbase
