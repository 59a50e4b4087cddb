// Path texts, worked on lexically: nothing here looks at the disk. Both '/' and '\' separate folders
// on input; every result uses '/'. Names are compared with their letter case.
#pragma once

#include <string>

// Every '\' becomes '/'.
std::string File_TranslateSeparators(const char* path);
bool File_IsAbsolute(const std::string& path);
// `name` under `folder`; an absolute `name` stands alone.
std::string File_Join(const std::string& folder, const std::string& name);
// Drops "." components and repeated or final separators, and lets ".." take away the component before
// it ("a/../b" is "b"). At the root ".." stays at the root; a relative path keeps the leading ".."
// components it cannot take away; one that cancels out entirely is ".". An empty path stays empty.
std::string File_Normalise(const std::string& path);
// The text before the last separator ("a/b/c" gives "a/b", "/c" gives "/", "c" gives "").
std::string File_FolderPart(const std::string& path);
// The text after the last separator ("a/b/c" gives "c", "a/" gives "").
std::string File_NamePart(const std::string& path);
// True when `path` is `folder` or lies below it, compared by whole components: "/a/bc" is not inside
// "/a/b". Both are expected normalised; a final '/' on `folder` is allowed.
bool File_IsInside(const std::string& path, const std::string& folder);
// The part of `path` below `folder` (no leading separator; empty for the folder itself). `path` must
// be inside `folder`.
std::string File_RestBelow(const std::string& path, const std::string& folder);
// The older check for names from scripts: not absolute and without a ".." component, either separator
// counting. The resolvers make it unnecessary; callers not yet on them keep it.
bool File_NameStaysInside(const char* name);
