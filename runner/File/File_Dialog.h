// The player's choice of a file in the desktop's chooser: the open and save dialogs of the scripts and
// the question for the game file at start-up. A file chosen becomes an allowed location of the run (the
// read list after an open, the write list after a save). Where no chooser can be shown, the console
// says so once and every dialog answers as cancelled.
#pragma once

#include <optional>
#include <string>

// A dialog's texts as a script gives them, each null for none: `filter` lists descriptions and
// patterns between bars ("Saves|*.sav;*.bak|All files|*.*"), `name` is the proposed file name (cut to
// 259 bytes), `folder` the starting folder and `title` the caption.
struct SFileDialogTexts {
  const char* filter = nullptr;
  const char* name = nullptr;
  const char* folder = nullptr;
  const char* title = nullptr;
};

// The chosen file's full path (added to the read list), or none after a cancel.
std::optional<std::string> File_DialogOpenName(const SFileDialogTexts& texts);
// The chosen file's full path (added to the write list), or none after a cancel. A name typed without
// an extension gets the first pattern's ("sav" for "Saves|*.sav").
std::optional<std::string> File_DialogSaveName(const SFileDialogTexts& texts);
// The game file, asked for when none is built in, given or beside the program: an open dialog over
// every file. None after a cancel.
std::optional<std::string> File_ChooseGameFile();
