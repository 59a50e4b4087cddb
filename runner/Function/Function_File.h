// The file families' tables, added in order by File_RegisterFunctions.
#pragma once

void FileSlot_RegisterFunctions();
void FileSystem_RegisterFunctions();
void Process_RegisterFunctions();
void Ini_RegisterFunctions();
void Http_RegisterFunctions();
void Zip_RegisterFunctions();
