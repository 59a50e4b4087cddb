// Zip archives unpacked into a folder of the save area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What one archive may unpack: its entries, and the sizes its directory states for them, summed.
inline constexpr uint64_t kZipMaxEntries = 2048;
inline constexpr uint64_t kZipMaxBytes = uint64_t{256} << 20;

// zip_unzip: the archive from the save area, else the bundle; the folder in the save area. The count
// of entries unpacked (files written and folders made; an entry refused or not written is not
// counted); 0 with "Unable to open %s for decompression" when the archive cannot be read.
int32_t File_Unzip(const char* zipName, const char* folderName);
