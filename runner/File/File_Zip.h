// Zip archives unpacked into a folder of the save area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What one archive may unpack: its entries, and the sizes its directory states for them, summed.
inline constexpr uint64_t kZipMaxEntries = 2048;
inline constexpr uint64_t kZipMaxBytes = uint64_t{256} << 20;

// Unpacks the archive's bytes below `folder` (an absolute folder in the save area): every file entry
// whose name stays inside the folder is written there, folders on the way made. Entries that are
// absolute, carry a drive, climb out with "..", are symbolic links, or would be reached through a
// symbolic link are skipped. An archive over either bound above, whose entries share bytes, or whose
// directory libzip reads differently is refused whole ("UNZIP: archive refused: ..." on the console)
// before anything is written; an entry that unpacks to more than its stated size is not written and
// ends the unpacking. The count of files written; 0 when the bytes are no zip archive.
int32_t File_UnzipBytes(const uint8_t* data, size_t size, const std::string& folder);

// zip_unzip: the archive from the save area, else the bundle; the folder in the save area. The count
// of files written; 0 with "Unable to open %s for decompression" when the archive cannot be read.
int32_t File_Unzip(const char* zipName, const char* folderName);
