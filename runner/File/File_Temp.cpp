#include "runner/File/File_Temp.h"

#include "platform/FileSystem.h"
#include "runner/Base/Base_Common.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_Path.h"
#include "runner/File/File_State.h"
#include "runner/File/File_System.h"
#include "runner/Memory/Memory_Manager.h"

namespace {

std::string SystemTempBase() {
  std::string base = "/tmp";
  if (char* value = Common_GetEnv("TMPDIR")) {
    // A relative setting would put the folder wherever the game happens to run.
    if (value[0] == '/') base = File_Normalise(value);
    MEM_FREE(value);
  }
  return base;
}

}  // namespace

bool File_SetupTempFolder() {
  SFileState& f = File_State();
  if (!f.madeTempFolder.empty()) return true;
  const std::string made = platform::FileSystem().MakeUniqueFolder(SystemTempBase().c_str(), "cv_ttt_");
  if (made.empty()) return false;
  f.madeTempFolder = File_Normalise(made);
  File_SetTempDirectory((f.madeTempFolder + "/").c_str());
  return true;
}

void File_RemoveTempFolder() {
  SFileState& f = File_State();
  if (f.madeTempFolder.empty()) return;
  File_RemoveTreeAt(f.madeTempFolder);
  f.madeTempFolder.clear();
  File_SetTempDirectory(nullptr);
}

const std::string& File_TempFolder() { return File_State().madeTempFolder; }
