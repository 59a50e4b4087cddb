// The requests the file dialogs make of the desktop's chooser, and what becomes of its answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/null/NullFileChooser.h"
#include "runner/File/File_Dialog.h"
#include "runner/File/File_Folders.h"
#include "runner/File/File_State.h"

namespace {

using platform::FileChoiceOutcome;

std::string FiltersText(const std::vector<platform::FileFilter>& filters) {
  std::string text;
  for (const platform::FileFilter& filter : filters) {
    text += (text.empty() ? "" : " / ") + filter.name + ":";
    for (const std::string& pattern : filter.patterns) text += " " + pattern;
  }
  return text;
}

TEST(FileDialog, FiltersAndTheSaveDialogsExtensionComeFromTheFilterText) {
  struct Row {
    const char* filter;
    const char* chosen;  // what the player typed in the save dialog
    const char* filters;
    const char* saved;
  };
  const Row rows[] = {
      {"Saves|*.sav|All|*.*", "/p/slot", "Saves: *.sav / All: *", "/p/slot.sav"},
      {"Text|*.txt;*.doc", "/p/notes", "Text: *.txt *.doc", "/p/notes.txt"},
      {"Logs| *.log ; *.old ", "/p/today", "Logs: *.log *.old", "/p/today.log"},
      // A name typed with an extension keeps it; a dot in a folder is no extension.
      {"Saves|*.sav", "/p/slot.bak", "Saves: *.sav", "/p/slot.bak"},
      {"Saves|*.sav", "/p.d/slot", "Saves: *.sav", "/p.d/slot.sav"},
      // A wildcard or missing extension adds nothing; a description without patterns is no filter.
      {"All|*.*", "/p/any", "All: *", "/p/any"},
      {"Some|save*", "/p/any", "Some: save*", "/p/any"},
      {"Saves|*.sav|Dangling", "/p/x", "Saves: *.sav", "/p/x.sav"},
      {"Odd", "/p/x", "", "/p/x"},
      {"", "/p/x", "", "/p/x"},
  };
  for (const Row& row : rows) {
    File_ResetState();
    platform::ScopedNullFileChooser scoped;
    scoped.chooser.answer = {FileChoiceOutcome::Chosen, row.chosen, ""};
    const std::optional<std::string> saved = File_DialogSaveName({.filter = row.filter});
    ASSERT_EQ(scoped.chooser.requests.size(), 1u);
    EXPECT_EQ(FiltersText(scoped.chooser.requests[0].filters), row.filters) << row.filter;
    EXPECT_EQ(saved.value_or("(none)"), row.saved) << row.filter;
    EXPECT_TRUE(File_IsAllowed(FileAccessList::Write, row.saved)) << row.filter;
  }
  File_ResetState();
}

TEST(FileDialog, TheProposedNameIsCutToTheBufferWithoutSplittingACharacter) {
  platform::ScopedNullFileChooser scoped;
  std::string name;
  for (int i = 0; i < 200; ++i) name += "\xC3\xA9";  // 400 bytes of two-byte characters
  File_DialogOpenName({.name = name.c_str()});
  EXPECT_EQ(scoped.chooser.requests.at(0).name, name.substr(0, 258));
  const std::string ascii(300, 'a');
  File_DialogOpenName({.name = ascii.c_str()});
  EXPECT_EQ(scoped.chooser.requests.at(1).name, ascii.substr(0, 259));
  File_ResetState();
}

TEST(FileDialog, TheGameFileIsAskedForAmongAllFiles) {
  platform::ScopedNullFileChooser scoped;
  scoped.chooser.answer = {FileChoiceOutcome::Chosen, "/games/x.win", ""};
  EXPECT_EQ(File_ChooseGameFile().value_or(""), "/games/x.win");
  const platform::FileRequest& request = scoped.chooser.requests.at(0);
  EXPECT_FALSE(request.save);
  EXPECT_EQ(request.title + request.folder + request.name, "");
  EXPECT_EQ(FiltersText(request.filters), "All Files (*.*): *");
  // The game file is read as given on a command line would be: it joins no list of the scripts'.
  EXPECT_FALSE(File_IsAllowed(FileAccessList::Read, "/games/x.win"));
  scoped.chooser.answer = {FileChoiceOutcome::Cancelled, "", ""};
  EXPECT_FALSE(File_ChooseGameFile().has_value());
  File_ResetState();
}

}  // namespace
