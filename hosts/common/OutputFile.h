// Opening the files the hosts write.
#pragma once

#include <cstdio>
#include <string>

namespace kalto {

// Opens `path` for writing and returns its descriptor, or -1 with `error`
// set. Unless `overwrite`, a file that exists is left alone and refused.
// Why a file that exists was left alone.
extern const char NotOverwritten[];

int CreateOutputFile(const std::string& path, bool overwrite, std::string& error);

// The same, as a stream to write with stdio, or null.
std::FILE* CreateOutputStream(const std::string& path, bool overwrite, std::string& error);

}  // namespace kalto
