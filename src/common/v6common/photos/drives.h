// The computer's drives as the photo and master database services know
// them: each by its letter, type and volume serial, with the user's own
// name for the disk.
#pragma once

#include <string>

namespace session { class Store; }
namespace xbase { class DataSession; }

namespace v6common {

// The serial written when a drive has no volume (an empty card reader).
inline constexpr const char* kNoVolume = "20202020";
// The serial written when a network share's cannot be read.
inline constexpr const char* kNoShareSerial = "00000000";

// `drvs`: one row per drive B to Z that exists and holds a volume: the
// letter in lower case, the drive type code, the serial (8 hex digits) and
// the disk's name from `mydisks` ("(Un-named)" when it has none). Left as
// it was when no drive qualifies. `mydisks` is opened from the program
// folder when it is not open.
void fillDRVS(session::Store& vars, xbase::DataSession& data);

// `drvs` as fillDRVS shapes it, four columns a row: built when it is
// missing, has another shape or names no drive (as the host declares it
// before any drive is known); with no drive that qualifies, one row
// without a letter.
void ensureDRVS(session::Store& vars, xbase::DataSession& data);

// The volume serial of drive `letter` (empty: the drive of the current
// folder) as 8 upper-case hex digits, kNoVolume when it cannot be read.
std::string DiskSerial(const std::string& letter);

// The volume serial at `root` ("\\server\share\" or a drive's root) as 8
// upper-case hex digits, kNoShareSerial when it cannot be read.
std::string getnwSerialNO(const std::string& root);

// The serial of the drive or network share holding folder `path`: for a
// network path the first share along it that answers ("\\server\", then
// "\\server\share\", ...), else the serial of its drive.
std::string GetSerial(const std::string& path);

// The words for a drive type code.
std::string getDiskType(int code);

}  // namespace v6common
