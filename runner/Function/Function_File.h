// The file families' tables, added in order by File_RegisterFunctions.
#pragma once

void Function_RegisterFileSlot();
void Function_RegisterFileSystem();
void Function_RegisterProcess();
void Function_RegisterIni();
void Function_RegisterHttp();
void Function_RegisterZip();
