// The Linux drive list from a mount table: which mounts are drives, their
// letters, types and serials.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "port/mounts.h"

namespace {

using port::Drive;
using namespace port::linuxfs;

// A machine: root on one disk, /home on another, a USB stick, a CD, an
// SMB share and an NFS export, and the system's own mounts around them.
const char* const kMachine =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "29 28 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
    "30 28 8:17 / /home rw shared:2 master:1 - ext4 /dev/sdb1 rw\n"
    "31 28 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "32 28 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "33 28 8:33 / /media/anna/MY\\040PHOTOS rw - vfat /dev/sdc1 rw\n"
    "34 28 11:0 / /media/anna/DVD ro - iso9660 /dev/sr0 ro\n"
    "35 28 0:40 / /mnt/nas rw - cifs //NAS/Photos rw\n"
    "36 28 0:41 / /mnt/export rw - nfs4 server.lan:/srv/garden rw\n"
    "37 28 8:2 /etc/hostname /etc/hostname rw - ext4 /dev/sda2 rw\n"
    "38 28 8:17 / /srv/home-again rw - ext4 /dev/sdb1 rw\n"
    "39 28 0:45 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "40 28 8:49 / /run/media/anna/CARD rw - exfat /dev/sdd1 rw\n"
    "garbage line\n";

class Facts : public MountFacts {
 public:
  std::set<std::string> files{"/etc/hostname"};  // mount points that are not folders
  std::set<std::string> removables{"/dev/sdc1", "/dev/sdd1"};
  std::map<std::string, std::string> uuids{
      {"/dev/sda2", "0b4c7e1a-91f2-4c1d-8a0e-3f2b1c4d5e6f"}, {"/dev/sdc1", "1234-ABCD"}, {"/dev/sdd1", "5E6F-7A8B"}};

  bool isDirectory(const std::string& path) override { return !files.count(path); }
  bool removable(const Mount& m) override { return removables.count(m.source) > 0; }
  std::optional<std::string> uuid(const Mount& m) override {
    auto it = uuids.find(m.source);
    if (it == uuids.end()) return std::nullopt;
    return it->second;
  }
  uint64_t fsid(const Mount& m) override { return m.source == "/dev/sdb1" ? 0x1122334455667788ull : 0; }
};

std::map<char, Drive> byLetter(const std::vector<Drive>& drives) {
  std::map<char, Drive> m;
  for (const Drive& d : drives) m[d.letter] = d;
  return m;
}

TEST(Mountinfo, ParsesFieldsAndUndoesEscapes) {
  std::vector<Mount> m = parseMountinfo(kMachine);
  ASSERT_EQ(m.size(), 16u);  // the garbage line is left out
  EXPECT_EQ(m[8].mountPoint, "/media/anna/MY PHOTOS");
  EXPECT_EQ(m[8].fsType, "vfat");
  EXPECT_EQ(m[8].source, "/dev/sdc1");
  EXPECT_EQ(m[8].major, 8u);
  EXPECT_EQ(m[8].minor, 33u);
  // Optional fields before the dash do not shift the rest.
  EXPECT_EQ(m[5].fsType, "ext4");
  EXPECT_EQ(m[5].source, "/dev/sdb1");
  EXPECT_EQ(m[12].root, "/etc/hostname");
}

TEST(Mountinfo, DrivesGetTheirLettersTypesAndSerials) {
  Facts facts;
  std::map<char, Drive> d = byLetter(drivesFromMounts(parseMountinfo(kMachine), facts));
  // Root C; fixed disks, then shares, then removable disks and CDs, each by
  // mount point. /boot, /proc, /snap, /tmp, /run/user, the file mount and the
  // second mount of /home's disk are no drives.
  ASSERT_EQ(d.size(), 7u);
  struct Want {
    char letter;
    const char* root;
    int type;
  };
  for (const Want& w : {Want{'C', "/", port::kFixed}, Want{'D', "/home", port::kFixed},
                        Want{'E', "/mnt/export", port::kRemote}, Want{'F', "/mnt/nas", port::kRemote},
                        Want{'G', "/media/anna/DVD", port::kCdRom},
                        Want{'H', "/media/anna/MY PHOTOS", port::kRemovable},
                        Want{'I', "/run/media/anna/CARD", port::kRemovable}}) {
    SCOPED_TRACE(w.letter);
    ASSERT_TRUE(d.count(w.letter));
    EXPECT_EQ(d[w.letter].root, w.root);
    EXPECT_EQ(d[w.letter].type, w.type);
  }
  // A FAT stick's serial is the one Windows shows for it.
  EXPECT_EQ(d['H'].serial, 0x1234ABCDu);
  EXPECT_EQ(d['C'].serial, 0x0b4c7e1au);
  EXPECT_EQ(d['D'].serial, 0x11223344u ^ 0x55667788u);  // no UUID: the file system's id
  EXPECT_EQ(d['F'].share, "//nas/Photos");
  EXPECT_EQ(d['E'].share, "//server.lan/srv/garden");
  EXPECT_TRUE(d['F'].serial.has_value());
  EXPECT_NE(d['E'].serial, d['F'].serial);
}

TEST(Mountinfo, LettersStayWhenARemovableDiskComesOrAnotherDiskIsMountedOver) {
  Facts facts;
  std::string without = kMachine;
  without.erase(without.find("33 28 8:33"), std::string("33 28 8:33 / /media/anna/MY\\040PHOTOS rw - vfat /dev/sdc1 rw\n").size());
  std::map<char, Drive> before = byLetter(drivesFromMounts(parseMountinfo(without), facts));
  std::map<char, Drive> after = byLetter(drivesFromMounts(parseMountinfo(kMachine), facts));
  for (char l : {'C', 'D', 'E', 'F', 'G'}) EXPECT_EQ(before[l].root, after[l].root) << l;

  // A disk mounted over /home hides the one there.
  std::string over = std::string(kMachine) + "41 30 8:65 / /home rw - ext4 /dev/sde1 rw\n";
  std::map<char, Drive> d = byLetter(drivesFromMounts(parseMountinfo(over), facts));
  size_t homes = 0;
  for (const auto& [l, drive] : d) homes += drive.root == "/home";
  EXPECT_EQ(homes, 1u);
  EXPECT_EQ(d['D'].root, "/home");
  EXPECT_NE(d['D'].serial, after['D'].serial);
}

TEST(Mountinfo, AFolderOfAFileSystemIsAVolumeOfItsOwn) {
  Facts facts;
  // A btrfs subvolume as root, another as /home: same UUID, different trees.
  const char* btrfs =
      "28 1 0:27 /@ / rw - btrfs /dev/nvme0n1p2 rw\n"
      "30 28 0:27 /@home /home rw - btrfs /dev/nvme0n1p2 rw\n";
  facts.uuids["/dev/nvme0n1p2"] = "8c1f4e5a-0000-4000-8000-000000000001";
  std::map<char, Drive> d = byLetter(drivesFromMounts(parseMountinfo(btrfs), facts));
  ASSERT_TRUE(d.count('C') && d.count('D'));
  EXPECT_NE(d['C'].serial, d['D'].serial);
  // And the same again on the next run.
  std::map<char, Drive> again = byLetter(drivesFromMounts(parseMountinfo(btrfs), facts));
  EXPECT_EQ(again['D'].serial, d['D'].serial);
}

TEST(Mountinfo, SerialsFromUuids) {
  struct Case {
    const char* uuid;
    uint32_t serial;
  };
  for (const Case& c : {Case{"1234-ABCD", 0x1234ABCDu}, Case{"5e6f-7a8b", 0x5E6F7A8Bu},
                        Case{"0123456789ABCDEF", 0x89ABCDEFu}, Case{"0b4c7e1a-91f2-4c1d-8a0e-3f2b1c4d5e6f", 0x0b4c7e1au}})
    EXPECT_EQ(serialFromUuid(c.uuid), c.serial) << c.uuid;
  // A CD's "2023-06-14-10-30-00-00" is no number: a hash, the same each time.
  EXPECT_EQ(serialFromUuid("2023-06-14-10-30-00-00"), serialFromUuid("2023-06-14-10-30-00-00"));
  EXPECT_NE(serialFromUuid("2023-06-14-10-30-00-00"), serialFromUuid("2023-06-14-10-30-00-01"));
}

}  // namespace
